#pragma once

#include "common/config/XmlConfigValue.h"

#include <span>
#include <string>

namespace Application_Velmar_Configuration {

// A setting written as one word of a fixed list, read as the word's code (its index).
class CXmlConfigWordValue : public Application::CXmlConfigValue {
public:
    CXmlConfigWordValue(const std::string& name, Application::CXmlConfigSection& section, bool attribute,
                        const std::string& defaultText, std::span<const char* const> words);

    // The code of the text's word (case ignored); else the code of the default text's word;
    // else 0.
    int GetCode() const;
    // Stores the word of `code`; a code with no word stores the word of code 0.
    void SetCode(int code);

    std::span<const char* const> GetWords() const { return m_words; }

private:
    std::span<const char* const> m_words;
};

#define VLM_CONFIG_WORD_VALUE(cls)                                                                 \
    class cls : public CXmlConfigWordValue {                                                       \
    public:                                                                                        \
        static const char* const kWords[];                                                         \
        cls(const std::string& name, Application::CXmlConfigSection& section, bool attribute,      \
            const std::string& defaultText);                                                       \
    };

// "openLast" 0, "newEmpty" 1, "newWizard" 2.
VLM_CONFIG_WORD_VALUE(CXmlConfigValuestartMode)
// "standard" 0, "blue" 1, "black" 2, "silver" 3.
VLM_CONFIG_WORD_VALUE(CXmlConfigValueappearance)
// "meanSeaLevel" 0, "ellipsoid" 1.
VLM_CONFIG_WORD_VALUE(CXmlConfigValuegpsAltitudeMode)
// "elapsedTime" 0, "utcTime" 1.
VLM_CONFIG_WORD_VALUE(CXmlConfigValuemode)
// "dayMonthYear" 0, "monthDayYear" 1, "yearMonthDay" 2, "unixTime" 3.
VLM_CONFIG_WORD_VALUE(CXmlConfigValuedateNotation)
// "dayHourMinuteSecond" 0, "totalElapsedTime" 1.
VLM_CONFIG_WORD_VALUE(CXmlConfigValuespanNotation)
// "degrees" 0, "degreesMinutes" 1, "degreesMinutesSeconds" 2, "nmea" 3.
VLM_CONFIG_WORD_VALUE(CXmlConfigValuenotation)

#undef VLM_CONFIG_WORD_VALUE

} // namespace Application_Velmar_Configuration
