#pragma once

#include "common/time/DateTimeSpan.h"
#include "gui/viewing/plot/Plot2DScale.h"

namespace Metier_Velmar {
class CVlmSimulationParameters;
}

namespace Presentation_Velmar_Graphics {

using Outils_Temps::CDateTimeSpan;

class IVlmSimulationTimeText;

// The time axis of the graphs: values are percents of the visible time range (0 to 100), and
// ticks fall on whole days, hours, minutes, seconds or milliseconds, of the clock in UTC mode.
class CVlm1DGraphSimulationTimeScale : public Outils_Plot2D::CPlot2DLinearScale {
    DECLARE_DYNAMIC_CLASS(CVlm1DGraphSimulationTimeScale)
public:
    // Range 0 to one hour, step 15 minutes (25 %). Neither is owned; either may be null.
    CVlm1DGraphSimulationTimeScale(const IVlmSimulationTimeText* timeText,
                                   const Metier_Velmar::CVlmSimulationParameters* parameters);

    // The first multiple of the step span after the range start (counted from the day's start
    // of the reference date in UTC mode), whatever `value`; false for an empty range or a step
    // span that is not positive.
    bool FirstTick(double& value) const override;
    // value + step while it lies within [0, 100] and grows.
    bool NextTick(double value, double& next) const override;

    // The step span, and the step in percent of the range (0 for an empty range).
    void SetStepSpan(const CDateTimeSpan& span);
    const CDateTimeSpan& GetStepSpan() const { return m_stepSpan; }
    // Twice the whole step nearest to a tenth of the range: about five steps in view.
    static CDateTimeSpan ComputeTimeStep(const CDateTimeSpan& start, const CDateTimeSpan& end);
    // A span rounded to a whole number of days, hours, 1-5 or 10, 15 ... minutes or seconds,
    // whole milliseconds (tens above ten), or 500 microseconds.
    static CDateTimeSpan RoundTimeStep(const CDateTimeSpan& span);

    // Written by the graphs when the visible range changes; the step span follows.
    CDateTimeSpan m_rangeStart;
    CDateTimeSpan m_rangeEnd;

    const IVlmSimulationTimeText* GetTimeText() const { return m_timeText; }
    const Metier_Velmar::CVlmSimulationParameters* GetParameters() const { return m_parameters; }

private:
    const IVlmSimulationTimeText* m_timeText;
    const Metier_Velmar::CVlmSimulationParameters* m_parameters;
    CDateTimeSpan m_stepSpan;
};

} // namespace Presentation_Velmar_Graphics
