/*
 * Parses whole strings into double, int32 and uint32 values, allowing only spaces or tabs around
 * the number and one optional sign. Each parser reads the blanks and sign with ReadSign, converts
 * with std::from_chars (which ignores the locale) and stores a value even when it then fails. The
 * answer is decided last: a zero result needs a leading '0', at least one character must be
 * converted, and only blanks may follow. The integer parsers saturate on overflow instead of
 * failing, while the double parser rejects overflow and underflow.
 */
#include "common/types/NumberParsers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Only space and tab count; a newline makes the parse fail.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    return pos;
}

// True when only blanks follow pos.
bool OnlyBlanksFrom(std::string_view text, std::size_t pos) {
    return SkipBlanks(text, pos) == text.size();
}

// Leading blanks skipped, optional sign read. Returns the position of the lead character.
std::size_t ReadSign(std::string_view text, bool& negative) {
    std::size_t pos = SkipBlanks(text, 0);
    negative = false;
    // At most one sign is consumed; a second sign is left for the conversion to reject.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    return pos;
}

// Letters of either case map to 10..35, so 'f' is a digit only when the radix is above 15.
bool IsDigitIn(char c, int radix) {
    int d;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'z')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z')
        d = c - 'A' + 10;
    else
        return false;
    return d < radix;
}

// Digits of an unsigned magnitude from pos, saturated at the 64-bit maximum. Returns the
// position after the digits (pos itself when there is none).
std::size_t ReadMagnitude(std::string_view text, std::size_t pos, int radix, std::uint64_t& magnitude) {
    magnitude = 0;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    // from_chars skips no blanks and takes no sign for an unsigned type.
    auto [end, ec] = std::from_chars(first, last, magnitude, radix);
    // When out of range, end still points past all the digits, so saturation does not shorten the
    // parse.
    if (ec == std::errc::result_out_of_range)
        magnitude = std::numeric_limits<std::uint64_t>::max();
    else if (ec != std::errc())
        return pos;
    return static_cast<std::size_t>(end - text.data());
}

} // namespace

bool ParseDouble(std::string_view text, double& value) {
    bool negative;
    const std::size_t lead = ReadSign(text, negative);
    const char* first = text.data() + lead;
    const char* last = text.data() + text.size();

    double magnitude = 0.0;
    std::size_t end = lead;
    bool rangeError = false;
    // Only a digit or a point may start the number: this rejects a second sign and the
    // "inf"/"nan" words before they reach the conversion.
    const bool startsNumber = first < last && ((*first >= '0' && *first <= '9') || *first == '.');
    if (startsNumber) {
        std::from_chars_result r{first, std::errc()};
        // Needs a character after "0x"; a bare "0x" is read in decimal as 0 and then fails on the
        // x.
        const bool hex = last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X');
        if (hex) {
            // chars_format::hex expects no "0x" prefix, so conversion starts after it; "10" gives
            // 16.
            r = std::from_chars(first + 2, last, magnitude, std::chars_format::hex);
            if (r.ec == std::errc::invalid_argument) // "0x" without digits: only the 0 converts
                r = std::from_chars(first, first + 1, magnitude);
        } else {
            r = std::from_chars(first, last, magnitude);
        }
        if (r.ec == std::errc::result_out_of_range) {
            rangeError = true;
            // Overflow gives infinity; underflow gives zero.
            const char* p = first;
            auto isExponent = [hex](char c) {
                return hex ? (c == 'p' || c == 'P') : (c == 'e' || c == 'E');
            };
            // Finds the exponent marker; a '-' right after it means underflow rather than
            // overflow.
            while (p < r.ptr && !isExponent(*p))
                ++p;
            const bool negativeExponent = p + 1 < r.ptr && p[1] == '-';
            magnitude = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
        }
        // For any other error end stays at lead, which counts as no digits.
        if (r.ec == std::errc() || r.ec == std::errc::result_out_of_range)
            end = static_cast<std::size_t>(r.ptr - text.data());
    }
    // The sign is applied after conversion, so "-0" gives -0.0, which compares equal to 0.
    value = negative ? -magnitude : magnitude;

    // Rejects "", " " and "+", and also ".0" and underflow to 0, since none of them starts with
    // '0'.
    if (value == 0.0 && !(lead < text.size() && text[lead] == '0'))
        return false;
    if (end == lead || rangeError || !std::isfinite(value))
        return false;
    return OnlyBlanksFrom(text, end);
}

bool ParseLong(std::string_view text, std::int32_t& value) {
    bool negative;
    const std::size_t lead = ReadSign(text, negative);
    std::uint64_t magnitude = 0;
    const std::size_t end = ReadMagnitude(text, lead, 10, magnitude);

    constexpr std::uint64_t maxPositive = std::numeric_limits<std::int32_t>::max();
    // For example, "-2147483648" has magnitude 2147483648, above the maximum, and gives the
    // minimum exactly.
    if (negative)
        value = magnitude > maxPositive ? std::numeric_limits<std::int32_t>::min()
                                        : -static_cast<std::int32_t>(magnitude);
    else
        value = magnitude > maxPositive ? std::numeric_limits<std::int32_t>::max()
                                        : static_cast<std::int32_t>(magnitude);

    // A zero result also passes when the lead is '0', as in "-0" or "007".
    if (value == 0 && !(lead < text.size() && text[lead] == '0'))
        return false;
    if (end == lead)
        return false;
    return OnlyBlanksFrom(text, end);
}

bool ParseUnsignedLong(std::string_view text, std::uint32_t& value, int radix) {
    // Set first, so a rejected radix leaves 0.
    value = 0;
    if (radix < 2 || radix > 36)
        return false;
    bool negative;
    const std::size_t lead = ReadSign(text, negative);
    std::size_t digits = lead;
    // "0x" is skipped only when a hex digit follows, so "0x" alone reads the 0 and fails on the x.
    if (radix == 16 && digits + 2 < text.size() && text[digits] == '0' &&
        (text[digits + 1] == 'x' || text[digits + 1] == 'X') && IsDigitIn(text[digits + 2], 16))
        digits += 2;
    std::uint64_t magnitude = 0;
    const std::size_t end = ReadMagnitude(text, digits, radix, magnitude);

    constexpr std::uint64_t max32 = std::numeric_limits<std::uint32_t>::max();
    // Saturation is checked before the sign; a negative value in range wraps modulo 2^32, so "-1"
    // gives 4294967295.
    if (magnitude > max32)
        value = static_cast<std::uint32_t>(max32);
    else
        value = negative ? static_cast<std::uint32_t>(0u - static_cast<std::uint32_t>(magnitude))
                         : static_cast<std::uint32_t>(magnitude);

    if (value == 0 && !(lead < text.size() && text[lead] == '0'))
        return false;
    // Compared with digits, not lead, so a skipped "0x" alone would not count as a number.
    if (end == digits)
        return false;
    return OnlyBlanksFrom(text, end);
}
