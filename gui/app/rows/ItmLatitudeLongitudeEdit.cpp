/*
 * Editable row for an angle in degrees, formatted and parsed by the coordinate adaptor. m_value
 * holds the last accepted angle for owners to read.
 */
#include "gui/app/rows/ItmLatitudeLongitudeEdit.h"

#include "gui/app/rows/ValueRowSupport.h"

namespace Application_Velmar {

CItmLatitudeLongitudeEdit::CItmLatitudeLongitudeEdit(
    double value, int labelId, const Metier_UserInterface_Text::CLatitudeLongitudeAdaptor* adaptor)
    : CHGItmEdit(labelId), m_adaptor(adaptor)
{
    SetValue(value);
}

void CItmLatitudeLongitudeEdit::SetValue(double degrees)
{
    m_value = degrees;
    std::string text;
    if (m_adaptor)
        m_adaptor->Format(degrees, text);
    SetValueText(text);
}

bool CItmLatitudeLongitudeEdit::OnValueChanging(bool cancel, std::string& text)
{
    // ParseCoordinate fills degrees. On success the text is rewritten in the adaptor's notation,
    // so every accepted notation is shown back the same way.
    return TakeTypedValue(*this, cancel, text, 304, [this](std::string& typed) {
        double degrees = 0.0;
        if (!m_adaptor || !m_adaptor->ParseCoordinate(typed, degrees))
            return false;
        m_value = degrees;
        m_adaptor->Format(degrees, typed);
        return true;
    });
}

} // namespace Application_Velmar
