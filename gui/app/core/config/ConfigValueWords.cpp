/*
 * Implements settings that are stored as one word of a fixed list and read back as that word's
 * index. The macro gives each concrete setting class its own word array and passes it as a span to
 * the shared base. The base does the case-insensitive lookup, the fallback to the default text,
 * and the writing of a word for a code.
 */
#include "gui/app/core/config/ConfigValueWords.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "common/types/TextCompare.h"

#include <string_view>

namespace Application_Velmar_Configuration {

namespace {

// Linear search: the first word equal to the text, ignoring ASCII case, wins, and -1 means no word
// matches.
int FindWord(std::span<const char* const> words, const std::string& text)
{
    for (std::size_t code = 0; code < words.size(); ++code) {
        if (EqualsIgnoringAsciiCase(text, words[code]))
            return static_cast<int>(code);
    }
    return -1;
}

} // namespace

CXmlConfigWordValue::CXmlConfigWordValue(const std::string& name, Application::CXmlConfigSection& section,
                                         bool attribute, const std::string& defaultText,
                                         std::span<const char* const> words)
    : CXmlConfigValue(name, section, attribute, defaultText), m_words(words)
{
}

int CXmlConfigWordValue::GetCode() const
{
    // Example with appearance: "BLUE" gives 1. "green" falls back to the default text's word, and
    // to 0 if the default matches nothing either.
    int code = FindWord(m_words, ReadText());
    if (code < 0)
        code = FindWord(m_words, GetDefaultText());
    return code < 0 ? 0 : code;
}

void CXmlConfigWordValue::SetCode(int code)
{
    // A code outside the list stores word 0, so every list needs at least one word. Each list
    // below has two or more.
    if (code < 0 || static_cast<std::size_t>(code) >= m_words.size())
        code = 0;
    Application::SetString(*this, m_words[static_cast<std::size_t>(code)]);
}

#define VLM_CONFIG_WORD_VALUE_IMPL(cls, ...)                                                       \
    const char* const cls::kWords[] = {__VA_ARGS__};                                               \
    cls::cls(const std::string& name, Application::CXmlConfigSection& section, bool attribute,     \
             const std::string& defaultText)                                                       \
        : CXmlConfigWordValue(name, section, attribute, defaultText, kWords)                      \
    {                                                                                              \
    }

VLM_CONFIG_WORD_VALUE_IMPL(CXmlConfigValuestartMode, "openLast", "newEmpty", "newWizard")
VLM_CONFIG_WORD_VALUE_IMPL(CXmlConfigValueappearance, "standard", "blue", "black", "silver")
VLM_CONFIG_WORD_VALUE_IMPL(CXmlConfigValuegpsAltitudeMode, "meanSeaLevel", "ellipsoid")
VLM_CONFIG_WORD_VALUE_IMPL(CXmlConfigValuemode, "elapsedTime", "utcTime")
VLM_CONFIG_WORD_VALUE_IMPL(CXmlConfigValuedateNotation, "dayMonthYear", "monthDayYear", "yearMonthDay", "unixTime")
VLM_CONFIG_WORD_VALUE_IMPL(CXmlConfigValuespanNotation, "dayHourMinuteSecond", "totalElapsedTime")
VLM_CONFIG_WORD_VALUE_IMPL(CXmlConfigValuenotation, "degrees", "degreesMinutes", "degreesMinutesSeconds", "nmea")

#undef VLM_CONFIG_WORD_VALUE_IMPL

} // namespace Application_Velmar_Configuration
