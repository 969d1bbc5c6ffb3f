#pragma once

#include <cstdint>
#include <string>

#include <pugixml.hpp>

namespace Application {

class CXmlConfigSection;

// One setting of a section: the text of a child element, or an attribute of the section's
// element. Binding creates it with its default text when it is missing; an existing entry keeps
// its text. Every read looks at the current document again.
//
// Typed reads drop the white space around the text (editors put values on lines of their own)
// and fall back on the default text: a number that does not parse strictly gives the default
// text's number; a text that is no boolean word ("true", "yes", "vrai", "oui", "false", "no",
// "faux", "non", any case) gives the truth of the default text. Each fallback is reported to
// the file's problem handler.
class CXmlConfigValue {
public:
    CXmlConfigValue(const std::string& name, CXmlConfigSection& section, bool attribute,
                    const std::string& defaultText);
    virtual ~CXmlConfigValue();
    CXmlConfigValue(const CXmlConfigValue&) = delete;
    CXmlConfigValue& operator=(const CXmlConfigValue&) = delete;

    // Finds or creates the element or attribute in the section's element.
    void Bind();

    std::int32_t GetLong() const;
    bool GetBool() const;
    double GetDouble() const;

    // The current text: the element's text content, or the attribute's value.
    std::string ReadText() const;
    // The same without the white space around it, as the typed reads take it.
    std::string ReadTrimmedText() const;

    const std::string& GetName() const { return m_name; }
    const std::string& GetDefaultText() const { return m_defaultText; }
    bool IsAttribute() const { return m_attribute; }
    CXmlConfigSection& GetSection() const { return m_section; }

    // "section/child/name", "section/@name" for an attribute.
    std::string GetPath() const;
    // For typed reads that fall back on the default: tells the file's problem handler that
    // text is not what the value expects (a text equal to the default is not reported).
    void ReportUnreadable(const std::string& text, const char* expected) const;

private:
    std::string m_defaultText;
    std::string m_name;
    CXmlConfigSection& m_section;
    pugi::xml_node m_element;
    bool m_attribute;
};

} // namespace Application
