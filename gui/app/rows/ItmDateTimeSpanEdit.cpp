/*
 * Editable row holding a date-time span, shown and read back through the span adaptor. With no
 * adaptor the text is empty and no typed span is taken.
 */
#include "gui/app/rows/ItmDateTimeSpanEdit.h"

#include "gui/app/rows/ValueRowSupport.h"

namespace Application_Velmar {

CItmDateTimeSpanEdit::CItmDateTimeSpanEdit(const Outils_Temps::CDateTimeSpan& span,
                                           const Metier_UserInterface_Text::CDateTimeSpanAdaptor* adaptor)
    : CHGItmEdit(194), m_adaptor(adaptor)
{
    SetValue(span);
}

void CItmDateTimeSpanEdit::SetValue(const Outils_Temps::CDateTimeSpan& span)
{
    m_value = span;
    std::string text;
    if (m_adaptor)
        m_adaptor->Format(span, text);
    SetValueText(text);
}

bool CItmDateTimeSpanEdit::OnValueChanging(bool cancel, std::string& text)
{
    // On a successful parse the span is stored and the typed text is rewritten in the adaptor's
    // own form. Otherwise false is returned and m_value stays unchanged.
    return TakeTypedValue(*this, cancel, text, 306, [this](std::string& typed) {
        Outils_Temps::CDateTimeSpan span;
        if (!m_adaptor || !m_adaptor->Parse(typed, span))
            return false;
        m_value = span;
        m_adaptor->Format(span, typed);
        return true;
    });
}

} // namespace Application_Velmar
