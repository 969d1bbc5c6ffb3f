#pragma once

#include <charconv>
#include <string>

namespace platform
{

// The words of the small text records written beside files: bytes in lowercase hex, numbers in
// decimal, the same in every locale.

std::string HexText(const std::string& bytes);
// False unless `text` is pairs of hex digits.
bool FromHexText(const std::string& text, std::string& bytes);

// The same, "-" standing for no bytes.
std::string HexWord(const std::string& bytes);
bool FromHexWord(const std::string& word, std::string& bytes);

// The whole of `text`, one decimal number.
template <typename Number>
bool ParseDecimal(const std::string& text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace platform
