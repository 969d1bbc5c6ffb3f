/*
 * Turns outside text and numbers into pieces of KML. Strings are first reduced to valid UTF-8
 * holding only XML characters. They are then either escaped for element and attribute text or
 * split for CDATA. Coordinates and numbers are formatted with to_chars, and UTC times are built
 * from ticks. Configured icon content is parsed as an XML fragment so that only an href survives,
 * and colours are checked as eight hexadecimal digits.
 */
#include "exporters/Velin2Kml/KmlText.h"

#include <pugixml.hpp>

#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace Application_Velin2Kml
{
using Outils_Temps::CDateTime;

const char* const kShadedDotUrl = "https://maps.google.com/mapfiles/kml/shapes/shaded_dot.png";

namespace
{
// Ten million ticks per second make a tick 100 ns, and a day is 864,000,000,000 ticks.
constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kTicksPerDay = 86400 * kTicksPerSecond;

// Decodes one UTF-8 sequence at text[i]; false for an invalid one (i then moves by one).
bool NextCodePoint(std::string_view text, std::size_t& i, char32_t& c)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80)
    {
        c = b0;
        ++i;
        return true;
    }
    int length = 0;
    char32_t min = 0;
    // The lead byte sets the length: 110xxxxx means two bytes, 1110xxxx three, and 11110xxx four.
    // A continuation byte or a byte of 0xF8 and above is no valid lead.
    if ((b0 & 0xE0) == 0xC0)
    {
        length = 2;
        c = b0 & 0x1F;
        min = 0x80;
    }
    else if ((b0 & 0xF0) == 0xE0)
    {
        length = 3;
        c = b0 & 0x0F;
        min = 0x800;
    }
    else if ((b0 & 0xF8) == 0xF0)
    {
        length = 4;
        c = b0 & 0x07;
        min = 0x10000;
    }
    else
    {
        ++i;
        return false;
    }
    // A sequence cut off by the end of the text is invalid. Only the lead byte is skipped, so the
    // bytes after it are decoded again on their own.
    if (i + static_cast<std::size_t>(length) > text.size())
    {
        ++i;
        return false;
    }
    for (int k = 1; k < length; ++k)
    {
        const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80)
        {
            ++i;
            return false;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and surrogates; for example, C0 80 decodes to
    // 0, which is below the 0x80 minimum.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    {
        ++i;
        return false;
    }
    i += static_cast<std::size_t>(length);
    return true;
}

bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Valid UTF-8 of XML characters only.
std::string CleanText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        const std::size_t start = i;
        char32_t c = 0;
        // Each byte that starts no valid sequence becomes one U+FFFD. Valid characters that XML
        // forbids, such as controls other than tab, LF and CR, are dropped.
        if (!NextCodePoint(text, i, c))
            out += "\xEF\xBF\xBD";
        else if (IsXmlChar(c))
            out.append(text.substr(start, i - start));
    }
    return out;
}

std::string Fixed(double value, int precision)
{
    // 400 characters hold any finite double in fixed notation with nine decimals, since the
    // largest double has 309 integer digits.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                      precision);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer.data(), result.ptr);
}
}  // namespace

std::string KmlEscape(std::string_view text)
{
    const std::string clean = CleanText(text);
    std::string out;
    out.reserve(clean.size());
    for (char c : clean)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string KmlCdata(std::string_view text)
{
    std::string clean = CleanText(text);
    std::string out;
    for (std::size_t at = 0;;)
    {
        const std::size_t end = clean.find("]]>", at);
        if (end == std::string::npos)
        {
            out.append(clean, at, std::string::npos);
            return out;
        }
        out.append(clean, at, end - at);
        // A "]]>" is split across two CDATA sections: "a]]>b" becomes "a]]]]><![CDATA[>b", which
        // reads back as the original text.
        out += "]]]]><![CDATA[>";
        at = end + 3;
    }
}

std::string FormatCoordinates(double longitude, double latitude, float altitude)
{
    // Longitude and latitude get nine decimals and altitude three, joined by commas without
    // spaces; for example, (2.5, 48, 35.25) gives "2.500000000,48.000000000,35.250".
    return Fixed(longitude, 9) + ',' + Fixed(latitude, 9) + ',' + Fixed(static_cast<double>(altitude), 3);
}

std::string FormatShortNumber(double value)
{
    std::array<char, 64> buffer{};
    // Six significant digits in the shortest form: 0.2 gives "0.2" and 1.0 gives "1".
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer.data(), result.ptr);
}

int HourOf(const CDateTime& date)
{
    if (!date.IsValid())
        return -1;
    // Ticks modulo a day give the time of day; for example, two days and 13 h 45 min of ticks give
    // 13. An invalid date gives -1.
    return static_cast<int>(date.GetTicks() % kTicksPerDay / (3600 * kTicksPerSecond));
}

int MinuteOf(const CDateTime& date)
{
    if (!date.IsValid())
        return -1;
    return static_cast<int>(date.GetTicks() % (3600 * kTicksPerSecond) / (60 * kTicksPerSecond));
}

std::string FormatUtcTime(const CDateTime& utc)
{
    const int year = utc.GetYear();
    // An invalid date or a negative year gives an empty text, which WritePlacemark takes as no
    // time stamp.
    if (!utc.IsValid() || year < 0)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, utc.GetMonth(), utc.GetDay(),
                  HourOf(utc), MinuteOf(utc), static_cast<int>(utc.GetTicks() % (60 * kTicksPerSecond) / kTicksPerSecond));
    return text;
}

std::string DefaultIconReference() { return std::string("<href>") + kShadedDotUrl + "</href>"; }

std::string IconContent(const std::string& configured)
{
    pugi::xml_document fragment;
    // parse_fragment accepts several top-level nodes or bare text, so a plain URL still parses,
    // just without any element.
    const auto parsed = fragment.load_buffer(configured.data(), configured.size(),
                                             pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
    bool hasElement = false;
    for (pugi::xml_node node = fragment.first_child(); node; node = node.next_sibling())
        hasElement = hasElement || node.type() == pugi::node_element;
    // Unparsable text, or text without any element, becomes the escaped href itself; for example,
    // "dot.png" gives "<href>dot.png</href>".
    if (!parsed || !hasElement)
        return "<href>" + KmlEscape(configured) + "</href>";
    // Other elements (or attributes) would make the document fail the KML schema.
    const pugi::xml_node href = fragment.find_node(
        [](const pugi::xml_node& node) { return node.type() == pugi::node_element && std::string_view(node.name()) == "href"; });
    // Elements without any href give the default shaded-dot icon.
    if (!href)
        return DefaultIconReference();
    return "<href>" + KmlEscape(href.text().get()) + "</href>";
}

bool IsKmlColor(std::string_view text)
{
    // Only the form is checked: exactly eight hexadecimal digits, in either case.
    if (text.size() != 8)
        return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}  // namespace Application_Velin2Kml
