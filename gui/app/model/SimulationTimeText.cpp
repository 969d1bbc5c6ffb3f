/*
 * Formats a simulation time with more decimals of the second than the user chose. It builds a
 * temporary adaptor over copies of the span and date adaptors with raised precisions, so the
 * shared adaptor keeps its own settings.
 */
#include "gui/app/model/SimulationTimeText.h"

#include <algorithm>
#include <optional>

namespace Metier_Velmar {

using Metier_UserInterface_Text::CDateTimeAdaptor;
using Metier_UserInterface_Text::CDateTimeSpanAdaptor;

bool CVlmSimulationTimeText::FormatWithExtraDecimals(const CVlmSimulationParameters& parameters, std::string& text,
                                                     const Outils_Temps::CDateTimeSpan& time, int extraDecimals) const
{
    // With zero or fewer extra decimals the result is exactly what Format gives.
    if (extraDecimals <= 0)
        return Format(parameters, text, time);
    // Fractions of a second have at most 7 digits; a negative precision already prints them all.
    const auto finer = [extraDecimals](int precision) { return precision < 0 ? precision : precision + extraDecimals; };
    std::optional<CDateTimeSpanAdaptor> span;
    if (const CDateTimeSpanAdaptor* own = m_adaptor.GetSpanAdaptor()) {
        span.emplace(*own);
        // Example: a span precision of 1 with 3 extra decimals gives 4, while a precision of 6
        // with 3 extra gives 9, which the cap lowers to 7.
        span->SetPrecision(std::min(finer(own->GetPrecision()), 7));
        span->GetUnitAdaptor().SetPrecision(finer(own->GetUnitAdaptor().GetPrecision()));
    }
    std::optional<CDateTimeAdaptor> date;
    if (const CDateTimeAdaptor* own = m_adaptor.GetDateAdaptor()) {
        date.emplace(*own);
        date->SetPrecision(finer(own->GetPrecision()));
    }
    const CVlmSimulationTimeAdaptor adaptor(span ? &*span : nullptr, date ? &*date : nullptr, m_adaptor.GetMode());
    return adaptor.Format(parameters, text, time);
}

} // namespace Metier_Velmar
