#pragma once

#include <functional>
#include <string>

namespace Application_Velmar {

// General/startMode codes.
enum E_startMode : int { kStartOpenLast = 0, kStartNewEmpty = 1, kStartNewWizard = 2 };

// The project opened at start-up: the command line's file when it names one; otherwise,
// in start mode "openLast" only, the most recent file when it exists; otherwise none (empty).
std::string ChooseStartFile(const std::string& commandLineFile, int startMode, const std::string& firstRecentFile,
                            const std::function<bool(const std::string& path)>& fileExists);

} // namespace Application_Velmar
