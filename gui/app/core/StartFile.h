#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Application_Velmar {

// General/startMode codes.
enum E_startMode : int { kStartOpenLast = 0, kStartNewEmpty = 1, kStartNewWizard = 2 };

// Text of the Output pane for a command-line argument that is not used: "%1" the argument.
inline constexpr int kIdsArgumentIgnored = 61712;

// What the program takes from its command line: the project file to open, and the arguments
// it does not use, in order.
struct SCommandLine {
    std::string file;
    std::vector<std::string> ignored;
};

// Only a file to open is taken: the first argument that is not an option. An argument that
// starts with '-' is an option, unless it names an existing file; after "--" every argument
// is a file. The file is left as given (relative or not); any further file is ignored.
SCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::function<bool(const std::string& path)>& fileExists);

// The project opened at start-up: the command line's file when it names one; otherwise,
// in start mode "openLast" only, the most recent file when it exists; otherwise none (empty).
std::string ChooseStartFile(const std::string& commandLineFile, int startMode, const std::string& firstRecentFile,
                            const std::function<bool(const std::string& path)>& fileExists);

} // namespace Application_Velmar
