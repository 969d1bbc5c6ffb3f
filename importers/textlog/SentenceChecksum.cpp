/*
 * XORs the line's bytes from index 1, skipping the first character whatever it is, until a '*' or
 * the end.
 */
#include "importers/textlog/SentenceChecksum.h"

namespace Importers_Text
{

std::uint8_t SentenceChecksum(std::string_view line)
{
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i < line.size() && line[i] != '*'; ++i)
        sum ^= static_cast<std::uint8_t>(line[i]);
    return sum;
}

}  // namespace Importers_Text
