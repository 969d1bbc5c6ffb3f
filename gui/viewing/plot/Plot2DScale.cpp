/*
 * Value-to-pixel mappings, tick steps and range setting for the proportional and the category
 * scales. Both concrete scales keep their bounds and step in the base class's fields. The category
 * scale rounds its bounds to integers in SetRange, so its mapping and ticks work on whole
 * categories. ForEachTick calls FirstTick once and then NextTick until it answers false, so every
 * path here that cannot produce a tick returns false and ends the walk.
 */
#include "gui/viewing/plot/Plot2DScale.h"

#include "gui/viewing/plot/Plot2DNumbers.h"

#include <cmath>

namespace Outils_Plot2D {

IMPLEMENT_DYNAMIC_CLASS(CPlot2DScale, Persistance::CObject)
IMPLEMENT_DYNAMIC_CLASS(CPlot2DLinearScale, CPlot2DScale)
IMPLEMENT_DYNAMIC_CLASS(CPlot2DChronogramScale, CPlot2DScale)

void CPlot2DScale::SetRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

float CPlot2DLinearScale::ValueToPixel(double value, float length) const
{
    const double range = m_maximum - m_minimum;
    if (range == 0.0)
        return 0.0F;
    // Range -10 to 30 over 200 pixels, value 0: 10 / 40 * 200 = 50.
    return static_cast<float>((value - m_minimum) / range * length);
}

double CPlot2DLinearScale::PixelToValue(float pixel, float length) const
{
    if (length == 0.0F)
        return m_minimum;
    return m_minimum + pixel / static_cast<double>(length) * (m_maximum - m_minimum);
}

bool CPlot2DLinearScale::FirstTick(double& value) const
{
    const double tick = std::ceil(value / m_step) * m_step;
    if (!std::isfinite(tick))
        return false;
    value = tick;
    return true;
}

bool CPlot2DLinearScale::NextTick(double value, double& next) const
{
    double quotient = 0.0;
    // Value 0, step 10: the quotient is 1 and the tick is 10; going through TruncateInInt32 stops
    // the walk once the quotient no longer fits 32 bits.
    if (!TruncateInInt32(value / m_step + 1.0, quotient))
        return false;
    double tick = m_step * quotient;
    // Pushes the tick past `value` when rounding left it at or below; a step too small to change
    // the tick ends the walk instead of looping.
    while (tick <= value) {
        const double grown = tick + m_step;
        if (!(grown > tick))
            return false;
        tick = grown;
    }
    // Second rounding up: from 0, the first pass gives 10 and this one gives 20, which is why
    // ticks from a multiple of the step are two steps apart.
    if (!TruncateInInt32(tick / m_step + 1.0, quotient))
        return false;
    tick = m_step * quotient;
    if (!(tick > value))
        return false;
    next = tick;
    // The tick is stored even when it lies outside the range: from 100 on a 0 to 100 scale, next
    // becomes 120 and the answer is false.
    return m_minimum <= next && next <= m_maximum;
}

float CPlot2DChronogramScale::ValueToPixel(double value, float length) const
{
    const double categories = m_maximum - m_minimum + 1.0;
    if (categories == 0.0)
        return 0.0F;
    // Categories 0 to 3 over 400 pixels: 4 bands, and value 1 gives (1 - 0 + 0.5) / 4 * 400 = 150,
    // the centre of its band.
    return static_cast<float>((TruncateToInt32(value + 0.5) - m_minimum + 0.5) / categories * length);
}

double CPlot2DChronogramScale::PixelToValue(float pixel, float length) const
{
    if (length == 0.0F)
        return m_minimum;
    // Pixel 160 of 400 on categories 0 to 3: 4 * 160 / 400 - 0.5 + 0.5 = 1.6, which truncates to
    // category 1.
    return TruncateToInt32((m_maximum - m_minimum + 1.0) * pixel / length + (m_minimum - 0.5) + 0.5);
}

bool CPlot2DChronogramScale::FirstTick(double& value) const
{
    value = TruncateToInt32(value + 0.5);
    return true;
}

bool CPlot2DChronogramScale::NextTick(double value, double& next) const
{
    const std::int32_t category = TruncateToInt32(value + 0.5);
    // The largest int32 category has no successor, so a walk over a saturated maximum ends here.
    if (category == std::numeric_limits<std::int32_t>::max())
        return false;
    next = static_cast<double>(category) + 1.0;
    return m_minimum <= next && next <= m_maximum;
}

void CPlot2DChronogramScale::SetRange(double minimum, double maximum)
{
    // Adding 0.5 and truncating toward zero turns -1.2 into 0, not -1; NaN becomes 0 and huge
    // bounds saturate.
    m_minimum = TruncateToInt32(minimum + 0.5);
    m_maximum = TruncateToInt32(maximum + 0.5);
}

} // namespace Outils_Plot2D
