/*
 * Adds disk saving and typed accessors to the XML configuration classes. Every setter turns its
 * value into text and passes it through SetString to Store, which edits the pugixml node behind
 * the value in place. The getters read the stored text back through the value's own ReadText,
 * GetLong or GetDouble, and GetChar and GetColor fall back to the value's default text when the
 * stored text does not fit. Save writes a copy of the whole document, so values set before the
 * call reach the file and the tree in memory keeps its own declaration.
 */
#include "adaptors/config/XmlConfigAdditions.h"

#include "platform/FileContents.h"

#include "adaptors/text/NumberText.h"
#include "adaptors/text/Utf8.h"
#include "common/config/XmlConfigSection.h"
#include "common/types/NumberParsers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>


namespace Application {

namespace {

// Writes text into the attribute of the section element that has the value's name, creating it
// when absent, or else into the child element of that name; the section element comes from the
// value itself.
void Store(CXmlConfigValue& value, const std::string& text)
{
    pugi::xml_node section = value.GetSection().GetElement();
    if (value.IsAttribute()) {
        pugi::xml_attribute attribute = section.attribute(value.GetName().c_str());
        if (!attribute)
            attribute = section.append_attribute(value.GetName().c_str());
        attribute.set_value(text.c_str());
        return;
    }
    // The value's element is the first child of its name, as binding finds it.
    pugi::xml_node element = section.child(value.GetName().c_str());
    if (!element)
        element = section.append_child(value.GetName().c_str());
    // Every child of the element goes, including nested elements and comments, so the element ends
    // with at most one text node; an empty text leaves an element with no children.
    while (element.first_child())
        element.remove_child(element.first_child());
    if (!text.empty())
        element.append_child(pugi::node_pcdata).set_value(text.c_str());
}

} // namespace

bool Save(const CXmlConfigFile& file, const std::string& path)
{
    pugi::xml_document copy;
    // The declaration is edited on a copy, so saving never alters the document the values point
    // into.
    copy.reset(file.GetDocument());
    pugi::xml_node declaration = copy.first_child();
    if (declaration.type() != pugi::node_declaration)
        declaration = copy.prepend_child(pugi::node_declaration);
    // The old attributes are removed and the three re-added, so the declaration holds each exactly
    // once, in this order, whatever it held before.
    for (const char* name : {"version", "encoding", "standalone"})
        declaration.remove_attribute(name);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";

    std::ostringstream out;
    copy.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
    std::string error;
    // The platform call's error text is dropped; callers learn only the boolean.
    return platform::ReplaceFileContents(path, out.str(), error);
}

std::string GetString(const CXmlConfigValue& value) { return value.ReadText(); }
std::string GetText(const CXmlConfigValue& value) { return value.ReadText(); }

CXmlConfigValue& SetString(CXmlConfigValue& value, const std::string& text)
{
    Store(value, text);
    return value;
}

CXmlConfigValue& SetText(CXmlConfigValue& value, const std::string& text) { return SetString(value, text); }

std::int32_t GetInt(const CXmlConfigValue& value) { return value.GetLong(); }

CXmlConfigValue& SetInt(CXmlConfigValue& value, std::int32_t number) { return SetString(value, std::to_string(number)); }

CXmlConfigValue& SetUInt(CXmlConfigValue& value, std::uint32_t number) { return SetString(value, std::to_string(number)); }

CXmlConfigValue& SetBool(CXmlConfigValue& value, bool flag) { return SetString(value, flag ? "true" : "false"); }

char32_t GetChar(const CXmlConfigValue& value)
{
    // Decoding to code points lets a multi-byte UTF-8 character count as the single character.
    const std::u32string text = Metier_UserInterface_Text::DecodeUtf8All(value.ReadText());
    if (text.size() == 1)
        return text[0];
    const std::u32string fallback = Metier_UserInterface_Text::DecodeUtf8All(value.GetDefaultText());
    if (!fallback.empty())
        return fallback[0];
    return U'?';
}

CXmlConfigValue& SetChar(CXmlConfigValue& value, char32_t c)
{
    return SetString(value, Metier_UserInterface_Text::Utf8Of(c));
}

CXmlConfigValue& SetDouble(CXmlConfigValue& value, double number)
{
    std::string text = Metier_UserInterface_Text::FormatFixed(number, 6);
    double back = 0.0;
    // A non-finite number keeps the fixed text as it is. A finite one whose six decimals do not
    // read back equal, such as 1.0/3 giving "0.333333", switches to the shortest round-trip text
    // "0.3333333333333333"; 64 bytes exceed the longest such text for a double.
    if (std::isfinite(number) && !(ParseDouble(text, back) && back == number)) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, number);
        text.assign(buf, r.ptr);
    }
    return SetString(value, text);
}

float GetFloat(const CXmlConfigValue& value)
{
    const double number = value.GetDouble();
    // Beyond the float range the narrowing saturates to an infinity.
    if (std::fabs(number) > std::numeric_limits<float>::max())
        return number > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(number);
}

std::uint32_t GetColor(const CXmlConfigValue& value)
{
    std::uint32_t color = 0;
    // The trimmed text is parsed in base 16. On failure the untrimmed text is reported, and the
    // default text is parsed into a freshly zeroed colour instead.
    if (ParseUnsignedLong(value.ReadTrimmedText(), color, 16))
        return color;
    value.ReportUnreadable(value.ReadText(), "a hexadecimal colour");
    color = 0;
    ParseUnsignedLong(value.GetDefaultText(), color, 16);
    return color;
}

} // namespace Application
