#include "gui/app/core/StartFile.h"

namespace Application_Velmar {

std::string ChooseStartFile(const std::string& commandLineFile, int startMode, const std::string& firstRecentFile,
                            const std::function<bool(const std::string& path)>& fileExists)
{
    if (!commandLineFile.empty())
        return commandLineFile;
    if (startMode == kStartOpenLast && !firstRecentFile.empty() && fileExists && fileExists(firstRecentFile))
        return firstRecentFile;
    return {};
}

} // namespace Application_Velmar
