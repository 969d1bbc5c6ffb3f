/*
 * Edit row for one processing time. SetValue stores the span in m_value and shows it as text
 * formatted by the simulation-time adaptor against the project's parameters. OnValueChanging
 * parses the typed text back with the same adaptor. An empty text is taken as no time only when
 * allowEmpty is set.
 */
#include "gui/app/rows/ItmSimulationTimeEdit.h"

#include "gui/app/rows/ValueRowSupport.h"

namespace Application_Velmar {

CItmSimulationTimeEdit::CItmSimulationTimeEdit(const Outils_Temps::CDateTimeSpan& span, int labelId,
                                               const Metier_Velmar::CVlmSimulationParameters* parameters,
                                               const Metier_Velmar::CVlmSimulationTimeAdaptor* adaptor,
                                               bool allowEmpty)
    : CHGItmEdit(labelId), m_parameters(parameters), m_adaptor(adaptor), m_allowEmpty(allowEmpty)
{
    SetValue(span);
}

std::string CItmSimulationTimeEdit::Format(const Outils_Temps::CDateTimeSpan& span) const
{
    std::string text;
    // Only with allowEmpty does an invalid span show as empty; otherwise it is formatted like any
    // other.
    if (m_allowEmpty && !span.IsValid())
        return text;
    // Without an adaptor or parameters the text stays empty.
    if (m_adaptor && m_parameters)
        m_adaptor->Format(*m_parameters, text, span);
    return text;
}

void CItmSimulationTimeEdit::SetValue(const Outils_Temps::CDateTimeSpan& span)
{
    m_value = span;
    SetValueText(Format(span));
}

bool CItmSimulationTimeEdit::OnValueChanging(bool cancel, std::string& text)
{
    return TakeTypedValue(*this, cancel, text, 305, [this](std::string& typed) {
        if (m_allowEmpty && typed.empty()) {
            // The span is marked invalid, so GetValue reports no time for an empty row.
            m_value = Outils_Temps::CDateTimeSpan(0, Outils_Temps::CDateTimeSpan::kInvalid);
            return true;
        }
        Outils_Temps::CDateTimeSpan span;
        if (!m_adaptor || !m_parameters || !m_adaptor->Parse(span, typed, *m_parameters))
            return false;
        m_value = span;
        // The typed text is replaced by the formatted value, so the row shows the adaptor's own
        // form of what was entered.
        typed = Format(span);
        return true;
    });
}

} // namespace Application_Velmar
