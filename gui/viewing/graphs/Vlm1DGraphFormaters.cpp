/*
 * Writes axis labels for the time graphs. The numeric formatter passes values to an application
 * adaptor and copies that adaptor to raise its precision when more decimals are asked for. The
 * time formatter fetches the horizontal axis's scale at each call, turns the percentage back into
 * a time within that scale's range and hands it to the time text. Every failure yields an empty
 * label.
 */
#include "gui/viewing/graphs/Vlm1DGraphFormaters.h"

#include "adaptors/coordinates/LatitudeLongitudeAdaptor.h"
#include "adaptors/numeric/NumericValueAdaptor.h"
#include "adaptors/numeric/PhysicalValueAdaptor.h"
#include "gui/viewing/graphs/SimulationTimeText.h"
#include "gui/viewing/graphs/Vlm1DGraphSimulationTimeScale.h"
#include "gui/viewing/graphs/VisibleSpan.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

namespace Presentation_Velmar_Graphics {

IMPLEMENT_DYNAMIC_CLASS(CVlm1DGraphNumericAdaptorFormater, Outils_Plot2D::CPlot2DValueFormater)
IMPLEMENT_DYNAMIC_CLASS(CVlm1DGraphTimeAdaptorFormater, Outils_Plot2D::CPlot2DValueFormater)

std::string CVlm1DGraphNumericAdaptorFormater::Format(double value) const {
    std::string text;
    if (m_adaptor == nullptr || !m_adaptor->Format(value, text))
        return {};
    return text;
}

namespace {

using Metier_UserInterface_Text::CLatitudeLongitudeAdaptor;
using Metier_UserInterface_Text::CNumericValueAdaptor;
using Metier_UserInterface_Text::CPhysicalValueAdaptor;

template <class Adaptor>
std::unique_ptr<CNumericValueAdaptor> CopyIf(const CNumericValueAdaptor& adaptor) {
    if (typeid(adaptor) != typeid(Adaptor))
        return nullptr;
    return std::make_unique<Adaptor>(static_cast<const Adaptor&>(adaptor));
}

// A copy of the application's adaptor, of its own class; null for a class not known here.
std::unique_ptr<CNumericValueAdaptor> CopyOf(const CNumericValueAdaptor& adaptor) {
    // Only these three classes can be copied; any other adaptor leaves FormatWithExtraDecimals
    // writing with its usual precision.
    if (auto copy = CopyIf<CNumericValueAdaptor>(adaptor))
        return copy;
    if (auto copy = CopyIf<CPhysicalValueAdaptor>(adaptor))
        return copy;
    return CopyIf<CLatitudeLongitudeAdaptor>(adaptor);
}

} // namespace

std::string CVlm1DGraphNumericAdaptorFormater::FormatWithExtraDecimals(double value, int extraDecimals) const {
    if (extraDecimals <= 0 || m_adaptor == nullptr)
        return Format(value);
    std::unique_ptr<CNumericValueAdaptor> finer = CopyOf(*m_adaptor);
    if (finer == nullptr)
        return Format(value);
    // A negative precision prints six decimals.
    const int precision = m_adaptor->GetPrecision() < 0 ? 6 : m_adaptor->GetPrecision();
    // Example: an adaptor at precision 2 asked for 3 extra decimals writes with 5.
    finer->SetPrecision(precision + extraDecimals);
    std::string text;
    if (!finer->Format(value, text))
        return {};
    return text;
}

std::string CVlm1DGraphTimeAdaptorFormater::Format(double value) const { return FormatTime(value, 0); }

std::string CVlm1DGraphTimeAdaptorFormater::FormatWithExtraDecimals(double value, int extraDecimals) const {
    return FormatTime(value, extraDecimals);
}

std::string CVlm1DGraphTimeAdaptorFormater::FormatTime(double value, int extraDecimals) const {
    // The scale is fetched at each call rather than stored, so the labels follow the axis's
    // current range.
    const Outils_Plot2D::CPlot2DScale* scale = m_scaleOfAxis ? m_scaleOfAxis() : nullptr;
    const auto* timeScale = dynamic_cast<const CVlm1DGraphSimulationTimeScale*>(scale);
    if (timeScale == nullptr || m_timeText == nullptr || m_parameters == nullptr)
        return {};
    const CDateTimeSpan length = timeScale->m_rangeEnd - timeScale->m_rangeStart;
    std::int64_t offset = 0;
    // Example: a 10 s range is 100,000,000 ticks; value 25 gives 25,000,000 ticks, 2.5 s after the
    // range start. ToTicks refuses a product that is not finite or does not fit in 64 bits.
    if (!length.IsValid() || length.GetTicks() == 0 ||
        !Application_Velmar::ToTicks(std::trunc(static_cast<double>(length.GetTicks()) / 100.0 * value), offset))
        return {};
    const CDateTimeSpan time = timeScale->m_rangeStart + CDateTimeSpan(offset);
    std::string text;
    if (!time.IsValid())
        return {};
    const bool written = extraDecimals > 0 ? m_timeText->FormatWithExtraDecimals(*m_parameters, text, time, extraDecimals)
                                           : m_timeText->Format(*m_parameters, text, time);
    if (!written)
        return {};
    return text;
}

} // namespace Presentation_Velmar_Graphics
