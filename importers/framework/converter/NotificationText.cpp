/*
 * Builds the fixed texts a converter sends: level words for the two notifier forms, error messages
 * that name the failing path, and progress values in fixed notation. Numbers go through to_chars,
 * which ignores the locale, so the decimal separator is always a point.
 */
#include "importers/framework/converter/NotificationText.h"

#include <charconv>

namespace Application
{
namespace
{
const char* LevelWord(int level, const char* unknown)
{
    switch (level)
    {
    case 0:
        return "info";
    case 1:
        return "warning";
    case 2:
        return "error";
    default:
        // Any level outside 0 to 2, negative ones included, gets the caller's unknown word.
        return unknown;
    }
}

std::string Fixed(float percent, int decimals)
{
    // to_chars gives the shortest exact digits of the double, like printf's rounding.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(percent),
                                   std::chars_format::fixed, decimals);
    // to_chars fails only when the buffer is too small; the text then falls back to "0".
    if (ec != std::errc())
        return "0";
    return std::string(buffer, end);
}
}  // namespace

const char* ConsoleLevelWord(int level) { return LevelWord(level, "unknown level"); }
const char* ProtocolLevelWord(int level) { return LevelWord(level, "unknownLevel"); }

std::string OutputCreateFailedText(const std::string& path) { return "Cannot create the output file: " + path; }
std::string OutputWriteFailedText(const std::string& path) { return "Cannot write the output file: " + path; }
std::string InputReadFailedText(const std::string& path) { return "Cannot read the input file: " + path; }
std::string NothingConvertedText(std::uint32_t rejected)
{
    std::string text = "No record was converted";
    // With 3 rejected records the text reads "No record was converted (3 records rejected): ...".
    // With 0 the parenthesis is left out.
    if (rejected != 0)
        text += " (" + std::to_string(rejected) + " records rejected)";
    return text + ": the input holds no data of this kind. No output file was written.";
}
std::string SameFileText(const std::string& outputPath)
{
    return "The output file is the input file: " + outputPath + ". Nothing was written; choose another output.";
}

// For example, 50.0f gives "50.00" here and "50.000000" in the six-decimal form below.
std::string FormatProgressTwoDecimals(float percent) { return Fixed(percent, 2); }
std::string FormatProgressSixDecimals(float percent) { return Fixed(percent, 6); }

}  // namespace Application
