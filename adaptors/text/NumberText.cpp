#include "adaptors/text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <system_error>
#include <vector>

namespace Metier_UserInterface_Text {

// Prints with std::to_chars, which ignores the locale, so the point is always '.'. The precision
// is clamped first, so the buffer size stays bounded.
std::string FormatFixed(double value, int precision)
{
    if (precision < 0)
        precision = 6;
    precision = std::min(precision, kMaxPrintedPrecision);
    // NaN and infinity get fixed texts, keeping the sign of the NaN.
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // 309 integer digits at most, plus sign, point and the decimals.
    std::vector<char> buf(static_cast<std::size_t>(precision) + 330);
    // The buffer has room for 309 integer digits plus sign and point, so a conversion error is not
    // expected; any error still yields "nan".
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, precision);
    if (r.ec != std::errc())
        return "nan";
    return std::string(buf.data(), r.ptr);
}

std::string FormatFixed(double value, int precision, bool plusSign, int width)
{
    std::string text = FormatFixed(value, precision);
    // The sign is taken off so padding can go between it and the digits.
    const bool negative = !text.empty() && text[0] == '-';
    std::string sign;
    if (negative) {
        sign = "-";
        text.erase(0, 1);
    } else if (plusSign) {
        sign = "+";
    }
    if (width >= 0) {
        width = std::min(width, kMaxPrintedWidth);
        const std::size_t used = sign.size() + text.size();
        // -2.5 at precision 1 and width 6: text "2.5" and sign "-" use 4 characters, so two zeros
        // give "-002.5". Infinity and NaN are padded with blanks before the sign instead, as in "
        // -inf".
        if (used < static_cast<std::size_t>(width)) {
            const bool finite = std::isfinite(value);
            const std::string pad(static_cast<std::size_t>(width) - used, finite ? '0' : ' ');
            return finite ? sign + pad + text : pad + sign + text;
        }
    }
    return sign + text;
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool ScanDouble(std::string_view text, std::size_t pos, double& value, std::size_t& end)
{
    value = 0.0;
    end = pos;
    std::size_t i = pos;
    bool negative = false;
    // The sign is taken here because std::from_chars does not accept '+', and the hexadecimal
    // prefix must come right after the sign.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only digits or a point may start the number: this keeps "inf" and "nan" out.
    if (i >= text.size())
        return false;
    // ".5" may start a number, but a lone '.' or a sign alone may not.
    if (!IsDigit(text[i]) && !(text[i] == '.' && i + 1 < text.size() && IsDigit(text[i + 1])))
        return false;
    double v = 0.0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    auto format = std::chars_format::general;
    // The C conversion also reads the hexadecimal form "0x1.8p3".
    if (text[i] == '0' && i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')
        && (std::isxdigit(static_cast<unsigned char>(text[i + 2]))
            || (text[i + 2] == '.' && i + 3 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 3]))))) {
        // The "0x" is skipped because the hex format of std::from_chars reads digits without a
        // prefix: "-0x1.8p1" reads 1.8 hex times 2, that is 3, then becomes -3.
        first += 2;
        format = std::chars_format::hex;
    }
    auto r = std::from_chars(first, last, v, format);
    if (r.ec == std::errc::invalid_argument)
        return false;
    // On a range error std::from_chars leaves v unchanged but still sets ptr past the digits. A
    // '-' after the exponent marks underflow, so "1e-400" gives 0 and "1e999" is refused.
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero, as the C conversion gives; overflow is no number.
        const std::string_view used(first, static_cast<std::size_t>(r.ptr - first));
        const auto e = used.find_first_of(format == std::chars_format::hex ? "pP" : "eE");
        if (e == std::string_view::npos || e + 1 >= used.size() || used[e + 1] != '-')
            return false;
        v = 0.0;
    }
    if (!std::isfinite(v))
        return false;
    value = negative ? -v : v;
    // end is measured from the start of text, not from first, so it stays correct after a sign or
    // "0x" is skipped.
    end = static_cast<std::size_t>(r.ptr - text.data());
    return true;
}

std::string_view TrimBlanks(std::string_view text)
{
    // Works from both ends at once; a text of blanks alone gives an empty view.
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

} // namespace Metier_UserInterface_Text
