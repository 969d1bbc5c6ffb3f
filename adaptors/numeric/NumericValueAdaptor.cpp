/*
 * Turns numbers into text and back with a chosen decimal separator, while the conversions
 * themselves always use the point. FormatPlain prints through FormatFixed and swaps the point for
 * the separator. Parse swaps the first separator back to the point, scans the number and maps its
 * end position back into the caller's text. Serialize stores the settings with a version number.
 */
#include "adaptors/numeric/NumericValueAdaptor.h"

#include "adaptors/text/NumberText.h"
#include "adaptors/text/Utf8.h"

namespace Metier_UserInterface_Text {

std::string CNumericValueAdaptor::FormatPlain(double value) const
{
    std::string text = FormatFixed(value, m_precision, m_plusSign, m_width);
    // Every occurrence of the point is replaced, so with ',' as the separator "3.142" becomes
    // "3,142".
    if (m_decimalSeparator != m_localeDecimalPoint) {
        const std::string point = Utf8Of(m_localeDecimalPoint);
        const std::string separator = Utf8Of(m_decimalSeparator);
        std::string out;
        for (std::size_t i = 0; i < text.size();) {
            if (text.compare(i, point.size(), point) == 0) {
                out += separator;
                i += point.size();
            } else {
                out.push_back(text[i++]);
            }
        }
        text = std::move(out);
    }
    return text;
}

bool CNumericValueAdaptor::Format(double value, std::string& text) const
{
    text = FormatPlain(value);
    return true;
}

bool CNumericValueAdaptor::Parse(std::string_view text, double& value, std::size_t* stop) const
{
    const char first = text.empty() ? '\0' : text[0];

    // Only the first separator becomes the point; positions after it shift by the
    // difference of their lengths.
    std::string copy;
    std::string_view work = text;
    std::size_t replacedAt = std::string::npos;
    std::size_t shift = 0;
    // Example: with U+00B7 as the separator (two bytes in UTF-8), "1·5 m" becomes "1.5 m"; the
    // scan ends at 3 in the copy, which is 4 in the caller's text.
    if (m_decimalSeparator != m_localeDecimalPoint) {
        const std::string separator = Utf8Of(m_decimalSeparator);
        const std::string point = Utf8Of(m_localeDecimalPoint);
        replacedAt = text.find(separator);
        if (replacedAt != std::string::npos) {
            copy.assign(text);
            copy.replace(replacedAt, separator.size(), point);
            shift = separator.size() - point.size();
            work = copy;
        }
    }

    std::size_t pos = 0;
    // Leading blanks are skipped but trailing ones are not, so without stop a text that ends in a
    // blank fails.
    while (pos < work.size() && IsBlank(work[pos]))
        ++pos;
    double number = 0.0;
    std::size_t end = pos;
    const bool converted = ScanDouble(work, pos, number, end);
    if (!converted)
        number = 0.0;
    // A result of zero is accepted only when the text starts with '0', so " 0" or "-0" fails.
    if (number == 0.0 && first != '0')
        return false;
    if (!converted)
        return false;

    // With stop, trailing text is allowed and left to the caller; CPhysicalValueAdaptor reads a
    // unit symbol from it.
    if (stop) {
        *stop = (replacedAt != std::string::npos && end > replacedAt) ? end + shift : end;
        value = number;
        return true;
    }
    if (end != work.size())
        return false;
    value = number;
    return true;
}

} // namespace Metier_UserInterface_Text

namespace Metier_UserInterface_Text {

IMPLEMENT_SERIAL_CLASS(CNumericValueAdaptor, Metier::CObjetMetier, 1)

void CNumericValueAdaptor::Serialize(Persistance::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(2);
        Metier::CObjetMetier::Serialize(ar);
        ar.WriteInt(m_precision);
        ar.WriteWord(m_decimalSeparator);
        ar.WriteBool(m_plusSign);
        ar.WriteInt(m_width);
        return;
    }
    const std::int32_t version = ar.ReadInt();
    Metier::CObjetMetier::Serialize(ar);
    Metier::CheckVersion(ar, version, 1, 2, "CNumericValueAdaptor");
    m_precision = ar.ReadInt();
    m_decimalSeparator = ar.ReadWord();
    // Version 1 data has no plus sign or width, so these take the defaults false and -1.
    if (version >= 2) {
        m_plusSign = ar.ReadBool();
        m_width = ar.ReadInt();
    } else {
        m_plusSign = false;
        m_width = -1;
    }
}

} // namespace Metier_UserInterface_Text
