/*
 * Maps string-table identifiers to their English texts and fills the %1 placeholder those texts
 * use.
 */
#include "engine/manager/KalfusStrings.h"

namespace Application_Kalfus {

std::string LoadKalfusString(int id)
{
    switch (id) {
    case IDS_PAUSE_HELP: return "Suspend the execution of the simulation";
    case IDS_RESUME_HELP: return "Resume the execution of the simulation";
    case IDS_ALREADY_RUNNING: return "Simulation is already running";
    case IDS_OPEN_PARAMETERS_FAILED: return "Error while opening parameters file : %1";
    case IDS_READ_PARAMETERS_FAILED: return "Error while reading parameters file : %1";
    case IDS_UNSUPPORTED_FILE_VERSION:
        return "Unsupported file version, please use Marvo INS to upgrade this file: %1";
    case IDS_START_HELP: return "Start the process";
    case IDS_STOP_HELP: return "Stop the process";
    case IDS_QUIT_HELP: return "Quit this application";
    default: return {};
    }
}

std::string FormatString1(const std::string& text, const std::string& argument)
{
    std::string result;
    std::size_t start = 0;
    // Each search resumes in the template after the last match, never inside the inserted
    // argument, so an argument containing %1 is not expanded again. Example: "a %1 b %1" with "x"
    // gives "a x b x".
    for (std::size_t at; (at = text.find("%1", start)) != std::string::npos; start = at + 2) {
        result.append(text, start, at - start);
        result += argument;
    }
    // Copies the tail after the last match, or the whole text when there is no match.
    result.append(text, start, std::string::npos);
    return result;
}

} // namespace Application_Kalfus
