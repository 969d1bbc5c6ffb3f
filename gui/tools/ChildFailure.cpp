/*
 * Judges whether a child run failed and turns a failure into output-panel lines; ChildFailureLines
 * returns nothing unless ChildFailed agrees, and adds the last non-blank line LastTextLine finds
 * in the standard-error tail.
 */
#include "gui/tools/ChildFailure.h"

#include "gui/tools/OutputLine.h"

#include <filesystem>

namespace Application_Velmar {

bool ChildFailed(const SChildRunEnd& end)
{
    if (!end.exitKnown)
        return false;
    // Killed by a signal: failed unless the owner killed it; a sent "stop" does not excuse a
    // signal.
    if (!end.exit.exited)
        return !end.terminated;
    return end.exit.code != 0 && !end.stopAsked;
}

std::vector<std::string> ChildFailureLines(const std::string& program, const SChildRunEnd& end,
                                           const std::string& stderrTail)
{
    if (!ChildFailed(end))
        return {};
    const std::string name = std::filesystem::path(program).filename().string();
    const std::string how = end.exit.exited ? "exit status " + std::to_string(end.exit.code)
                                            : "signal " + std::to_string(end.exit.signal);
    std::vector<std::string> lines{FormatOutputLine(2, name + " failed (" + how + ")")};
    const std::string last = LastTextLine(stderrTail);
    if (!last.empty())
        lines.push_back(last);
    return lines;
}

std::string LastTextLine(const std::string& text)
{
    std::size_t end = text.size();
    while (end > 0) {
        // Scans back one line at a time, trimming only trailing blanks and carriage returns:
        // "abc\r\n  \n" yields the empty tail, then "  ", then "abc".
        const std::size_t start = text.rfind('\n', end - 1);
        const std::size_t first = start == std::string::npos ? 0 : start + 1;
        std::string line = text.substr(first, end - first);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos)
            return line;
        if (start == std::string::npos)
            break;
        end = start;
    }
    return {};
}

} // namespace Application_Velmar
