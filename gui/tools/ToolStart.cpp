/*
 * Checks, before a tool starts, that its program can run, and reports a failure as an ERROR line
 * in the output panel plus a warning box. ToolStartProblem gives the reason. MissingOutsideProgram
 * decides whether the program is one the suite leaves out and is absent from its expected folder.
 * ReportToolStartFailure picks the message from that, and CheckToolStart chains the two.
 */
#include "gui/tools/ToolStart.h"

#include "gui/core/OutputPanel.h"
#include "gui/core/UiServices.h"
#include "gui/tools/OutputLine.h"
#include "gui/tools/ToolMessages.h"
#include "gui/tools/ToolPath.h"
#include "platform/FileContents.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace Application_Velmar {

using Outils_Application::MessageButtons;
using Outils_Application::MessageIcon;

const std::vector<std::string>& OutsidePrograms()
{
    static const std::vector<std::string> programs{
        "VelinRenew",   "Kvf2Template",  "Velout2Txt",  "PostProTavixDecode",
        "PD6Rdi2Velin", "Synchro2Velin", "Range2Velin", "Usbl2Velin",
    };
    return programs;
}

std::string ToolStartProblem(const std::string& path)
{
    if (path.empty())
        return "no program to start";
    std::string reason;
    // For a regular file, the execute permission is checked and errno's text becomes the reason.
    // For any other state, the reason is whatever ExamineFile gave, and an empty reason means the
    // program can start.
    if (platform::ExamineFile(path, reason) == platform::EFileState::regular && ::access(path.c_str(), X_OK) != 0)
        reason = std::strerror(errno);
    return reason.empty() ? std::string() : "cannot start " + path + ": " + reason;
}

std::string MissingOutsideProgram(const std::string& programFolder, const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const auto& outside = OutsidePrograms();
    if (std::find(outside.begin(), outside.end(), name) == outside.end())
        return {};
    // Only the exact place ResolveToolPath gives for the name counts; a program of that name
    // configured elsewhere gets the generic message.
    if (path != ResolveToolPath(programFolder, name))
        return {};
    std::string reason;
    return platform::ExamineFile(path, reason) == platform::EFileState::missing ? name : std::string();
}

std::string StartFailureText(const std::string& program, const std::string& startError)
{
    // Avoids naming the program twice: for program /a/b, a start error of "cannot start /a/b: ..."
    // is returned unchanged.
    if (startError.find(program) != std::string::npos)
        return startError;
    return "cannot start " + program + ": " + (startError.empty() ? std::string("unknown reason") : startError);
}

void ReportToolStartFailure(Outils_Application::UiServices& services, Outils_Application::IOutputPanel* output,
                            int launchFailedId, const std::string& programFolder, const std::string& program,
                            const std::string& reason)
{
    const std::string outside = MissingOutsideProgram(programFolder, program);
    if (!outside.empty()) {
        if (output)
            output->AppendOutput(FormatOutputLine(2, outside + " is not provided with this suite (" + reason + ")"));
        services.ShowMessage(kMsgNotProvided, MessageIcon::Warning, MessageButtons::Ok, {outside});
        return;
    }
    if (output)
        output->AppendOutput(FormatOutputLine(2, reason));
    services.ShowMessage(launchFailedId, MessageIcon::Warning, MessageButtons::Ok, {reason});
}

bool CheckToolStart(Outils_Application::UiServices& services, Outils_Application::IOutputPanel* output,
                    int launchFailedId, const std::string& programFolder, const std::string& program)
{
    const std::string problem = ToolStartProblem(program);
    if (problem.empty())
        return true;
    ReportToolStartFailure(services, output, launchFailedId, programFolder, program, problem);
    return false;
}

} // namespace Application_Velmar
