/*
 * Decides which project file opens at start-up. ParseCommandLine takes the file from the command
 * line, and ChooseStartFile falls back to the most recent file.
 */
#include "gui/app/core/StartFile.h"

namespace Application_Velmar {

SCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::function<bool(const std::string& path)>& fileExists)
{
    SCommandLine result;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // Only the first "--" ends the options; a later "--" is taken as a file name.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // An empty argument is never a file. Example: "-v a.prj b.prj" gives file "a.prj" and
        // ignored "-v" and "b.prj", unless a file named "-v" exists.
        const bool isFile = !argument.empty()
                            && (optionsEnded || argument[0] != '-' || (fileExists && fileExists(argument)));
        if (isFile && result.file.empty())
            result.file = argument;
        else
            result.ignored.push_back(argument);
    }
    return result;
}

std::string ChooseStartFile(const std::string& commandLineFile, int startMode, const std::string& firstRecentFile,
                            const std::function<bool(const std::string& path)>& fileExists)
{
    if (!commandLineFile.empty())
        return commandLineFile;
    // Without a fileExists callback, no recent file is chosen.
    if (startMode == kStartOpenLast && !firstRecentFile.empty() && fileExists && fileExists(firstRecentFile))
        return firstRecentFile;
    return {};
}

} // namespace Application_Velmar
