#pragma once

#include "gui/core/UiServices.h"

#include <memory>
#include <string>

namespace Metier_Velmar {
class CVlmProject;
class CVlmSimulationParameters;
} // namespace Metier_Velmar

namespace Application_Velmar_Configuration {
class CVlmCnfConfigFile;
}

namespace Application_Velmar {

class CVlmAdaptorSet;

// The new-project wizard (dialog 510). Out, on OK: the project it built and the project
// file's path (folder, name and ".vlprj").
struct SNewProjectWizardArguments : Outils_Application::DialogArguments {
    std::unique_ptr<Metier_Velmar::CVlmProject> project;
    std::string projectPath;
};

// The export dialog (dialog 518) for a project's parameters.
struct SExportDialogArguments : Outils_Application::DialogArguments {
    Metier_Velmar::CVlmSimulationParameters* parameters = nullptr;
};

// The settings dialog (dialog 560): on OK it has written the configuration and changed the
// shared adaptors in place.
struct SSettingsDialogArguments : Outils_Application::DialogArguments {
    Application_Velmar_Configuration::CVlmCnfConfigFile* configuration = nullptr;
    CVlmAdaptorSet* adaptors = nullptr;
};

} // namespace Application_Velmar
