/*
 * Reads one configuration entry from the bound document on every call and converts it. Bind
 * creates a missing entry with the default text; the typed getters trim the text, and when it
 * cannot be taken they report through the file and return the default text's value instead.
 */
#include "common/config/XmlConfigValue.h"

#include "common/config/XmlConfigFile.h"
#include "common/config/XmlConfigSection.h"
#include "common/types/NumberParsers.h"
#include "common/types/TextCompare.h"

#include <array>
#include <string_view>

namespace Application {

namespace {

constexpr std::array<std::string_view, 4> kTrueWords = {"true", "yes", "vrai", "oui"};
constexpr std::array<std::string_view, 4> kFalseWords = {"false", "no", "faux", "non"};

bool IsOneOf(std::string_view text, const std::array<std::string_view, 4>& words)
{
    for (const auto word : words) {
        if (EqualsIgnoringAsciiCase(text, word))
            return true;
    }
    return false;
}

std::string_view TrimSpace(std::string_view text)
{
    constexpr std::string_view kSpace = " \t\n\r\v\f";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    // Example: "  12\n" gives first 2 and last 3, so the substring is "12"; text of spaces only
    // gives an empty view.
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Text content of an element and all its descendants, in document order.
void AppendText(pugi::xml_node node, std::string& text)
{
    // Comments and processing instructions are skipped while nested elements add their text, so
    // <rate>1<b>0</b></rate> reads "10".
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
        else if (child.type() == pugi::node_element)
            AppendText(child, text);
    }
}

} // namespace

CXmlConfigValue::CXmlConfigValue(const std::string& name, CXmlConfigSection& section, bool attribute,
                                 const std::string& defaultText)
    : m_defaultText(defaultText), m_name(name), m_section(section), m_attribute(attribute)
{
    Bind();
}

CXmlConfigValue::~CXmlConfigValue() = default;

void CXmlConfigValue::Bind()
{
    pugi::xml_node section = m_section.GetElement();
    if (m_attribute) {
        // An attribute has no node of its own; reads go through the section's element each time,
        // so m_element is cleared.
        m_element = pugi::xml_node();
        if (!section.attribute(m_name.c_str()))
            section.append_attribute(m_name.c_str()) = m_defaultText.c_str();
        return;
    }
    m_element = section.child(m_name.c_str());
    if (!m_element) {
        m_element = section.append_child(m_name.c_str());
        // An empty default creates an empty element rather than an empty text node.
        if (!m_defaultText.empty())
            m_element.append_child(pugi::node_pcdata).set_value(m_defaultText.c_str());
    }
}

std::string CXmlConfigValue::ReadText() const
{
    if (m_attribute)
        return m_section.GetElement().attribute(m_name.c_str()).value();
    std::string text;
    AppendText(m_element, text);
    return text;
}

std::string CXmlConfigValue::GetPath() const
{
    // Example: attribute rate in section engine gives "engine/@rate"; each enclosing section adds
    // its name in front.
    std::string path = m_attribute ? "@" + m_name : m_name;
    for (const CXmlConfigSection* section = &m_section; section != nullptr; section = section->GetParent())
        path = section->GetName() + "/" + path;
    return path;
}

std::string CXmlConfigValue::ReadTrimmedText() const
{
    return std::string(TrimSpace(ReadText()));
}

void CXmlConfigValue::ReportUnreadable(const std::string& text, const char* expected) const
{
    // The comparison is on the untrimmed text; a text equal to the default would fall back to
    // itself, so it is not reported.
    if (text == m_defaultText)
        return;
    const std::string path = GetPath();
    m_section.GetFile().ReportUnreadableValue(path, text,
                                              "Configuration value " + path + " \"" + std::string(TrimSpace(text)) +
                                                  "\" is not " + expected + "; its default \"" + m_defaultText +
                                                  "\" is used");
}

std::int32_t CXmlConfigValue::GetLong() const
{
    const std::string text = ReadText();
    std::int32_t value = 0;
    // ParseLong gets the trimmed view, so white space around the number never causes a fallback.
    if (ParseLong(TrimSpace(text), value))
        return value;
    ReportUnreadable(text, "a whole number");
    // Reset so that, if the default text does not parse either, 0 is returned whatever the failed
    // call left in value.
    value = 0;
    ParseLong(m_defaultText, value);
    return value;
}

double CXmlConfigValue::GetDouble() const
{
    const std::string text = ReadText();
    double value = 0.0;
    if (ParseDouble(TrimSpace(text), value))
        return value;
    ReportUnreadable(text, "a number");
    // As in GetLong: 0.0 when the default text is no number either.
    value = 0.0;
    ParseDouble(m_defaultText, value);
    return value;
}

bool CXmlConfigValue::GetBool() const
{
    const std::string text = ReadText();
    const std::string_view word = TrimSpace(text);
    if (IsOneOf(word, kTrueWords))
        return true;
    if (IsOneOf(word, kFalseWords))
        return false;
    ReportUnreadable(text, "true or false");
    // A default that is no true word gives false, so an empty default reads as false.
    return IsOneOf(m_defaultText, kTrueWords);
}

} // namespace Application
