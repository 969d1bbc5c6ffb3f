#pragma once

#include <string>
#include <vector>

namespace Outils_Application {
class IOutputPanel;
class UiServices;
} // namespace Outils_Application

namespace Application_Velmar {

// The programs the windowed program starts that the suite does not provide: the data-file
// version updater, the template and result-text exporters, and the importers of raw INS
// logs, PD6, event, range and USBL files.
const std::vector<std::string>& OutsidePrograms();

// Why the program at `path` cannot be started: empty when it is a regular file this process
// may execute, else "cannot start <path>: <reason>".
std::string ToolStartProblem(const std::string& path);

// The name of the outside program `path` names when it is absent from the windowed
// program's own folder `programFolder`; empty for any other program or place, and when it is
// there.
std::string MissingOutsideProgram(const std::string& programFolder, const std::string& path);

// The reason a failed start gives, naming the program: `startError` when it already does,
// else "cannot start <program>: <startError>".
std::string StartFailureText(const std::string& program, const std::string& startError);

// What a start that cannot happen shows: an ERROR line in the output panel (when there is
// one) naming the program's path and `reason`, then a warning: "<name> is not provided with
// this suite" for an outside program absent beside the windowed program, else the text of
// `launchFailedId` with `reason` after it.
void ReportToolStartFailure(Outils_Application::UiServices& services, Outils_Application::IOutputPanel* output,
                            int launchFailedId, const std::string& programFolder, const std::string& program,
                            const std::string& reason);

// Checks `program` before anything is deleted or started; reports (ReportToolStartFailure)
// and answers false when it cannot be started.
bool CheckToolStart(Outils_Application::UiServices& services, Outils_Application::IOutputPanel* output,
                    int launchFailedId, const std::string& programFolder, const std::string& program);

} // namespace Application_Velmar
