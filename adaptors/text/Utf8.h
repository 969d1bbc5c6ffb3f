#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Metier_UserInterface_Text {

// Appends one code point as UTF-8; surrogates and values past U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t c);

// One character as its UTF-8 text.
std::string Utf8Of(char32_t c);

// Decodes the code point at pos and moves pos past it. A malformed sequence yields U+FFFD
// and advances by one byte, so scanning always ends.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

// Whole text as code points, with the byte offset of each (offsets has one more entry: the size).
std::u32string DecodeUtf8All(std::string_view text, std::vector<std::size_t>* offsets = nullptr);

std::string EncodeUtf8(std::u32string_view text);

} // namespace Metier_UserInterface_Text
