#pragma once

#include <string>
#include <vector>

namespace Communication_Processus {

// Base of every program's remote notifier: writes notification lines on standard output for
// the parent process. Words are separated by one blank; a word holding a blank or tab is put
// in double quotes with its own quotes doubled; an empty word adds nothing, not even a
// separator. CR and LF inside a word are written as blanks, so a word can never end the line.
// Each line is written in one operation and flushed; any thread may call it.
class CRemoteProcessNotifier {
public:
    CRemoteProcessNotifier() = default;
    virtual ~CRemoteProcessNotifier() = default;

    // Writes the line made of `count` words; returns 0.
    static int SendLine(int count, const char* const* words);
    static int SendLine(const std::vector<std::string>& words);

    // The line for `words`, without its line end.
    static std::string FormatLine(const std::vector<std::string>& words);
};

} // namespace Communication_Processus
