#pragma once

#include "common/archive/Object.h"

namespace Outils_Plot2D {

// Maps the values of one axis onto pixels and chooses its ticks.
class CPlot2DScale : public Persistance::CObject {
    DECLARE_DYNAMIC_CLASS(CPlot2DScale)
public:
    CPlot2DScale() = default;
    CPlot2DScale(double minimum, double maximum, double step) : m_minimum(minimum), m_maximum(maximum), m_step(step) {}

    // Offset of `value` from the start of an axis `length` pixels long.
    virtual float ValueToPixel(double value, float length) const = 0;
    virtual double PixelToValue(float pixel, float length) const = 0;
    // Moves `value` onto the first tick at or after it; the base has no ticks.
    virtual bool FirstTick(double& value) const { return false; }
    // The tick after `value`; true while it lies within [minimum, maximum]. False as well when
    // no later tick can be computed, so that every walk over the ticks ends.
    virtual bool NextTick(double value, double& next) const { return false; }
    // Stores both bounds as given (their order is not checked).
    virtual void SetRange(double minimum, double maximum);

    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    double GetStep() const { return m_step; }
    void SetStep(double step) { m_step = step; }

protected:
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    double m_step = 0.0;
};

// value -> pixel proportionally; ticks on multiples of the step, every second one.
class CPlot2DLinearScale : public CPlot2DScale {
    DECLARE_DYNAMIC_CLASS(CPlot2DLinearScale)
public:
    CPlot2DLinearScale() : CPlot2DScale(0.0, 100.0, 10.0) {}
    CPlot2DLinearScale(double minimum, double maximum, double step) : CPlot2DScale(minimum, maximum, step) {}

    // 0 when the range is empty.
    float ValueToPixel(double value, float length) const override;
    // The minimum when the length is 0.
    double PixelToValue(float pixel, float length) const override;
    // ceil(value / step) * step; false when that is not a finite number (step 0).
    bool FirstTick(double& value) const override;
    // step * trunc(value / step + 1), moved past `value`, then rounded up once more, so that
    // the ticks from a multiple of the step are two steps apart. False when a quotient leaves
    // the 32-bit range or the tick does not grow (step 0, or too small for the value).
    bool NextTick(double value, double& next) const override;
};

// Integer categories: category i occupies the band from i - 0.5 to i + 0.5.
class CPlot2DChronogramScale : public CPlot2DScale {
    DECLARE_DYNAMIC_CLASS(CPlot2DChronogramScale)
public:
    CPlot2DChronogramScale() = default;

    // Centre of the category of `value`; 0 when the range holds no category.
    float ValueToPixel(double value, float length) const override;
    // The minimum when the length is 0.
    double PixelToValue(float pixel, float length) const override;
    bool FirstTick(double& value) const override;
    bool NextTick(double value, double& next) const override;
    // Stores the categories (int)(minimum + 0.5) and (int)(maximum + 0.5).
    void SetRange(double minimum, double maximum) override;
};

// Walks the ticks as an axis or a grid does: from the scale's minimum through FirstTick, then
// NextTick while it answers true.
template <class Function>
void ForEachTick(const CPlot2DScale& scale, Function&& function)
{
    double tick = scale.GetMinimum();
    if (!scale.FirstTick(tick))
        return;
    for (;;) {
        function(tick);
        double next = 0.0;
        if (!scale.NextTick(tick, next))
            return;
        tick = next;
    }
}

} // namespace Outils_Plot2D
