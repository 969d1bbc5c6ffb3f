/*
 * Converts between the settings dialog's UTF-8 texts and the single UTF-16 units that adaptors
 * keep for separators, all through the shared UTF-8 decoder.
 */
#include "gui/app/dialogs/model/SettingsText.h"

#include "adaptors/text/Utf8.h"

namespace Application_Velmar_Settings {

using Metier_UserInterface_Text::DecodeUtf8;
using Metier_UserInterface_Text::DecodeUtf8All;

std::size_t CharacterCount(const std::string& text)
{
    return DecodeUtf8All(text).size();
}

std::string FirstCharacter(const std::string& text)
{
    if (text.empty())
        return {};
    std::size_t end = 0;
    // DecodeUtf8 moves `end` past the first code point, so the substring keeps its whole
    // multi-byte sequence.
    DecodeUtf8(text, end);
    return text.substr(0, end);
}

char16_t FirstChar16(const std::string& text, char16_t fallback)
{
    if (text.empty())
        return fallback;
    std::size_t pos = 0;
    const char32_t c = DecodeUtf8(text, pos);
    // A code point above 0xFFFF needs a surrogate pair, which one char16_t cannot hold.
    return c <= 0xFFFF ? static_cast<char16_t>(c) : fallback;
}

std::string TextOfChar16(char16_t c)
{
    if (c == 0)
        return {};
    return Metier_UserInterface_Text::Utf8Of(c);
}

} // namespace Application_Velmar_Settings
