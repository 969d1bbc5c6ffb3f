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
    if (m_allowEmpty && !span.IsValid())
        return text;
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
    if (!cancel) {
        Outils_Temps::CDateTimeSpan span;
        if (m_allowEmpty && text.empty()) {
            m_value = Outils_Temps::CDateTimeSpan(0, Outils_Temps::CDateTimeSpan::kInvalid);
        } else if (m_adaptor && m_parameters && m_adaptor->Parse(span, text, *m_parameters)) {
            m_value = span;
            text = Format(span);
        } else {
            ShowInvalidValue(*this, 305);
            cancel = true;
        }
    }
    const bool answer = CHGItmEdit::OnValueChanging(cancel, text);
    return !cancel && answer;
}

} // namespace Application_Velmar
