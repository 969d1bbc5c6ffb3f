/*
 * Formats and parses one coordinate for display. Format splits the absolute value into degrees,
 * minutes and seconds as the notation asks, and prints the last field through the base class's
 * numeric settings, or with fixed decimals for NMEA. It carries rounded sixties upward, then adds
 * the unit sign and either a leading minus or a hemisphere letter. ParseCoordinate works the other
 * way: it strips a sign or hemisphere, cuts the rest into digit groups that each end in an
 * optional separator, and picks the notation from the group count and separators before checking
 * the range. Serialize stores the notation settings after the base's numeric settings.
 */
#include "adaptors/coordinates/LatitudeLongitudeAdaptor.h"

#include "adaptors/text/NumberText.h"
#include "adaptors/text/Utf8.h"

#include <cmath>
#include <vector>

namespace Metier_UserInterface_Text {

CLatitudeLongitudeAdaptor::CLatitudeLongitudeAdaptor()
    : CLatitudeLongitudeAdaptor(true)
{
}

CLatitudeLongitudeAdaptor::CLatitudeLongitudeAdaptor(bool isLatitude)
    : m_isLatitude(isLatitude)
{
    // Five decimals replace the base default of three, and the separator is reset to the point.
    m_precision = 5;
    m_decimalSeparator = u'.';
}

namespace {

// Whole number zero-filled to width, like "%0*d" (the value is integral and not negative).
std::string ZeroFilled(double whole, int width)
{
    // For 7 and width 3 this gives "007"; a text already at or over the width is left alone.
    std::string text = FormatFixed(whole, 0);
    if (text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

// Minutes or seconds below 10 get a leading zero, unless rounding already printed "10".
void PadBelowTen(double v, std::string& text)
{
    // A value such as 9.999999 at five decimals prints "10.00000" and must not become "010.00000".
    if (v < 10.0 && text.compare(0, 2, "10") != 0)
        text.insert(0, "0");
}

// A rounded "60" turns into "00" and carries into the next field.
bool CarrySixty(std::string& text)
{
    if (text.compare(0, 2, "60") == 0) {
        text[0] = '0';
        return true;
    }
    return false;
}

} // namespace

bool CLatitudeLongitudeAdaptor::Format(double value, std::string& text) const
{
    const bool negative = value < 0.0;
    const double v = std::fabs(value);
    const int width = m_isLatitude ? 2 : 3;
    std::string body;
    char16_t unitSign = m_degreeSign;

    // Non-finite values, Degrees and any notation value outside the four are printed as one plain
    // number, with the degree sign as the unit sign.
    if (!std::isfinite(v) || m_notation == CoordinateNotation::Degrees
        || (m_notation != CoordinateNotation::DegreesMinutes
            && m_notation != CoordinateNotation::DegreesMinutesSeconds
            && m_notation != CoordinateNotation::Nmea)) {
        body = FormatPlain(v);
    } else if (m_notation == CoordinateNotation::DegreesMinutesSeconds) {
        // Example: 12.5 gives d 12 and m 30, then i 30 and s 0, which prints "00.00000" at the
        // default five decimals, so a latitude body reads 12°30'00.00000.
        double d = std::floor(v);
        double m = (v - d) * 60.0;
        // Whole sixties move into the field above, so each field stays below 60.
        while (m >= 60.0) {
            m -= 60.0;
            d += 1.0;
        }
        double i = std::floor(m);
        // Seconds come from what is left after whole degrees and minutes; a negative result is
        // clamped to zero.
        double s = (v - d - i / 60.0) * 3600.0;
        if (s < 0.0)
            s = 0.0;
        while (s >= 60.0) {
            s -= 60.0;
            i += 1.0;
        }
        std::string seconds = FormatPlain(s);
        PadBelowTen(s, seconds);
        // When the seconds round to "60...", they are rewritten as "00..." and a minute is added;
        // minutes that reach 60 then carry into the degrees.
        if (CarrySixty(seconds))
            i += 1.0;
        if (i >= 60.0) {
            d += std::floor(i / 60.0);
            i = std::fmod(i, 60.0);
        }
        body = ZeroFilled(d, width) + Utf8Of(m_degreeSign) + ZeroFilled(i, 2) + Utf8Of(m_minuteSign) + seconds;
        unitSign = m_secondSign;
    } else {
        double d = std::floor(v);
        double m = (v - d) * 60.0;
        while (m >= 60.0) {
            m -= 60.0;
            d += 1.0;
        }
        const bool isNmea = m_notation == CoordinateNotation::Nmea;
        // NMEA minutes use fixed decimals at the adaptor's precision directly, without
        // FormatPlain's separator, plus sign and width. For 45.25, a latitude reads "4515.00000,"
        // before the hemisphere.
        std::string minutes = isNmea ? FormatFixed(m, m_precision) : FormatPlain(m);
        PadBelowTen(m, minutes);
        if (CarrySixty(minutes))
            d += 1.0;
        if (isNmea)
            body = ZeroFilled(d, width) + minutes + ",";
        else
            body = ZeroFilled(d, width) + Utf8Of(m_degreeSign) + minutes;
        unitSign = m_minuteSign;
    }

    const bool isNmea = m_notation == CoordinateNotation::Nmea;
    // The unit sign of the last field is appended only when no blank comes before the hemisphere,
    // and never for NMEA.
    if (!m_blankBeforeHemisphere && !isNmea)
        body += Utf8Of(unitSign);

    // With the mathematical sign, a minus stands for the southern or western half and no
    // hemisphere letter is added.
    if (m_mathematicalSign) {
        text = negative ? "-" + body : body;
        return true;
    }
    if (!isNmea && m_blankBeforeHemisphere)
        body += ' ';
    if (m_isLatitude)
        body += negative ? 'S' : 'N';
    else
        body += negative ? 'W' : 'E';
    text = std::move(body);
    return true;
}

namespace {

// One run of digits and the single character, if any, that ends it; value is NaN when the digits
// are too long for a double.
struct Group {
    std::string digits;
    double value = 0.0;
    char32_t separator = 0; // 0: none
};

bool IsGroupSeparator(char32_t c)
{
    switch (c) {
    // These are the characters that may end a digit group; the three tests below decide which of
    // them are accepted in each position.
    case U' ': case U'\u00B0': case U'.': case U',': case U'D': case U'd':
    case U'M': case U'm': case U'\'': case U'"':
        return true;
    default:
        return false;
    }
}

// A blank counts as both a degree and a minute separator, so "45 15 30" reads as degrees, minutes
// and seconds.
bool IsDegreeSeparator(char32_t c) { return c == U'D' || c == U'd' || c == U'\u00B0' || c == U' '; }
bool IsMinuteSeparator(char32_t c) { return c == U'M' || c == U'm' || c == U'\'' || c == U' '; }
bool IsDecimalSeparator(char32_t c) { return c == U'.' || c == U','; }

// "int.fraction" read with '.' whatever the locale; NaN when it is no finite number (a digit
// group too long for a double), which every range check below refuses.
double Decimal(const std::string& whole, const std::string& fraction)
{
    const std::string text = whole + "." + fraction;
    double v = 0.0;
    std::size_t end = 0;
    if (!ScanDouble(text, 0, v, end) || end != text.size() || !std::isfinite(v))
        return std::nan("");
    return v;
}

double WholeValue(const std::string& digits)
{
    double v = 0.0;
    std::size_t end = 0;
    if (!ScanDouble(digits, 0, v, end) || end != digits.size() || !std::isfinite(v))
        return std::nan("");
    return v;
}

// Only spaces and tabs are trimmed.
std::u32string_view TrimBlanks32(std::u32string_view s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && (s[b] == U' ' || s[b] == U'\t'))
        ++b;
    while (e > b && (s[e - 1] == U' ' || s[e - 1] == U'\t'))
        --e;
    return s.substr(b, e - b);
}

} // namespace

bool CLatitudeLongitudeAdaptor::ParseCoordinate(std::string_view text, double& value) const
{
    // The work is done on code points, so the degree sign, two bytes in UTF-8, is a single
    // character.
    const std::u32string all = DecodeUtf8All(text);
    std::u32string_view s = TrimBlanks32(all);

    // Sign or hemisphere, at the front or else at the end.
    bool negative = false;
    auto signOf = [&](char32_t c, bool allowSigns, int& sign) -> bool {
        // sign: +1 / -1 when c is a sign or a letter of this adaptor's pair; 2 for the wrong pair.
        sign = 0;
        if (allowSigns && c == U'+') sign = 1;
        else if (allowSigns && c == U'-') sign = -1;
        else if (c == U'N' || c == U'n') sign = m_isLatitude ? 1 : 2;
        else if (c == U'S' || c == U's') sign = m_isLatitude ? -1 : 2;
        else if (c == U'E' || c == U'e') sign = m_isLatitude ? 2 : 1;
        else if (c == U'W' || c == U'w') sign = m_isLatitude ? 2 : -1;
        return sign != 0;
    };
    int sign = 0;
    // Plus and minus count only at the front. A letter of the other pair, such as 'E' for a
    // latitude, fails the parse at either end.
    if (!s.empty() && signOf(s.front(), true, sign)) {
        if (sign == 2)
            return false;
        negative = sign < 0;
        s.remove_prefix(1);
    } else if (!s.empty() && signOf(s.back(), false, sign)) {
        if (sign == 2)
            return false;
        negative = sign < 0;
        s.remove_suffix(1);
    }
    s = TrimBlanks32(s);
    // The comma that NMEA puts before the hemisphere, as in "4515.5,N", is dropped once the letter
    // is gone.
    if (!s.empty() && s.back() == U',')
        s.remove_suffix(1);

    std::vector<Group> groups;
    // Each group must start with a digit, so a leading separator, two separators in a row or any
    // other character fails the parse.
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] >= U'0' && s[i] <= U'9') {
            Group g;
            while (i < s.size() && s[i] >= U'0' && s[i] <= U'9')
                g.digits.push_back(static_cast<char>(s[i++]));
            if (i < s.size()) {
                if (!IsGroupSeparator(s[i]))
                    return false;
                g.separator = s[i++];
            }
            g.value = WholeValue(g.digits);
            groups.push_back(std::move(g));
        } else {
            // A separator that follows no digit, or any other character.
            return false;
        }
    }

    double v = 0.0;
    const int degreeDigits = m_isLatitude ? 2 : 3;
    // The group count fixes the notation: one group is whole degrees; two are decimal degrees,
    // NMEA, or degrees and whole minutes; three are degrees with decimal minutes or with minutes
    // and seconds; four are degrees, minutes and decimal seconds.
    switch (groups.size()) {
    case 1:
        v = groups[0].value;
        break;
    case 2: {
        const Group& a = groups[0];
        const Group& b = groups[1];
        if (a.separator == U'.') {
            const std::size_t nmeaDigits = m_isLatitude ? 4 : 5;
            // Four digits before the point for a latitude, or five for a longitude, are read as
            // NMEA: "4515.5" gives 45 + 15.5/60 = 45.258333. Any other length is read as decimal
            // degrees, so "45.25" stays 45.25.
            if (a.digits.size() == nmeaDigits) {
                const double d = WholeValue(a.digits.substr(0, degreeDigits));
                const double m = Decimal(a.digits.substr(degreeDigits), b.digits);
                v = d + m / 60.0;
            } else {
                v = Decimal(a.digits, b.digits);
            }
        } else if (a.separator == U',') {
            v = Decimal(a.digits, b.digits);
        } else if (IsDegreeSeparator(a.separator)) {
            // The negated test also refuses NaN, since every comparison with NaN is false.
            if (!(b.value < 60.0))
                return false;
            v = a.value + b.value / 60.0;
        } else {
            return false;
        }
        break;
    }
    case 3: {
        const Group& a = groups[0];
        const Group& b = groups[1];
        const Group& c = groups[2];
        if (!IsDegreeSeparator(a.separator))
            return false;
        if (IsDecimalSeparator(b.separator)) {
            if (!(b.value < 60.0))
                return false;
            v = a.value + Decimal(b.digits, c.digits) / 60.0;
        } else if (IsMinuteSeparator(b.separator)) {
            if (!(b.value < 60.0) || !(c.value < 60.0))
                return false;
            // For "45°15'30" this gives 45 + (15 + 30/60)/60 = 45.258333.
            v = a.value + (b.value + c.value / 60.0) / 60.0;
        } else {
            return false;
        }
        break;
    }
    case 4: {
        const Group& a = groups[0];
        const Group& b = groups[1];
        const Group& c = groups[2];
        const Group& f = groups[3];
        if (!IsDegreeSeparator(a.separator) || !IsMinuteSeparator(b.separator)
            || !IsDecimalSeparator(c.separator))
            return false;
        if (!(b.value < 60.0) || !(c.value < 60.0))
            return false;
        v = a.value + (b.value + Decimal(c.digits, f.digits) / 60.0) / 60.0;
        break;
    }
    default:
        // No number at all, or more groups than any notation has.
        return false;
    }

    if (negative)
        v = -v;
    const double limit = m_isLatitude ? 90.0 : 180.0;
    // Written this way, the test also refuses a NaN from an over-long group; value is stored only
    // after the test passes.
    if (!(v >= -limit && v <= limit))
        return false;
    value = v;
    return true;
}

} // namespace Metier_UserInterface_Text

namespace Metier_UserInterface_Text {

IMPLEMENT_SERIAL_CLASS(CLatitudeLongitudeAdaptor, CNumericValueAdaptor, 1)

void CLatitudeLongitudeAdaptor::Serialize(Persistance::CArchive& ar)
{
    // Version 3 is written, and loading accepts versions 1 to 3. Version 1 has an unused integer
    // after the notation and an unused byte at the end. Versions before 3 lack the blank flag and
    // the second sign, which keep their current values.
    if (ar.IsStoring()) {
        ar.WriteInt(3);
        CNumericValueAdaptor::Serialize(ar);
        ar.WriteBool(m_isLatitude);
        ar.WriteInt(static_cast<std::int32_t>(m_notation));
        ar.WriteBool(m_mathematicalSign);
        ar.WriteBool(m_blankBeforeHemisphere);
        ar.WriteWord(m_degreeSign);
        ar.WriteWord(m_minuteSign);
        ar.WriteWord(m_secondSign);
        return;
    }
    const std::int32_t version = ar.ReadInt();
    CNumericValueAdaptor::Serialize(ar);
    Metier::CheckVersion(ar, version, 1, 3, "CLatitudeLongitudeAdaptor");
    m_isLatitude = ar.ReadBool();
    // The integer is cast without a check, so an unknown value reaches Format, which prints it as
    // plain degrees.
    m_notation = static_cast<CoordinateNotation>(ar.ReadInt());
    if (version == 1)
        ar.ReadInt(); // no longer used
    m_mathematicalSign = ar.ReadBool();
    if (version >= 3)
        m_blankBeforeHemisphere = ar.ReadBool();
    m_degreeSign = ar.ReadWord();
    m_minuteSign = ar.ReadWord();
    if (version >= 3)
        m_secondSign = ar.ReadWord();
    if (version == 1)
        ar.ReadByte(); // no longer used
}

} // namespace Metier_UserInterface_Text
