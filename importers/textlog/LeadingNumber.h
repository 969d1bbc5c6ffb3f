#pragma once

#include <cstdint>
#include <string_view>

namespace Importers_Text
{

// Lenient readers of the numbers at the start of a text, as the C library's text-to-number
// conversions read them but independent of the locale: leading white space, an optional sign,
// then as many characters as form a number. Text that does not begin with a number gives 0.

// Decimal integer; saturates to the 32-bit limits.
std::int32_t LeadingInteger(std::string_view text);
// Decimal number ('.' as the point, exponent allowed); an infinite or NaN result gives 0.
double LeadingDouble(std::string_view text);

// Two hexadecimal digits (either case); false when the text does not start with two of them.
bool ReadHexByte(std::string_view text, int& value);

}  // namespace Importers_Text
