#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Metier_UserInterface_Text {

// Longest precision and field width honoured when printing: settings come from files and
// must not make a single number allocate without bound.
inline constexpr int kMaxPrintedPrecision = 100;
inline constexpr int kMaxPrintedWidth = 200;

// Fixed notation with '.' whatever the process locale, like "%.*f" in the C locale.
// A negative precision prints six decimals, as printf does.
std::string FormatFixed(double value, int precision);

// "%[+][0*].*f": plus sign on non-negative values when asked, zero padding to width
// (width < 0: none).
std::string FormatFixed(double value, int precision, bool plusSign, int width);

// Reads a floating-point number at pos (optional sign, digits with an optional '.' and
// exponent, or the hexadecimal form "0x1.8p3"; no leading blank), '.' as the decimal point. On success value holds the
// number and end the position after it. Infinite and NaN texts, and numbers too large for a
// double, are not numbers here. Without a conversion value is 0 and end is pos.
bool ScanDouble(std::string_view text, std::size_t pos, double& value, std::size_t& end);

// Blanks and tabs.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
std::string_view TrimBlanks(std::string_view text);

} // namespace Metier_UserInterface_Text
