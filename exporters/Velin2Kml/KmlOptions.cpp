/*
 * Reads the KML exporters' command-line options through CConverterCommandLine. A missing or
 * malformed value prints the error line on err and gives false. Numbers are parsed with
 * std::from_chars, so they never depend on the C locale.
 */
#include "exporters/Velin2Kml/KmlOptions.h"

#include "exporters/Velin2Kml/KmlText.h"

#include <charconv>
#include <ostream>

namespace Application_Velin2Kml
{
using Application::CConverterCommandLine;

bool TakeColorOption(CConverterCommandLine& line, const char* name, std::string& color, std::ostream& err)
{
    std::string value;
    // Only a missing value is an error here; an empty value is accepted and leaves color as it
    // was.
    if (line.TakeValue(name, value) == CConverterCommandLine::EValue::missing)
    {
        err << Application::kSyntaxError << '\n' << std::flush;
        return false;
    }
    if (value.empty())
        return true;
    // Anything else than aabbggrr would make the document fail the KML schema.
    if (!IsKmlColor(value))
    {
        err << Application::kSyntaxError << '\n' << std::flush;
        return false;
    }
    color = value;
    return true;
}

bool TakeFloatOption(CConverterCommandLine& line, const char* name, float& value, const char* missingText,
                     std::ostream& err)
{
    std::string text;
    switch (line.TakeValue(name, text))
    {
    case CConverterCommandLine::EValue::missing:
        err << missingText << '\n' << std::flush;
        return false;
    case CConverterCommandLine::EValue::taken:
        // Text that holds no number gives 0 rather than an error, so such a value is still
        // accepted.
        value = TextToFloat(text);
        return true;
    case CConverterCommandLine::EValue::absent:
        break;
    }
    return true;
}

bool TakeSwitchOption(CConverterCommandLine& line, const char* name, bool& flag, std::ostream& err)
{
    if (line.TakeOnOff(name, flag))
        return true;
    err << Application::kSyntaxError << '\n' << std::flush;
    return false;
}

float TextToFloat(const std::string& text)
{
    std::size_t at = 0;
    // Skips the whitespace that isspace accepts in the C locale: the space and '\t' through '\r'.
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    // The sign is taken by hand because from_chars rejects a leading '+'; for example, "  +2.5"
    // gives 2.5 and "-x" gives 0.
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
        negative = text[at] == '-';
        ++at;
    }
    float value = 0.0f;
    const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // Text after the number is ignored; a missing or out-of-range number gives 0.
    if (result.ec != std::errc())
        return 0.0f;
    return negative ? -value : value;
}

}  // namespace Application_Velin2Kml
