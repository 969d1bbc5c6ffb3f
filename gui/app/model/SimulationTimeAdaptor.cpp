/*
 * Formats and parses processing times either as elapsed spans or as UTC dates, through adaptors
 * the object does not own, and parses Unix-time text into a date. Only the mode is stored, so the
 * adaptors must be set after construction or reading before Format or Parse can succeed. Parse
 * tries a Unix time first (UTC mode with Unix notation), then the span adaptor, then the date
 * adaptor. Each date becomes a span by subtracting the project's time origin.
 */
#include "gui/app/model/SimulationTimeAdaptor.h"

#include "adaptors/text/Utf8.h"
#include "model/parameters/SimulationParameters.h"

#include <charconv>
#include <cmath>

namespace Metier_Velmar {

using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;

IMPLEMENT_SERIAL_CLASS(CVlmSimulationTimeAdaptor, CVlmObject, 1)

namespace {

constexpr std::uint64_t kUnixEpochTicks = 116'444'736'000'000'000ULL; // 1970-01-01 00:00:00
constexpr std::uint64_t kTicksPerSecond = 10'000'000;
// Seconds whose ticks still fit a signed 64-bit span.
constexpr std::uint64_t kMaxSeconds = 900'000'000'000ULL;

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

} // namespace

void CVlmSimulationTimeAdaptor::Serialize(CArchive& ar)
{
    SerializeVersion<CVlmObject>(ar, *this, 1, 1);
    if (ar.IsStoring())
        ar.WriteInt(m_mode);
    else
        m_mode = ar.ReadInt();
}

bool CVlmSimulationTimeAdaptor::Format(const CVlmSimulationParameters& parameters, std::string& text,
                                       const CDateTimeSpan& span) const
{
    // A UTC display needs both the mode and a known origin. Otherwise the span form is used, so an
    // unknown origin does not by itself make UTC formatting fail.
    if (m_mode == UtcTime && parameters.m_timeOriginKnown && m_dateAdaptor != nullptr)
        return m_dateAdaptor->Format(parameters.m_timeOrigin + span, text);
    if (m_spanAdaptor == nullptr)
        return false;
    return m_spanAdaptor->Format(span, text);
}

bool CVlmSimulationTimeAdaptor::Parse(CDateTimeSpan& span, const std::string& text,
                                      const CVlmSimulationParameters& parameters) const
{
    const bool hasReference = parameters.m_timeOriginKnown && m_dateAdaptor != nullptr;
    // A Unix time reads as a plain number, which the span adaptor would take for seconds
    // of elapsed time: in UTC mode the date wins.
    if (m_mode == UtcTime && hasReference
        && m_dateAdaptor->GetNotation() == Metier_UserInterface_Text::DateNotation::UnixTime) {
        CDateTime date;
        if (ParseUnixTime(text, m_dateAdaptor->GetDecimalSeparator(), date)) {
            const CDateTimeSpan result = date - parameters.m_timeOrigin;
            // An out-of-range difference fails the whole parse and does not fall through to the
            // span adaptor. Text that is not a Unix time does fall through.
            if (!result.IsValid())
                return false;
            span = result;
            return true;
        }
    }
    if (m_spanAdaptor != nullptr && m_spanAdaptor->Parse(text, span))
        return true;
    // Without an origin, a date cannot become a span, so date text is refused.
    if (!hasReference)
        return false;
    CDateTime date;
    if (!m_dateAdaptor->Parse(text, date))
        return false;
    const CDateTimeSpan result = date - parameters.m_timeOrigin;
    if (!result.IsValid())
        return false;
    span = result;
    return true;
}

bool ParseUnixTime(const std::string& text, char16_t decimalSeparator, CDateTime& date)
{
    // Decoding to UTF-32 lets a decimal separator outside ASCII compare as a single code point.
    const std::u32string s = Metier_UserInterface_Text::DecodeUtf8All(text);
    std::size_t p = 0;
    while (p < s.size() && IsBlank(s[p]))
        ++p;
    std::string ascii; // the number with '.' as its point, for the exponent form
    bool negative = false;
    if (p < s.size() && (s[p] == U'-' || s[p] == U'+')) {
        negative = s[p] == U'-';
        // A '+' is left out of `ascii` because from_chars does not accept a leading '+'.
        ascii += negative ? "-" : "";
        ++p;
    }
    std::uint64_t seconds = 0;
    std::size_t digits = 0;
    bool tooLarge = false;
    for (; p < s.size() && IsDigit(s[p]); ++p, ++digits) {
        ascii += static_cast<char>(s[p]);
        seconds = seconds * 10 + static_cast<std::uint64_t>(s[p] - U'0');
        // Once past kMaxSeconds, the value is pinned at kMaxSeconds + 1 so further digits cannot
        // overflow. With an exponent, from_chars rereads the digits instead: "1000000000000e-3"
        // sets tooLarge here yet parses as 10^9 seconds.
        tooLarge = tooLarge || seconds > kMaxSeconds;
        if (tooLarge)
            seconds = kMaxSeconds + 1;
    }
    std::uint64_t fraction = 0;
    if (p < s.size() && (s[p] == U'.' || s[p] == static_cast<char32_t>(decimalSeparator))) {
        ascii += '.';
        ++p;
        // The first fraction digit is worth 1,000,000 ticks and each later one a tenth of the
        // previous. ".25" gives 2,000,000 + 500,000 = 2,500,000 ticks. From the eighth digit on,
        // scale is 0, so extra digits are read but add nothing.
        std::uint64_t scale = kTicksPerSecond / 10;
        for (; p < s.size() && IsDigit(s[p]); ++p, ++digits) {
            ascii += static_cast<char>(s[p]);
            fraction += static_cast<std::uint64_t>(s[p] - U'0') * scale;
            scale /= 10;
        }
    }
    bool exponent = false;
    // `digits` counts integer and fraction digits, so ".5" is a number. An 'e' after no digits is
    // left unread and then fails the end check.
    if (digits > 0 && p < s.size() && (s[p] == U'e' || s[p] == U'E')) {
        exponent = true;
        ascii += 'e';
        ++p;
        if (p < s.size() && (s[p] == U'-' || s[p] == U'+'))
            ascii += static_cast<char>(s[p++]);
        std::size_t exponentDigits = 0;
        for (; p < s.size() && IsDigit(s[p]); ++p, ++exponentDigits)
            ascii += static_cast<char>(s[p]);
        if (exponentDigits == 0)
            return false;
    }
    while (p < s.size() && IsBlank(s[p]))
        ++p;
    if (digits == 0 || p != s.size())
        return false;

    std::int64_t ticks = 0;
    if (exponent) {
        double value = 0.0;
        const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
        // The magnitude bound keeps value × 10,000,000 within int64 before llround converts it.
        if (r.ec != std::errc() || !(std::fabs(value) <= static_cast<double>(kMaxSeconds)))
            return false;
        ticks = static_cast<std::int64_t>(std::llround(value * static_cast<double>(kTicksPerSecond)));
    } else {
        if (tooLarge)
            return false;
        // Here seconds is at most 9×10^11, so the sum fits. "-1.5" gives 1 × 10,000,000 +
        // 5,000,000 = 15,000,000 ticks, negated to -15,000,000.
        ticks = static_cast<std::int64_t>(seconds * kTicksPerSecond + fraction);
        if (negative)
            ticks = -ticks;
    }
    const CDateTime result = CDateTime(kUnixEpochTicks) + CDateTimeSpan(ticks);
    // A span far enough from the epoch can give a date CDateTime rejects, and `date` is written
    // only after this check passes.
    if (!result.IsValid())
        return false;
    date = result;
    return true;
}

} // namespace Metier_Velmar
