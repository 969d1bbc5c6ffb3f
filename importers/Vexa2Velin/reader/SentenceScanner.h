#pragma once

#include <cstdint>
#include <string_view>

namespace Persistance
{

// Reads the items of a sentence in the manner of a scanf pattern, independent of the locale:
// conversions skip leading white space, literals must match exactly, Blanks() skips any run.
class CSentenceScanner
{
public:
    explicit CSentenceScanner(std::string_view text) : m_text(text) {}

    void Blanks();
    bool Literal(char c);
    // Up to `width` characters other than white space (at least one).
    bool Word(std::size_t width, std::string_view& word);
    // Decimal integer of at most `width` characters (sign included); `digits` counts the digits.
    bool Integer(int& value, std::size_t width = 0, int* digits = nullptr);
    // Decimal number.
    bool Number(double& value);
    // One character, white space included.
    bool Character(char& c);
    // Text up to the next `stop` character (may be empty).
    bool Until(char stop, std::string_view& text);
    // Exactly two hexadecimal digits, then the end of the text or white space only.
    bool FinalHexByte(int& value);

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

}  // namespace Persistance
