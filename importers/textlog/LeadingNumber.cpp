/*
 * Reads a leading integer, decimal number or hexadecimal byte from text without using the locale;
 * the two decimal readers share one helper that skips white space and a sign and reports the sign.
 */
#include "importers/textlog/LeadingNumber.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Importers_Text
{
namespace
{
bool IsCSpace(char c)
{
    // The six characters isspace accepts in the C locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Skips the white space and the sign; true for a minus sign.
bool SkipSpaceAndSign(std::string_view text, std::size_t& pos)
{
    while (pos < text.size() && IsCSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
    {
        negative = text[pos] == '-';
        ++pos;
    }
    return negative;
}
}  // namespace

std::int32_t LeadingInteger(std::string_view text)
{
    std::size_t pos = 0;
    const bool negative = SkipSpaceAndSign(text, pos);
    std::int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
    {
        value = value * 10 + (text[pos] - '0');
        // Capping at INT32_MAX + 1 keeps the 64-bit value from overflowing and lets the minus sign
        // reach INT32_MIN: "-99999999999" caps at 2147483648 and gives -2147483648.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            value = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    }
    if (negative)
        value = -value;
    // Only the positive side can exceed the range, as "99999999999" does; it ends at 2147483647.
    if (value > std::numeric_limits<std::int32_t>::max())
        value = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

double LeadingDouble(std::string_view text)
{
    std::size_t pos = 0;
    const bool negative = SkipSpaceAndSign(text, pos);
    // from_chars takes no sign of its own, nor "inf"/"nan" here since those give 0 anyway.
    if (pos >= text.size() || !((text[pos] >= '0' && text[pos] <= '9') || text[pos] == '.'))
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    // An exponent too large for a double, as in "1e999", gives 0.
    if (result.ec == std::errc::result_out_of_range)
        return 0.0;
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

bool ReadHexByte(std::string_view text, int& value)
{
    if (text.size() < 2)
        return false;
    const int high = HexDigit(text[0]);
    const int low = HexDigit(text[1]);
    if (high < 0 || low < 0)
        return false;
    // For example "4F" gives 4 * 16 + 15 = 79; the result is always 0 to 255.
    value = high * 16 + low;
    return true;
}

}  // namespace Importers_Text
