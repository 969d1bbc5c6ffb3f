#pragma once

#include <string>

namespace Application_Velmar {

// "INFO", "WARNING" or "ERROR" for the levels 0, 1 and 2, "?????" for any other.
const char* MessageLevelWord(int level);

// The output panel's line of a child's message: "<level word> : <text>".
std::string FormatOutputLine(int level, const std::string& text);

} // namespace Application_Velmar
