#pragma once

#include <memory>
#include <string>

namespace Metier_Velmar {
class CVlmProject;
}

namespace Outils_Application {
class IDataFileTypeDetection;
class UiServices;
} // namespace Outils_Application

namespace Dialogue_Velmar {

// The wizard's edits.
enum E_newProjectEdit : int {
    kEditNone = 0,
    kEditRecording = 1002,
    kEditInsConfiguration = 1003,
    kEditName = 1004,
    kEditFolder = 1005,
};

// What the new-project wizard does without its window: the browse buttons and the OK
// sequence that checks the four texts, converts or upgrades the recording when needed and
// builds the project from the recording and the INS configuration file. Every question and
// dialog goes through the UiServices; nothing is written here but by the conversion and
// update dialogs.
class CNewProjectWizardForm {
public:
    CNewProjectWizardForm(Outils_Application::UiServices& services,
                          const Outils_Application::IDataFileTypeDetection& detection);
    ~CNewProjectWizardForm();
    CNewProjectWizardForm(const CNewProjectWizardForm&) = delete;
    CNewProjectWizardForm& operator=(const CNewProjectWizardForm&) = delete;

    // Button "..." of the recording: a chosen file goes into its edit; the name becomes the
    // file's name without extension and the folder its folder, each unless the operator gave
    // it (typed it, or chose the folder): an empty text, or the one the last file put there,
    // follows the file.
    bool BrowseRecording();
    // Button "..." of the INS configuration file.
    bool BrowseInsConfiguration();
    // Button "..." of the folder: the folder browser opening on the folder text.
    bool BrowseFolder();

    // OK. `gpsAltitudeMode` is the configuration's default (general/gpsAltitudeMode, 1 the
    // ellipsoid). True when the project was built; false when the operator must correct or
    // stopped, the project then being discarded.
    bool OnOk(int gpsAltitudeMode);

    // The edit that takes the focus after the last call, kEditNone when none does.
    E_newProjectEdit GetFocus() const { return m_focus; }
    // After a true OnOk: the project, handed over once.
    std::unique_ptr<Metier_Velmar::CVlmProject> TakeProject();
    // folder/name.vlprj
    std::string GetProjectPath() const;

    // Texts of the edits 1002 to 1005. OK may replace the recording by its converted file.
    std::string m_recording;
    std::string m_insConfiguration;
    std::string m_name;
    std::string m_folder;

private:
    // A warning with OK; the edit takes the focus; false.
    bool Refuse(int textId, E_newProjectEdit focus);
    // Steps 6 to 8: the recording as an input packet file of this version; false to stop.
    bool EnsurePacketFile();
    // Steps 10 to 16.
    bool BuildProject(int gpsAltitudeMode);

    Outils_Application::UiServices& m_services;
    const Outils_Application::IDataFileTypeDetection& m_detection;
    E_newProjectEdit m_focus = kEditNone;
    std::unique_ptr<Metier_Velmar::CVlmProject> m_project;
    // The name and folder the last chosen recording gave.
    std::string m_nameFromRecording;
    std::string m_folderFromRecording;
};

} // namespace Dialogue_Velmar
