/*
 * Holds the new-project wizard's logic apart from its window: the browse handlers fill the four
 * texts, and OnOk checks them, makes the recording a current packet file, asks before overwriting,
 * then builds the project. OnOk first turns the three paths absolute and validates the recording,
 * the optional INS configuration, the name and the folder. EnsurePacketFile may upgrade the
 * recording or replace it with an imported file, and BuildProject fills the new CVlmProject's
 * parameters. m_focus is cleared on entry to each action and set to the edit to correct or show.
 * m_project holds the result until TakeProject hands it over once after a true OnOk.
 */
#include "gui/app/dialogs/model/NewProjectWizardForm.h"

#include "adaptors/insconfig/InsWebConfigurationLoader.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "gui/app/dialogs/model/DialogTexts.h"
#include "gui/app/dialogs/model/FolderDialog.h"
#include "gui/app/model/Project.h"
#include "gui/core/DataFileTypeDetection.h"
#include "gui/core/StringTable.h"
#include "gui/core/UiServices.h"
#include "model/files/PathUtils.h"
#include "model/imu/ImuReadings.h"
#include "platform/FileContents.h"

#include <filesystem>
#include <system_error>

namespace Dialogue_Velmar {

using namespace Outils_Application;
namespace fs = std::filesystem;

namespace {

// String-table ids used only by this form, passed to ShowMessage like the shared kIds constants.
constexpr int kIdsDataTypeAnalysisFailed = 700;
constexpr int kIdsUnrecognizedDataFileFormat = 701;
constexpr int kIdsConvertDataFile = 702;
constexpr int kIdsUpgradeInputDataFile = 703;

// An existing regular file: a folder, a FIFO or a device is no recording.
bool IsFile(const std::string& path)
{
    // Unlike std::filesystem::exists, this also refuses folders and devices.
    return platform::IsRegularFile(path);
}

// An existing .velin file chosen in the open-file dialog, starting at `initialPath`.
std::optional<std::string> ChooseVelinFile(UiServices& services, const std::string& initialPath, int filterId)
{
    FileDialogOptions options;
    options.initialPath = initialPath;
    options.filter = LoadString(filterId);
    options.defaultExtension = "velin";
    // The dialog only returns names that exist when chosen, but OnOk checks the file again.
    options.fileMustExist = true;
    return services.ChooseFileToOpen(options);
}

// The name makes one file in the folder: no separator, not "." or "..".
bool IsPlainName(const std::string& name)
{
    // For example "run1" passes; "", ".", ".." and "a/b" fail.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

CNewProjectWizardForm::CNewProjectWizardForm(UiServices& services, const IDataFileTypeDetection& detection)
    : m_services(services), m_detection(detection)
{
}

CNewProjectWizardForm::~CNewProjectWizardForm() = default;

bool CNewProjectWizardForm::BrowseRecording()
{
    // Cleared first so a cancelled dialog leaves no edit to focus.
    m_focus = kEditNone;
    const std::optional<std::string> chosen = ChooseVelinFile(m_services, m_recording, kIdsInputDataFileFilter);
    if (!chosen)
        return false;
    m_recording = *chosen;
    m_focus = kEditRecording;
    const fs::path path(*chosen);
    // For example, choosing /data/run1.velin with an empty name gives name "run1" and folder
    // "/data". Choosing /data/run2.velin next gives "run2", because the name still equals
    // m_nameFromRecording. A typed "survey" differs from it and stays.
    if (m_name.empty() || m_name == m_nameFromRecording)
        m_name = m_nameFromRecording = path.stem().string();
    if (m_folder.empty() || m_folder == m_folderFromRecording)
        m_folder = m_folderFromRecording = path.parent_path().string();
    return true;
}

bool CNewProjectWizardForm::BrowseInsConfiguration()
{
    m_focus = kEditNone;
    const std::optional<std::string> chosen =
        ChooseVelinFile(m_services, m_insConfiguration, kIdsInsConfigurationFileFilter);
    if (!chosen)
        return false;
    m_insConfiguration = *chosen;
    return true;
}

bool CNewProjectWizardForm::BrowseFolder()
{
    m_focus = kEditNone;
    Outils_UserInterface::CFolderDialog dialog(m_services);
    dialog.SetFolderPath(m_folder);
    // Any result other than 1 leaves the folder text and the focus unchanged.
    if (dialog.DoModal() != 1)
        return false;
    m_folder = dialog.GetFolderPath();
    m_focus = kEditFolder;
    return true;
}

bool CNewProjectWizardForm::Refuse(int textId, E_newProjectEdit focus)
{
    m_services.ShowMessage(textId, MessageIcon::Warning, MessageButtons::Ok);
    m_focus = focus;
    return false;
}

bool CNewProjectWizardForm::OnOk(int gpsAltitudeMode)
{
    m_focus = kEditNone;
    // A failed OK must leave nothing for TakeProject, even from an earlier successful OK.
    m_project.reset();
    // Paths typed relative to the working folder name the same files once the project is saved.
    for (std::string* path : {&m_recording, &m_insConfiguration, &m_folder})
        *path = Metier_Velmar::AbsolutePath(*path);
    // A regular file passes; "File not found" only when nothing is there, otherwise what is
    // wrong with it.
    auto usableFile = [this](const std::string& path, E_newProjectEdit focus) {
        std::string reason;
        switch (platform::ExamineFile(path, reason)) {
        case platform::EFileState::regular:
            return true;
        case platform::EFileState::missing:
            return Refuse(kIdsFileNotFound, focus);
        default:
            // The message gets the path and ExamineFile's reason as its arguments.
            m_services.ShowMessage(kIdsFileUnusable, MessageIcon::Warning, MessageButtons::Ok, {path, reason});
            m_focus = focus;
            return false;
        }
    };
    if (!usableFile(m_recording, kEditRecording))
        return false;
    // The INS configuration is optional and is only checked when a path was given.
    if (!m_insConfiguration.empty() && !usableFile(m_insConfiguration, kEditInsConfiguration))
        return false;
    // A name with a folder in it, "." or ".." would put the project outside the folder.
    if (!IsPlainName(m_name))
        return Refuse(kIdsPleaseEnterAValue, kEditName);
    // The error_code overloads do not throw; when exists fails it returns false, which is reported
    // as folder not found.
    std::error_code error;
    if (m_folder.empty() || !fs::exists(m_folder, error))
        return Refuse(kIdsFolderNotFound, kEditFolder);
    if (!fs::is_directory(m_folder, error))
        return Refuse(kIdsPleaseSelectAFolder, kEditFolder);

    // Runs after the texts are valid and before the overwrite question, so a stop here asks
    // nothing more. It may replace m_recording.
    if (!EnsurePacketFile())
        return false;

    // Only OK to the overwrite question continues. If exists fails, the project counts as absent
    // and no question is asked.
    if (fs::exists(GetProjectPath(), error)
        && m_services.ShowMessage(kIdsProjectAlreadyExists, MessageIcon::Question, MessageButtons::OkCancel)
               != MessageAnswer::Ok)
        return false;

    if (!BuildProject(gpsAltitudeMode)) {
        // BuildProject can fail after creating the project, so the partial project is dropped
        // here.
        m_project.reset();
        return false;
    }
    return true;
}

bool CNewProjectWizardForm::EnsurePacketFile()
{
    E_dataFileType type = kDataFileUnrecognised;
    // A failed detection stops OK; no conversion is offered.
    if (!m_detection.DetectDataFileType(type, m_recording)) {
        m_services.ShowMessage(kIdsDataTypeAnalysisFailed, MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    if (type == kDataFilePacketFile) {
        bool outdated = false;
        // A readable current file needs nothing more. Otherwise `outdated` tells whether the renew
        // dialog can bring it up to date.
        if (Persistance_Kvf_Velin::CKvfVelinFileV3::CheckFileVersion(m_recording, outdated))
            return true;
        if (outdated) {
            if (m_services.ShowMessage(kIdsUpgradeInputDataFile, MessageIcon::Warning, MessageButtons::OkCancel)
                != MessageAnswer::Ok)
                return false;
            // The renew dialog's own result decides; m_recording keeps the same path.
            return m_services.RunVelinRenewDialog(m_recording);
        }
        type = kDataFileUnrecognised; // neither reads nor can be brought up to date
    }
    if (type != kDataFileRawIns && type != kDataFileDecodedIns) {
        if (m_services.ShowMessage(kIdsUnrecognizedDataFileFormat, MessageIcon::Warning, MessageButtons::OkCancel)
            != MessageAnswer::Ok)
            return false;
        // The operator chose to go on, so the unknown file is imported as raw INS.
        type = kDataFileRawIns;
    }
    if (m_services.ShowMessage(kIdsConvertDataFile, MessageIcon::Question, MessageButtons::OkCancel)
        != MessageAnswer::Ok)
        return false;
    // Only a file detected as decoded INS uses the decoded importer.
    const int importer = type == kDataFileDecodedIns ? kImporterDecodedIns : kImporterRawIns;
    const std::optional<std::string> converted = m_services.RunImportDialog(m_recording, importer);
    if (!converted)
        return false;
    m_recording = Metier_Velmar::AbsolutePath(*converted);
    m_focus = kEditRecording; // the edit shows the converted file
    // True only when the import dialog's path names a regular file.
    return IsFile(m_recording);
}

bool CNewProjectWizardForm::BuildProject(int gpsAltitudeMode)
{
    // For example, folder /data and name run1 give /data/run1.velout next to /data/run1.vlprj from
    // GetProjectPath.
    const fs::path output = fs::path(m_folder) / (m_name + ".velout");
    m_project = std::make_unique<Metier_Velmar::CVlmProject>(m_recording, output.string());
    Metier_Velmar::CVlmSimulationParameters& parameters = *m_project->GetParameters();
    // Any mode other than 1 is stored as 0.
    parameters.m_gpsAltitudeReference = gpsAltitudeMode == 1 ? 1 : 0;

    if (!m_insConfiguration.empty()) {
        Persistance::CInsWebConfigurationFile web;
        // The file is first read as a web configuration; if that load fails it is imported as an
        // INI file instead.
        const bool imported = Persistance::Load(web, m_insConfiguration)
                                  ? parameters.ImportWebConfiguration(web)
                                  : parameters.ImportIniConfiguration(m_insConfiguration);
        if (!imported) {
            m_services.ShowMessage(kIdsInsConfigurationImportFailed, MessageIcon::Warning, MessageButtons::Ok);
            return false;
        }
    }

    std::int32_t code = 0;
    if (!Metier_Velmar::ReadEquipmentCode(m_recording, code)) {
        m_services.ShowMessage(kIdsEquipmentTypeNotDetected, MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    Metier_Velmar::CVlmTavixType& insType = *parameters.m_insConfiguration->m_insType;
    // A land system configured as 15 records itself as 13.
    if (!(insType.m_equipment == 15 && code == 13))
        insType.SetEquipmentCode(code);
    const std::int32_t equipment = insType.m_equipment;
    // Uses the equipment after the override. For example, configured 15 and recorded 13 stays 15,
    // giving mode 1.
    parameters.m_processingMode = equipment == 13 || equipment == 14 || equipment == 15 ? 1 : 0;

    Outils_Temps::CDateTimeSpan first;
    Outils_Temps::CDateTimeSpan last;
    // If the span cannot be read, begin and end keep their defaults and the build still succeeds.
    if (Metier_Velmar::ReadImuTimeSpan(m_recording, first, last)) {
        parameters.m_simulationBegin = first;
        parameters.m_simulationEnd = last;
    }
    // Set last, after any configuration import, so the imported value never survives.
    parameters.m_heaveAlgorithm = 2;
    return true;
}

std::unique_ptr<Metier_Velmar::CVlmProject> CNewProjectWizardForm::TakeProject()
{
    // Moving out leaves m_project null, so a second call returns null.
    return std::move(m_project);
}

std::string CNewProjectWizardForm::GetProjectPath() const
{
    // Built from the current texts each time, so it follows later edits of name or folder.
    return (fs::path(m_folder) / (m_name + ".vlprj")).string();
}

} // namespace Dialogue_Velmar
