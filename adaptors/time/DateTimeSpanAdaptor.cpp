/*
 * Converts durations between CDateTimeSpan and text, either as optional days followed by hh:mm:ss
 * and a fraction, or as one quantity handled by an owned CPhysicalValueAdaptor whose base unit is
 * the second. Format chooses the layout from m_notation. Parse always tries the day-hour layout
 * first and falls back to the unit quantity, whatever the notation. The constructor fills the unit
 * table before any call, and Serialize stores only the notation settings.
 */
#include "adaptors/time/DateTimeSpanAdaptor.h"

#include "adaptors/text/Utf8.h"
#include "adaptors/time/TimeText.h"

#include <cmath>
#include <limits>

namespace Metier_UserInterface_Text {

using Outils_Temps::CDateTimeSpan;

namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kTicksPerDay = 864'000'000'000ULL;

} // namespace

// Registers four time units and makes seconds the current unit, so TotalElapsedTime prints seconds
// until the unit is changed.
CDateTimeSpanAdaptor::CDateTimeSpanAdaptor()
{
    m_unitAdaptor.AddUnit("ms", 1, 1000, 0, "milisecond");
    m_unitAdaptor.AddUnit("s", 1, 1, 0, "second");
    m_unitAdaptor.AddUnit("min", 60, 1, 0, "minute");
    m_unitAdaptor.AddUnit("h", 3600, 1, 0, "hour");
    m_unitAdaptor.SetUnit("s");
}

bool CDateTimeSpanAdaptor::Format(const CDateTimeSpan& span, std::string& text) const
{
    if (!span.IsValid()) {
        text = "invalid span";
        return true;
    }
    // Total seconds go to the unit adaptor, which returns its own success flag.
    if (m_notation == SpanNotation::TotalElapsedTime)
        return m_unitAdaptor.Format(span.GetTotalSeconds(), text);

    const std::int64_t ticks = span.GetTicks();
    const bool negative = ticks < 0;
    // Negating as unsigned gives the magnitude even for the most negative tick count, which has no
    // positive int64 counterpart.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
    bool carry = false;
    const std::string fraction = SecondFraction(static_cast<std::uint32_t>(magnitude % kTicksPerSecond), m_precision,
                                                m_decimalSeparator, false, carry);
    std::uint64_t whole = magnitude / kTicksPerSecond;
    // A fraction that rounds up to a whole second moves one second into the whole part before it
    // is split. For example, 59.9999999 s at precision 3 becomes 00:01:00.000.
    if (carry)
        ++whole;
    // For example, -93,784.5 s splits as 1 day, 2 h, 3 min and 4 s, and prints as "-1
    // 02:03:04.500" at precision 3. The day part is left out when it is zero.
    const std::uint64_t days = whole / 86400;
    const std::uint64_t hours = (whole / 3600) % 24;
    const std::uint64_t minutes = (whole / 60) % 60;
    const std::uint64_t seconds = whole % 60;
    const std::string h = Utf8Of(m_hourSeparator);

    text.clear();
    if (negative)
        text += '-';
    if (days > 0)
        text += std::to_string(days) + " ";
    text += Padded(static_cast<std::int64_t>(hours), 2) + h + Padded(static_cast<std::int64_t>(minutes), 2) + h
            + Padded(static_cast<std::int64_t>(seconds), 2) + fraction;
    return true;
}

bool CDateTimeSpanAdaptor::ParseDayHourMinuteSecond(std::string_view text, CDateTimeSpan& span) const
{
    const std::u32string s = DecodeUtf8All(text);
    const char32_t sep = m_hourSeparator;
    std::size_t p = 0;
    SkipBlanks(s, p);
    bool negative = false;
    // At most one sign is accepted, and it applies to the whole span.
    if (p < s.size() && (s[p] == U'+' || s[p] == U'-')) {
        negative = s[p] == U'-';
        ++p;
    }
    std::uint32_t first = 0;
    if (!ScanDigits(s, p, std::numeric_limits<std::uint32_t>::max(), first))
        return false;
    if (p >= s.size())
        return false;
    std::uint32_t days = 0;
    std::uint32_t hours = first;
    // A space after the first number marks it as days, and the hours follow. Otherwise the first
    // number is the hours.
    if (s[p] == U' ') {
        days = first;
        ++p;
        if (!ScanDigits(s, p, std::numeric_limits<std::uint32_t>::max(), hours))
            return false;
    }
    // The separators are accepted exactly as in the date adaptor's ParseTime.
    if (p >= s.size() || !(s[p] == U':' || s[p] == U'-' || s[p] == U'H' || s[p] == U'h' || s[p] == sep))
        return false;
    ++p;
    std::uint32_t minutes = 0;
    if (!ScanDigits(s, p, std::numeric_limits<std::uint32_t>::max(), minutes))
        return false;
    if (p >= s.size() || !(s[p] == U':' || s[p] == U'-' || s[p] == U'M' || s[p] == U'm' || s[p] == sep))
        return false;
    ++p;
    if (p >= s.size())
        return false;
    std::uint32_t seconds = 0;
    if (!ScanDigits(s, p, std::numeric_limits<std::uint32_t>::max(), seconds))
        return false;
    std::uint32_t fraction = 0;
    ScanTickFraction(s, p, fraction);
    // The fraction has already been consumed, so these range checks see only whole units.
    if (hours >= 24 || minutes >= 60 || seconds >= 60)
        return false;
    // Days beyond the signed 64-bit tick range would wrap into a wrong span.
    const std::uint64_t maxDays = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) / kTicksPerDay - 1;
    if (days > maxDays)
        return false;
    CDateTimeSpan result;
    result.SetDateTimeSpan(days, static_cast<std::uint16_t>(hours), static_cast<std::uint16_t>(minutes),
                           static_cast<std::uint16_t>(seconds), fraction);
    if (negative)
        result.SetTicks(-result.GetTicks());
    span = result;
    return true;
}

bool CDateTimeSpanAdaptor::Parse(std::string_view text, CDateTimeSpan& span) const
{
    // The day-hour form is tried first. Only if it fails is the text read as a quantity of time.
    if (ParseDayHourMinuteSecond(text, span))
        return true;
    double seconds = 0.0;
    if (!m_unitAdaptor.Parse(text, seconds))
        return false;
    // Ticks are truncated toward zero. For example, 1.5e-7 s becomes 1 tick.
    const double ticks = std::trunc(seconds * 1e7);
    // Quantities past the 64-bit tick range have no span.
    if (!(std::fabs(ticks) < 9.2e18))
        return false;
    span = CDateTimeSpan(static_cast<std::int64_t>(ticks));
    return true;
}

} // namespace Metier_UserInterface_Text

namespace Metier_UserInterface_Text {

IMPLEMENT_SERIAL_CLASS(CDateTimeSpanAdaptor, Metier::CObjetMetier, 1)

void CDateTimeSpanAdaptor::Serialize(Persistance::CArchive& ar)
{
    if (ar.IsStoring()) {
        // Only version 1 exists, and the reader accepts nothing else.
        ar.WriteInt(1);
        Metier::CObjetMetier::Serialize(ar);
        ar.WriteInt(static_cast<std::int32_t>(m_notation));
        ar.WriteWord(m_hourSeparator);
        ar.WriteWord(m_decimalSeparator);
        ar.WriteInt(m_precision);
        return;
    }
    const std::int32_t version = ar.ReadInt();
    Metier::CObjetMetier::Serialize(ar);
    Metier::CheckVersion(ar, version, 1, 1, "CDateTimeSpanAdaptor");
    m_notation = static_cast<SpanNotation>(ar.ReadInt());
    m_hourSeparator = ar.ReadWord();
    m_decimalSeparator = ar.ReadWord();
    m_precision = ar.ReadInt();
}

} // namespace Metier_UserInterface_Text
