#pragma once

#include <cstdint>
#include <string_view>

namespace Importers_Text
{

// Exclusive-or of the bytes after the leading '$' up to the first '*' (or the end of the line).
std::uint8_t SentenceChecksum(std::string_view line);

}  // namespace Importers_Text
