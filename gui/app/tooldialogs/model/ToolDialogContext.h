#pragma once

#include <string>

namespace Application_Velmar_Configuration {
class CVlmCnfConfigFile;
}

namespace Outils_Application {
class IClock;
class IOutputPanel;
class UiServices;
} // namespace Outils_Application

namespace Application_Velmar {

class CVlmAdaptorSet;

// What the tool dialogs take from the application (none owned). The configuration and the
// services are required; the others may be null.
struct SToolDialogContext {
    Application_Velmar_Configuration::CVlmCnfConfigFile* configuration = nullptr;
    Outils_Application::UiServices* services = nullptr;
    // The application's shared adaptors; null: default ones.
    CVlmAdaptorSet* adaptors = nullptr;
    // Measures the time between stop requests; null: the steady clock.
    const Outils_Application::IClock* clock = nullptr;
    // The main frame's output panel; null when the main window is no project frame.
    Outils_Application::IOutputPanel* output = nullptr;
    // The windowed program's own folder: "process" settings are taken in it.
    std::string programFolder;
    bool expertMode = false;
};

} // namespace Application_Velmar

namespace Application_Velmar {

// The path of the program a "process" key names ("nmea2Velin"), taken in the program folder;
// empty for a key the section does not hold.
std::string ToolProgramPath(const SToolDialogContext& context, const std::string& key);

} // namespace Application_Velmar
