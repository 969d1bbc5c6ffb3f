/*
 * Picks the value axis step and walks its ticks. ComputeStep converts the range into the
 * formatter's current unit when the adaptor is a physical-value adaptor. It chooses a 1, 2 or 5
 * multiple of a power of ten there, then converts the step back to the base unit, in which
 * m_minimum and m_maximum are held. NextTick then places each tick on the next multiple of that
 * step, up to m_maximum.
 */
#include "gui/viewing/graphs/Vlm1DGraphVerticalScale.h"

#include "adaptors/numeric/PhysicalValueAdaptor.h"
#include "gui/viewing/graphs/Vlm1DGraphFormaters.h"

#include <cmath>

namespace Presentation_Velmar_Graphics {

IMPLEMENT_DYNAMIC_CLASS(CVlm1DGraphVerticalScale, Outils_Plot2D::CPlot2DLinearScale)

bool CVlm1DGraphVerticalScale::NextTick(double value, double& next) const {
    if (!(m_step > 0.0) || !std::isfinite(m_step) || !std::isfinite(value))
        return false;
    // Counted from the multiple of the step nearest to the value, so that rounding errors do
    // not pile up from tick to tick.
    const double index = std::round(value / m_step) + 1.0;
    // Example: step 0.1 and value 0.30000000000000004 round to index 3, so the next index is 4 and
    // the tick is 0.4.
    double tick = index * m_step;
    if (!(tick > value))
        tick = value + m_step;
    if (!(tick > value) || !std::isfinite(tick))
        return false;
    next = tick;
    return m_minimum <= next && next <= m_maximum;
}

void CVlm1DGraphVerticalScale::ComputeStep(int height, int fontHeight) {
    if (height <= 0 || fontHeight <= 0)
        return;
    const auto* physical = m_formater != nullptr
                               ? dynamic_cast<const Metier_UserInterface_Text::CPhysicalValueAdaptor*>(m_formater->GetAdaptor())
                               : nullptr;
    double minimum = m_minimum;
    double maximum = m_maximum;
    if (physical != nullptr) {
        minimum = physical->GetCurrentUnit().FromBase(minimum);
        maximum = physical->GetCurrentUnit().FromBase(maximum);
    }
    const double range = maximum - minimum;
    // x is the range per label slot, and one slot is two font heights. Example: height 200 and
    // font 10 give 10 slots, so a range of 50 gives x = 5.
    double x = range / (static_cast<double>(height) / (2.0 * fontHeight));
    if (!(range > 0.0) || !std::isfinite(range) || !(x > 0.0) || !std::isfinite(x))
        return;

    double previous = -1.0;
    double e = 0.0;
    // Doubling x ends the loop long before this many turns; the bound guards the arithmetic.
    for (int turn = 0; turn < 4096; ++turn) {
        if (!std::isfinite(x))
            return;
        const double p = std::floor(std::log10(x));
        const double power = std::pow(10.0, p);
        const double m = x / power;
        // The mantissa m lies in [1, 10). m = 1 keeps 1, m in (1, 2] gives 2, and anything larger
        // gives 5, which can fall below x (x = 7 gives 5). Example: x = 5 gives e = 5 and d = 10,
        // so the loop stops with a step of 5.
        const double base = m == 1.0 ? 1.0 : (m > 1.0 && m <= 2.0 ? 2.0 : 5.0);
        e = base * power;
        if (!(e > 0.0) || !std::isfinite(e))
            return;
        const double d = range / e;
        if (d > 10.0)
            x = 2.0 * x;
        // x doubles while the range holds more than ten steps. The loop ends once ten or fewer
        // remain, or when doubling no longer changes e.
        if (e == previous || !(d > 10.0))
            break;
        previous = e;
    }
    if (physical != nullptr)
        e = physical->GetCurrentUnit().ToBase(e);
    if (!(e > 0.0) || !std::isfinite(e))
        return;
    m_step = e;
}

} // namespace Presentation_Velmar_Graphics
