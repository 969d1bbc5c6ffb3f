/*
 * Checks word lists against the exact shapes of progress and message lines. The outputs are filled
 * only when the whole line is accepted, so a refused line leaves them unchanged.
 */
#include "gui/tools/ProtocolLines.h"

#include "common/types/NumberParsers.h"

#include <cstdint>

namespace Application_Velmar {

bool ParseProgressLine(const std::vector<std::string>& words, float& percent)
{
    if (words.size() != 2 || words[0] != "progress")
        return false;
    double value = 0.0;
    if (!ParseDouble(words[1], value))
        return false;
    // Far values are refused before narrowing, which would not be defined for them.
    if (!(value > -1.0 && value < 101.0))
        return false;
    const float narrowed = static_cast<float>(value);
    // A value inside the first range but outside 0 to 100, such as 100.5 or -0.5, still fails
    // here. A double a hair over 100 that narrows to 100.0f passes.
    if (!(narrowed >= 0.0f && narrowed <= 100.0f))
        return false;
    percent = narrowed;
    return true;
}

bool ParseEngineMessageLine(const std::vector<std::string>& words, int& level, int& code, std::string& text)
{
    if (words.size() != 4 || words[0] != "message")
        return false;
    std::int32_t parsedLevel = 0;
    std::int32_t parsedCode = 0;
    // Both fields must parse before any output is written, so a line like "message 1 x text"
    // changes nothing.
    if (!ParseLong(words[1], parsedLevel) || !ParseLong(words[2], parsedCode))
        return false;
    level = parsedLevel;
    code = parsedCode;
    text = words[3];
    return true;
}

bool ParseConverterMessageLine(const std::vector<std::string>& words, int& level, std::string& text)
{
    if (words.size() != 3 || words[0] != "message")
        return false;
    if (words[1] == "info")
        level = 0;
    else if (words[1] == "warning")
        level = 1;
    else if (words[1] == "error")
        level = 2;
    else
        return false;
    text = words[2];
    return true;
}

} // namespace Application_Velmar
