/*
 * Editable numeric row. SetValue formats through the adaptor, and typed text is parsed back into
 * m_value.
 */
#include "gui/app/rows/ItmNumericEdit.h"

#include "gui/app/rows/ValueRowSupport.h"

namespace Application_Velmar {

CItmNumericEdit::CItmNumericEdit(double value, int labelId,
                                 const Metier_UserInterface_Text::CNumericValueAdaptor* adaptor)
    : CHGItmEdit(labelId), m_adaptor(adaptor)
{
    SetValue(value);
}

void CItmNumericEdit::SetValue(double value)
{
    m_value = value;
    std::string text;
    if (m_adaptor)
        m_adaptor->Format(value, text);
    SetValueText(text);
}

bool CItmNumericEdit::OnValueChanging(bool cancel, std::string& text)
{
    // Without an adaptor the lambda returns false for every typed value. A failed parse leaves
    // m_value as it was.
    return TakeTypedValue(*this, cancel, text, 304, [this](std::string& typed) {
        double value = 0.0;
        if (!m_adaptor || !m_adaptor->Parse(typed, value))
            return false;
        m_value = value;
        m_adaptor->Format(value, typed);
        return true;
    });
}

} // namespace Application_Velmar
