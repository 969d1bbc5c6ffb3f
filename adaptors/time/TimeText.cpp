/*
 * Provides helpers shared by the date and span adaptors: sub-second fractions printed with
 * rounding carry, and digit and fraction scanners over code points that move pos. The scanners
 * leave pos after what they read and set no error state besides their return value.
 */
#include "adaptors/time/TimeText.h"

#include "adaptors/text/NumberText.h"
#include "adaptors/text/Utf8.h"

namespace Metier_UserInterface_Text {

int FractionPrecision(int precision)
{
    return (precision < 0 || precision > 7) ? 7 : precision;
}

std::string SecondFraction(std::uint32_t ticks, int precision, char16_t separator, bool withoutSeparator,
                           bool& carry)
{
    // The ticks become a value in [0, 1). Rounding can print "1.00", for example 9,996,000 ticks
    // at precision 2, and that sets carry.
    const std::string printed = FormatFixed(ticks / 1e7, FractionPrecision(precision));
    carry = !printed.empty() && printed[0] == '1';
    const std::size_t point = printed.find('.');
    // At precision 0 no point is printed, so the result is empty even when carry is set.
    if (point == std::string::npos)
        return {};
    const std::string digits = printed.substr(point + 1);
    return withoutSeparator ? digits : Utf8Of(separator) + digits;
}

bool ScanDigits(std::u32string_view text, std::size_t& pos, std::uint32_t max, std::uint32_t& value)
{
    std::uint64_t v = 0;
    bool tooLarge = false;
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] >= U'0' && text[pos] <= U'9') {
        v = v * 10 + (text[pos] - U'0');
        // The value saturates at max, so very long digit runs cannot overflow. Scanning still goes
        // to the end of the run. For example, "70000" with max 0xFFFF returns false.
        if (v > max) {
            tooLarge = true;
            v = max;
        }
        ++pos;
    }
    value = static_cast<std::uint32_t>(v);
    return pos > start && !tooLarge;
}

void ScanTickFraction(std::u32string_view text, std::size_t& pos, std::uint32_t& ticks)
{
    ticks = 0;
    if (pos >= text.size() || (text[pos] != U'.' && text[pos] != U','))
        return;
    ++pos;
    std::uint32_t weight = 1'000'000;
    // Digits after the seventh are left unread at pos. For example, ",25" gives 2·10^6 + 5·10^5 =
    // 2,500,000 ticks.
    for (int n = 0; n < 7 && pos < text.size() && text[pos] >= U'0' && text[pos] <= U'9'; ++n, ++pos) {
        ticks += static_cast<std::uint32_t>(text[pos] - U'0') * weight;
        weight /= 10;
    }
}

std::string Padded(std::int64_t value, int width)
{
    const bool negative = value < 0;
    // The magnitude is taken as unsigned, so INT64_MIN is printed correctly.
    std::string digits = std::to_string(negative ? -static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value));
    // The sign counts toward the width, so Padded(-5, 3) gives "-05". Longer values are never cut,
    // so Padded(123, 2) gives "123".
    if (digits.size() + (negative ? 1 : 0) < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size() - (negative ? 1 : 0), '0');
    return negative ? "-" + digits : digits;
}

} // namespace Metier_UserInterface_Text
