#pragma once

#include <cstdint>
#include <string_view>

// Strict text-to-number parsers of the configuration readers.
//
// Blanks and tabs may surround the number; nothing else may. The converted number is
// always stored, also when the parser answers false (then it is the partial result).
// A result of zero is accepted only when the number begins with the digit '0' after an
// optional sign, so "", "+", ".0" and "abc" fail. The decimal point is always '.',
// whatever the process locale.

// Decimal floating-point number (hexadecimal "0x..." form included). Overflow, "inf"
// and "nan" fail.
bool ParseDouble(std::string_view text, double& value);

// Base-10 signed 32-bit integer. Out-of-range values saturate to the 32-bit limits.
bool ParseLong(std::string_view text, std::int32_t& value);

// Unsigned 32-bit integer in the given radix (2 to 36; radix 16 also takes a "0x"
// prefix). A minus sign negates modulo 2^32 ("-1" gives 4294967295); a magnitude
// above 32 bits saturates to 4294967295.
bool ParseUnsignedLong(std::string_view text, std::uint32_t& value, int radix = 10);
