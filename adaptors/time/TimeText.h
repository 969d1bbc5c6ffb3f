#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Metier_UserInterface_Text {

// Helpers shared by the date and span texts; text is held as code points while scanning.

// Precision of a sub-second fraction: 0..7, anything else (negative included) is 7.
int FractionPrecision(int precision);

// The fraction of a second (0..9,999,999 ticks) printed with precision decimals and the
// separator in place of the point. carry is set when rounding reached a whole second.
// Returns the text from the separator on (or after it when withoutSeparator), empty
// when nothing follows the units.
std::string SecondFraction(std::uint32_t ticks, int precision, char16_t separator, bool withoutSeparator,
                           bool& carry);

// A run of decimal digits at pos. False when it is empty (an omitted field is not 0) or when
// its value passes max.
bool ScanDigits(std::u32string_view text, std::size_t& pos, std::uint32_t max, std::uint32_t& value);

// Optional '.' or ',' with up to seven digits, as ticks (the first digit weighs 10^6).
void ScanTickFraction(std::u32string_view text, std::size_t& pos, std::uint32_t& ticks);

inline bool IsBlank32(char32_t c) { return c == U' ' || c == U'\t'; }
inline void SkipBlanks(std::u32string_view text, std::size_t& pos)
{
    while (pos < text.size() && IsBlank32(text[pos]))
        ++pos;
}

// Zero-filled decimal integer, like "%0*d".
std::string Padded(std::int64_t value, int width);

} // namespace Metier_UserInterface_Text
