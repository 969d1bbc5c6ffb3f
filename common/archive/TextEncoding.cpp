/*
 * Converts text between UTF-8, UTF-16 and code page 1252; each decoder replaces what it cannot
 * read with U+FFFD and carries on, so no conversion fails. AppendUtf8 is the shared encoder that
 * turns a code point into UTF-8 bytes.
 */
#include "common/archive/TextEncoding.h"

#include <cstdint>

namespace Persistance {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Writes one code point as 1 to 4 bytes chosen by range; for example U+00E9 is below 0x800 and
// gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Code points of 0x80-0x9F in code page 1252; the five unassigned bytes map to themselves.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // UTF-16 never needs more code units than the input has bytes: a 4-byte sequence yields only 2
    // units.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<std::uint8_t>(text[i]);
        char32_t c = kReplacement;
        std::size_t len = 1;
        if (b0 < 0x80) {
            c = b0;
        } else {
            std::size_t need = 0;
            char32_t min = 0;
            // The lead byte's bit pattern fixes the number of continuation bytes and the smallest
            // code point that length may carry; a stray continuation byte or a byte of 0xF8 and
            // above leaves need at zero and so fails.
            if ((b0 & 0xE0) == 0xC0) {
                need = 1;
                c = b0 & 0x1F;
                min = 0x80;
            } else if ((b0 & 0xF0) == 0xE0) {
                need = 2;
                c = b0 & 0x0F;
                min = 0x800;
            } else if ((b0 & 0xF8) == 0xF0) {
                need = 3;
                c = b0 & 0x07;
                min = 0x10000;
            }
            bool ok = need > 0;
            for (std::size_t k = 1; ok && k <= need; ++k) {
                // A sequence cut off by the end of the text is invalid.
                if (i + k >= text.size()) {
                    ok = false;
                    break;
                }
                const auto b = static_cast<std::uint8_t>(text[i + k]);
                if ((b & 0xC0) != 0x80)
                    ok = false;
                else
                    c = (c << 6) | (b & 0x3F);
            }
            // Rejects overlong forms (C0 80 decodes to 0, below min 0x80), values above U+10FFFF
            // and surrogate code points.
            if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
                ok = false;
            // On failure only the lead byte is consumed, so the bytes after it are decoded afresh.
            if (ok)
                len = need + 1;
            else
                c = kReplacement;
        }
        i += len;
        // Example: U+1F600 minus 0x10000 is 0xF600, which gives the pair 0xD83D, 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate is combined only with an immediately following low one; otherwise
        // either half alone falls to the replacement below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto b = static_cast<std::uint8_t>(ch);
        // Only 0x80-0x9F go through the table, indexed by byte minus 0x80; every other byte is its
        // own code point.
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char32_t(b));
    }
    return out;
}

} // namespace Persistance
