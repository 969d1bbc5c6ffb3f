#pragma once

#include <string>
#include <vector>

namespace Application_Velmar {

// The notification lines children write, as word lists. Each answers true when the words are
// that line in an accepted form; anything else is dropped by the callers without a message.
// Numbers are read with '.' whatever the process locale.

// "progress" and one number from 0 to 100 (taken as a float).
bool ParseProgressLine(const std::vector<std::string>& words, float& percent);

// The engine's "message", level, code and text (level and code as 32-bit integers).
bool ParseEngineMessageLine(const std::vector<std::string>& words, int& level, int& code, std::string& text);

// A converter's "message", level word ("info", "warning" or "error") and text.
bool ParseConverterMessageLine(const std::vector<std::string>& words, int& level, std::string& text);

} // namespace Application_Velmar
