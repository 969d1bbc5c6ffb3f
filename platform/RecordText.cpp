/*
 * Turns bytes into lowercase hex text and back, two digits per byte. HexWord and FromHexWord wrap
 * that so "-" stands for no bytes; FromHexWord decodes any other word through FromHexText.
 */
#include "platform/RecordText.h"

namespace platform
{

std::string HexText(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes)
    {
        // High nibble first, so byte 167 gives 167>>4 = 10 → 'a', then 167&15 = 7 → '7'.
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

bool FromHexText(const std::string& text, std::string& bytes)
{
    bytes.clear();
    if (text.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); i += 2)
    {
        unsigned value = 0;
        // The end check refuses a pair such as "a-", whose parse stops after one digit.
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (error != std::errc() || end != text.data() + i + 2)
            return false;
        bytes += static_cast<char>(value);
    }
    return true;
}

std::string HexWord(const std::string& bytes)
{
    return bytes.empty() ? "-" : HexText(bytes);
}

bool FromHexWord(const std::string& word, std::string& bytes)
{
    if (word == "-")
    {
        bytes.clear();
        return true;
    }
    // An empty word decodes to no bytes and is therefore refused; only "-" means empty.
    return FromHexText(word, bytes) && !bytes.empty();
}

}  // namespace platform
