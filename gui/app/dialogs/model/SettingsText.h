#pragma once

#include <cstddef>
#include <string>

// Characters of the settings dialog's texts: separators are single characters that the
// adaptors hold as one UTF-16 unit and the texts as UTF-8.
namespace Application_Velmar_Settings {

// Number of characters (code points) of a UTF-8 text.
std::size_t CharacterCount(const std::string& text);
// The first character of a text as its own text; empty for an empty text.
std::string FirstCharacter(const std::string& text);
// The first character as an adaptor holds it; `fallback` for an empty text or a character
// beyond one UTF-16 unit.
char16_t FirstChar16(const std::string& text, char16_t fallback);
// An adaptor's character as text; empty for the character 0.
std::string TextOfChar16(char16_t c);

} // namespace Application_Velmar_Settings
