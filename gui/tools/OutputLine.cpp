#include "gui/tools/OutputLine.h"

namespace Application_Velmar {

const char* MessageLevelWord(int level)
{
    switch (level) {
    case 0:
        return "INFO";
    case 1:
        return "WARNING";
    case 2:
        return "ERROR";
    default:
        return "?????";
    }
}

std::string FormatOutputLine(int level, const std::string& text)
{
    return std::string(MessageLevelWord(level)) + " : " + text;
}

} // namespace Application_Velmar
