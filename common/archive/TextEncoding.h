#pragma once

#include <string>
#include <string_view>

namespace Persistance {

// UTF-8 text as UTF-16 code units; invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 code units as UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// 8-bit text of the Windows Western code page (1252) as UTF-8.
std::string Cp1252ToUtf8(std::string_view text);

} // namespace Persistance
