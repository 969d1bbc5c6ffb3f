/*
 * Converts between code points and UTF-8. AppendUtf8 writes one to four bytes per code point and
 * DecodeUtf8 reads one checked sequence. DecodeUtf8All and EncodeUtf8 loop over these for whole
 * texts, and the optional offsets map each decoded character back to its first byte in the source.
 */
#include "adaptors/text/Utf8.h"

namespace Metier_UserInterface_Text {

void AppendUtf8(std::string& out, char32_t c)
{
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = 0xFFFD;
    // The lead byte carries the top bits and each continuation byte six more: U+00B7 becomes 0xC2
    // 0xB7.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string Utf8Of(char32_t c)
{
    std::string s;
    AppendUtf8(s, c);
    return s;
}

char32_t DecodeUtf8(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // pos must be below text.size(); the first byte is read without a check.
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t c = 0;
    char32_t min = 0;
    // Lead bytes 110xxxxx, 1110xxxx and 11110xxx start sequences of two, three and four bytes. A
    // continuation byte, or one from 0xF8 up, is malformed on its own.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1; c = b0 & 0x1F; min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2; c = b0 & 0x0F; min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3; c = b0 & 0x07; min = 0x10000;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // The last byte needed is at pos + extra, so a sequence cut off by the end of the text is
    // refused.
    if (pos + static_cast<std::size_t>(extra) >= text.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            // Only one byte is skipped, so the byte that failed is read again as a possible new
            // start.
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // min refuses overlong forms: 0xC0 0x80 decodes to 0, below 0x80, and gives U+FFFD.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += extra + 1;
    return c;
}

std::u32string DecodeUtf8All(std::string_view text, std::vector<std::size_t>* offsets)
{
    std::u32string out;
    if (offsets)
        offsets->clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Each character records its starting byte, and the final entry is the size: "a·" gives 0,
        // 1, 3.
        if (offsets)
            offsets->push_back(pos);
        out.push_back(DecodeUtf8(text, pos));
    }
    if (offsets)
        offsets->push_back(text.size());
    return out;
}

std::string EncodeUtf8(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

} // namespace Metier_UserInterface_Text
