#pragma once

#include "gui/viewing/plot/Plot2DScale.h"

namespace Presentation_Velmar_Graphics {

class CVlm1DGraphNumericAdaptorFormater;

// The value axis of a measure graph: a linear scale whose step is 1, 2 or 5 times a power of
// ten of the unit shown, with a tick on every step: about one label per two text lines.
class CVlm1DGraphVerticalScale : public Outils_Plot2D::CPlot2DLinearScale {
    DECLARE_DYNAMIC_CLASS(CVlm1DGraphVerticalScale)
public:
    // 0 to 100 by 10; the axis's formatter, not owned, may be null.
    explicit CVlm1DGraphVerticalScale(const CVlm1DGraphNumericAdaptorFormater* formater = nullptr)
        : CPlot2DLinearScale(0.0, 100.0, 10.0), m_formater(formater) {}

    // The tick one step after `value`, on the multiples of the step: the labels come one per
    // step, as many as the step was computed for (the linear scale's ticks, two steps apart,
    // left a graph one or two labels). False past the maximum, or when no later tick can be
    // computed.
    bool NextTick(double value, double& next) const override;

    // The step for a plotting area `height` pixels high and labels `fontHeight` pixels high,
    // counted in the formatter's current unit. Without a height, a font or a range (or for
    // numbers beyond what the step can be computed from) the step stays as it was.
    void ComputeStep(int height, int fontHeight);

    const CVlm1DGraphNumericAdaptorFormater* GetFormater() const { return m_formater; }
    void SetFormater(const CVlm1DGraphNumericAdaptorFormater* formater) { m_formater = formater; }

private:
    const CVlm1DGraphNumericAdaptorFormater* m_formater;
};

} // namespace Presentation_Velmar_Graphics
