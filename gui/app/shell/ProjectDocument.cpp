/*
 * The project document creates a project through the wizard, opens, saves and closes it, runs the
 * engine and reacts to the data-file monitor. OnNewDocument and OnOpenDocument load a project,
 * rebuild its data model, and start analyzers and watchers on the files DataFiles lists. The
 * watchers call back OnChannelFound, OnDataFileChanged and OnAnalyzerEnded with a generation;
 * IsCurrent drops any notice whose generation or file no longer matches. Saving runs DoFileSave,
 * then DoSave, then OnSaveDocument, which moves the result file to the project file's name before
 * writing. Commands arrive through OnCommand and OnUpdateCommand, and m_handledChannels and
 * m_spanPending hold state across notices until DeleteContents clears it.
 */
#include "gui/app/shell/ProjectDocument.h"

#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "gui/app/actions/DataFileActions.h"
#include "gui/app/model/SimulationTimeAdaptor.h"
#include "gui/app/shell/CommandIds.h"
#include "gui/app/shell/DialogArguments.h"
#include "gui/app/shell/MainFrameInterface.h"
#include "gui/app/shell/RecentFileList.h"
#include "gui/app/shell/ShellTexts.h"
#include "gui/core/StringTable.h"
#include "gui/tools/OutputLine.h"
#include "model/imu/ImuDataFrequency.h"
#include "model/files/PathUtils.h"
#include "model/imu/ImuReadings.h"
#include "model/sensors/Sensors.h"
#include "platform/FileContents.h"
#include "platform/LinkTarget.h"
#include "platform/ModulePath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Application_Velmar {

using namespace Outils_Application;
using Metier_Velmar::CVlmSimulationParameters;

namespace {

// A channel whose description equals this class name is taken as an event-marker channel by
// OnChannelFound.
constexpr const char* kEventMarkerClass = "CVlmSensorEventMarker";
// Event ids count from this channel: channel 14 gives "0" and channel 17 gives "3".
constexpr std::uint16_t kFirstSynchroChannel = 14;


// Substring `index` of the template's string 128 (window title, document name, new-file
// name, filter name, extension, ...).
std::string TemplateString(int index)
{
    const std::string text = LoadString(kIdsTemplate);
    std::size_t begin = 0;
    // Skips index newlines: for "a\nb\nc", index 1 gives "b", and index 3 gives an empty string
    // because there are only two newlines.
    for (int i = 0; i < index; ++i) {
        const std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            return {};
        begin = end + 1;
    }
    const std::size_t end = text.find('\n', begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

} // namespace

// The main frame as a run writes to it: output panel, engine receiver, status-bar progress.
class CVlmProjectDocument::CRunFrame final : public IEngineRunFrame {
public:
    // Holds a reference, so the frame must outlive this adapter; StartSimulation replaces the
    // adapter whenever the hooks name another frame.
    explicit CRunFrame(IVlmMainFrame& frame) : m_frame(frame) {}
    void AppendOutput(const std::string& text) override { m_frame.AppendOutput(text); }
    CKalfusReceiver* GetKalfusReceiver() override { return &m_frame.GetReceiver(); }
    void SetRunProgress(int position) override { m_frame.SetProgressPosition(position); }
    void ShowRunProgress(bool shown) override { m_frame.SetProgressVisible(shown); }
    // Lets StartSimulation see whether the frame it wraps is still the hooked one.
    IVlmMainFrame& Frame() const { return m_frame; }

private:
    IVlmMainFrame& m_frame;
};

std::string ProjectFileExtension() { return TemplateString(4); }

std::string ProjectFileFilter()
{
    const std::string extension = ProjectFileExtension();
    // With description D and extension E this gives "D|*E|All Files (*.*)|*.*||", the program's
    // filter form.
    return TemplateString(3) + "|*" + extension + "|All Files (*.*)|*.*||";
}

CVlmProjectDocument::CVlmProjectDocument(const SVlmDocumentServices& services, SHooks hooks)
    : CVlmDocument(services),
      m_hooks(std::move(hooks)),
      m_run(*this, {[this] { return DoFileSave(); }, [this] { return DoSave(std::nullopt); }}, m_hooks.clock)
{
    // Watcher notices reach this document from here on; the destructor clears the sink so that
    // none reaches it once it is destroyed.
    GetWatchers().SetNoticeSink(this);
    m_title = LoadString(kIdsUntitled);
}

CVlmProjectDocument::~CVlmProjectDocument()
{
    // The base's destructor empties the document without this class's part.
    ClearDocumentState();
    GetWatchers().SetNoticeSink(nullptr);
}

void CVlmProjectDocument::SetTitle(const std::string& title)
{
    m_title = title;
    if (m_hooks.frame != nullptr)
        m_hooks.frame->SetDocumentTitle(title);
}

void CVlmProjectDocument::SetPathName(const std::string& path, bool addToRecentFiles)
{
    // The stored path is absolute, while the title is the last component of the path as given; an
    // empty path is never added to the recent files.
    m_pathName = Metier_Velmar::AbsolutePath(path);
    SetTitle(std::filesystem::path(path).filename().string());
    if (addToRecentFiles && m_hooks.recentFiles != nullptr && !path.empty()) {
        m_hooks.recentFiles->Add(m_pathName);
        m_hooks.recentFiles->Save();
    }
}

void CVlmProjectDocument::AppendOutput(const std::string& text)
{
    if (m_hooks.frame != nullptr)
        m_hooks.frame->AppendOutput(text);
}

std::vector<CVlmDataFile*> CVlmProjectDocument::DataFiles() const
{
    std::vector<CVlmDataFile*> files;
    const CVlmProject* project = GetProject();
    if (project == nullptr || project->GetParameters() == nullptr)
        return files;
    const CVlmSimulationParameters& parameters = *project->GetParameters();
    if (parameters.m_inputDataFile)
        files.push_back(parameters.m_inputDataFile.get());
    if (parameters.m_outputDataFile)
        files.push_back(parameters.m_outputDataFile.get());
    for (const auto& file : parameters.m_externalDataFiles)
        if (file)
            files.push_back(file.get());
    return files;
}

void CVlmProjectDocument::ClearDocumentState()
{
    // Runs both from DeleteContents and from the destructor, so everything here must be harmless
    // to repeat.
    m_handledChannels.clear();
    m_spanPending.clear();
    SetNewProject(false);
    // The files of earlier runs; the list is emptied so that a file of the same name written
    // later by another instance is never deleted.
    m_run.Engine().DeleteParametersFiles();
}

bool CVlmProjectDocument::StartSimulation()
{
    IEngineRunFrame* frame = nullptr;
    if (m_hooks.frame != nullptr) {
        // The adapter is reused across runs while the frame stays the same and is rebuilt only
        // when the hooked frame changes.
        if (!m_runFrame || &m_runFrame->Frame() != m_hooks.frame)
            m_runFrame = std::make_unique<CRunFrame>(*m_hooks.frame);
        frame = m_runFrame.get();
    }
    SEngineRunSettings settings;
    // Settings from the hook win; otherwise only the program folder is set, as the executable's
    // folder.
    if (m_hooks.runSettings)
        settings = m_hooks.runSettings();
    else
        settings.programFolder = std::filesystem::path(platform::ExecutablePath()).parent_path().string();
    // With no frame hooked, frame stays null and the engine starts without an output panel or
    // progress.
    return m_run.Engine().Start(frame, settings);
}

bool CVlmProjectDocument::StopSimulation() { return m_run.Engine().Stop(); }

bool CVlmProjectDocument::IsSimulationRunning() { return m_run.Engine().IsRunning(); }

void CVlmProjectDocument::DeleteContents()
{
    CWaitCursor wait(GetUiServices());
    m_handledChannels.clear();
    SetNewProject(false);
    // The base empties the shared state first, then this class clears its own and deletes earlier
    // runs' parameters files.
    CVlmDocument::DeleteContents();
    ClearDocumentState();
}

bool CVlmProjectDocument::OnNewEmptyDocument()
{
    m_handledChannels.clear();
    SetNewProject(false);
    SetParametersChanged(false);
    // An empty document with no wizard and no path, left unmodified.
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);
    return true;
}

void CVlmProjectDocument::StartWatching()
{
    // Every file's analyzer is started before any watcher, so no watcher reports a file whose
    // analyzer has not started.
    for (CVlmDataFile* file : DataFiles())
        StartAnalyzer(file);
    for (CVlmDataFile* file : DataFiles())
        GetWatchers().WatchFile(GetGeneration(), file);
}

void CVlmProjectDocument::ReadImuSettings()
{
    // Expects a project with parameters; both callers check for them before calling.
    CVlmSimulationParameters* parameters = GetProject()->GetParameters();
    if (!parameters->m_inputDataFile)
        return;
    const std::string& input = parameters->m_inputDataFile->m_path;
    int frequency = 0;
    // The frequency is replaced only when it can be read from the input file; otherwise the stored
    // one stands.
    if (Metier_Velmar::GetImuDataFrequency(input, frequency))
        parameters->m_imuDataFrequency = frequency;
    if (parameters->m_insConfiguration)
        Metier_Velmar::ReadImuDataType(input, *parameters->m_insConfiguration);
}

bool CVlmProjectDocument::OnNewDocument()
{
    CWaitCursor wait(GetUiServices());
    m_handledChannels.clear();
    SetParametersChanged(false);
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);

    SNewProjectWizardArguments wizard;
    // The project is taken only on OK and only if the wizard built one with parameters; otherwise
    // the else branch leaves an empty document.
    if (GetUiServices().RunDialog(IDD_NEW_PROJECT_WIZARD, wizard) && wizard.project
        && wizard.project->GetParameters() != nullptr) {
        SetProject(std::move(wizard.project));
        // Not on disk until the save below succeeds: a failed save leaves it to be saved.
        SetModifiedFlag(true);
        CVlmProject* project = GetProject();
        CVlmSimulationParameters* parameters = project->GetParameters();
        project->RebuildDataModel();
        SetNewProject(true);
        CVlmDataFile* input = parameters->m_inputDataFile.get();
        if (input != nullptr) {
            StartAnalyzer(input);
            bool timeFound = false;
            bool positionFound = false;
            Outils_Temps::CDateTime time;
            Metier_Positioning::CPosition position;
            GetStartTimeAndPosition(input, timeFound, time, positionFound, position);
            if (timeFound) {
                parameters->m_timeOrigin = time;
                parameters->m_timeOriginKnown = true;
            }
            // A position read from the input replaces the reference only while it is still 0, 0,
            // so a reference set in the wizard is kept.
            if (positionFound && parameters->m_referencePosition.m_longitude == 0.0
                && parameters->m_referencePosition.m_latitude == 0.0)
                parameters->m_referencePosition = position;
        }
        // The other files' analyzers start when the monitor reports them.
        for (CVlmDataFile* file : DataFiles())
            GetWatchers().WatchFile(GetGeneration(), file);
        ReadImuSettings();
        if (m_hooks.applyProductMode)
            m_hooks.applyProductMode(*this);
        // Saves under the wizard's path and, with replace set, takes that name and adds it to the
        // recent files; if the path is empty, DoSave asks for one.
        DoSave(wizard.projectPath, true);
    } else {
        SetNewProject(false);
    }
    // Returns true even when the wizard is cancelled, leaving an empty untitled document.
    return true;
}

bool CVlmProjectDocument::OnOpenDocument(const std::string& path)
{
    CWaitCursor wait(GetUiServices());
    m_handledChannels.clear();
    SetNewProject(false);
    SetParametersChanged(false);

    std::string error;
    if (!LoadProjectFile(path, error)) {
        GetUiServices().ShowMessage(kMsgOpenProjectFailed, MessageIcon::Warning, MessageButtons::Ok, {path, error});
        // A failed load leaves the document marked modified and returns false.
        SetModifiedFlag(true);
        return false;
    }
    SetModifiedFlag(false);
    // A file that loads without a project or parameters opens with nothing to check or watch.
    if (GetProject() == nullptr || GetProject()->GetParameters() == nullptr)
        return true;
    // The interrupted run is settled before the version check, model rebuild and watchers, which
    // all read the same result file.
    SettleInterruptedRun();
    CheckDataFileVersions();
    ReportMissingDataFiles();
    GetProject()->RebuildDataModel();
    StartWatching();
    ReadImuSettings();
    if (m_hooks.applyProductMode)
        m_hooks.applyProductMode(*this);
    return true;
}

void CVlmProjectDocument::SettleInterruptedRun()
{
    const CVlmDataFile* output = GetProject()->GetParameters()->m_outputDataFile.get();
    if (output == nullptr || output->m_path.empty())
        return;
    std::vector<std::string> lines;
    SettleDeadRun(output->m_path, lines);
    // Whatever SettleDeadRun reports about the result file goes to the output panel line by line.
    for (const std::string& line : lines)
        AppendOutput(line);
}

void CVlmProjectDocument::CheckDataFileVersions()
{
    const CVlmSimulationParameters& parameters = *GetProject()->GetParameters();
    std::vector<std::string> outdated;
    for (CVlmDataFile* file : DataFiles()) {
        // Files not on disk are skipped here; ReportMissingDataFiles reports them.
        if (!platform::IsRegularFile(file->m_path))
            continue;
        bool fileOutdated = false;
        std::string reason;
        // The result file is checked as a velout file and every other file as a velin file.
        const bool readable =
            file == parameters.m_outputDataFile.get()
                ? Persistance_Kvf_Velout::CKvfVeloutFileV2::CheckFileVersion(file->m_path, fileOutdated, reason)
                : Persistance_Kvf_Velin::CKvfVelinFileV3::CheckFileVersion(file->m_path, fileOutdated, reason);
        if (readable)
            continue;
        // A file cut while copied, or damaged: the operator is told why, and the project opens
        // without what the file would have shown.
        if (fileOutdated)
            outdated.push_back(file->m_path);
        else
            GetUiServices().ShowMessage(kMsgDataFileUnreadable, MessageIcon::Warning, MessageButtons::Ok,
                                        {file->m_path, reason});
    }
    if (outdated.empty())
        return;
    // One question covers all outdated files, and only Yes opens the renew dialog, once for each
    // file.
    if (GetUiServices().ShowMessage(kMsgUpgradeDataFiles, MessageIcon::Warning, MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;
    for (const std::string& path : outdated)
        GetUiServices().RunVelinRenewDialog(path);
}

void CVlmProjectDocument::ReportMissingDataFiles()
{
    // The result file appears with the first run: only the files the operator provides.
    const CVlmSimulationParameters& parameters = *GetProject()->GetParameters();
    std::set<std::string> named;
    for (CVlmDataFile* file : DataFiles()) {
        std::string reason;
        // The result file is skipped, and a path named by several entries is reported once, since
        // insert fails on a repeat.
        if (file == parameters.m_outputDataFile.get() || !named.insert(file->m_path).second)
            continue;
        switch (platform::ExamineFile(file->m_path, reason)) {
        case platform::EFileState::regular:
            break;
        case platform::EFileState::missing:
            AppendOutput(FormatMessageText(kIdsDataFileMissing, {file->m_path}));
            break;
        default: // there, but not a file that can be read
            AppendOutput(FormatMessageText(kIdsDataFileUnusable, {file->m_path, reason}));
            break;
        }
    }
}

void CVlmProjectDocument::SetResultPath(CVlmDataFile* output, const std::string& path)
{
    // The watchers and the cache know the file by its old path: they let it go, and take it
    // again under the new one, as when the monitor sees a file disappear and another appear.
    const bool exists = platform::IsRegularFile(path);
    // The views need refreshing when a file exists under the new path or existed under the old
    // one; when neither exists there is nothing to refresh.
    const bool contentChanged = exists || platform::IsRegularFile(output->m_path);
    // Done before the path changes, because the watchers and cache find the file by its old path.
    Application_Velmar_Action::ForgetDataFile(*this, output);
    output->m_path = path;
    UpdateAllViews(nullptr, kHintResultFileNameChanged);
    Metier_Velmar_DataModel::CVlmDataModel* model = GetProject()->GetDataModel();
    if (model != nullptr && model->UpdateDataFile(output))
        UpdateAllViews(nullptr, kHintDataModelRebuilt, output);
    // A file still to come gets its analyzer when the monitor sees it appear.
    if (exists)
        StartAnalyzer(output);
    GetWatchers().WatchFile(GetGeneration(), output);
    if (contentChanged) {
        // What the views read under the old path is not the new file's.
        UpdateAllViews(nullptr, kHintDataFileShrank, output);
        UpdateAllViews(nullptr, kHintDataFileContentChanged, output);
    }
}

bool CVlmProjectDocument::OnSaveDocument(const std::string& path)
{
    CVlmDataFile* output = nullptr;
    std::string previousResult;
    bool resultChanged = false;
    if (GetProject() != nullptr && GetProject()->GetParameters() != nullptr) {
        output = GetProject()->GetParameters()->m_outputDataFile.get();
        // Named after the file written: through a link, the file it leads to, whose folder
        // the data paths are stored relative to.
        std::string written;
        std::string ignored;
        // If the link cannot be followed, the path as given is used.
        if (!platform::FollowLinks(path, written, ignored))
            written = path; // the save fails and puts the result back
        const std::string result =
            platform::RenameExtension(Metier_Velmar::AbsolutePath(written), LoadString(kIdsResultExtension));
        // The result path changes only when it differs, and the old one is kept so that a failed
        // save can restore it.
        if (output != nullptr && output->m_path != result) {
            previousResult = output->m_path;
            resultChanged = true;
            SetResultPath(output, result);
        }
    }
    std::string error;
    if (!SaveProjectFile(path, error)) {
        if (resultChanged)
            SetResultPath(output, previousResult);
        GetUiServices().ShowMessage(kMsgSaveProjectFailed, MessageIcon::Warning, MessageButtons::Ok, {path, error});
        return false;
    }
    // Only a successful save clears both the modified and parameters-changed flags.
    SetModifiedFlag(false);
    SetParametersChanged(false);
    return true;
}

bool CVlmProjectDocument::CanCloseFrame()
{
    // Closing is refused while the engine runs; otherwise any unsaved changes are offered for
    // saving.
    if (IsSimulationRunning()) {
        GetUiServices().ShowMessage(kMsgStopBeforeExit, MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    return SaveModified();
}

void CVlmProjectDocument::OnCloseDocument()
{
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);
}

bool CVlmProjectDocument::SaveModified()
{
    if (!IsModified())
        return true;
    // The question names the file by its path, or by the title while the document is untitled.
    const std::string name = m_pathName.empty() ? m_title : m_pathName;
    switch (GetUiServices().ShowMessage(kMsgAskToSave, MessageIcon::Question, MessageButtons::YesNoCancel, {name})) {
    // Yes closes only if the save succeeds; Cancel or any other answer keeps the document open.
    case MessageAnswer::Yes: return DoFileSave();
    case MessageAnswer::No: return true;
    default: return false;
    }
}

bool CVlmProjectDocument::DoFileSave()
{
    // An untitled document asks for a name; otherwise it saves in place.
    if (m_pathName.empty())
        return DoSave(std::nullopt);
    return DoSave(m_pathName);
}

bool CVlmProjectDocument::DoSave(const std::optional<std::string>& path, bool replace)
{
    std::string newName = path ? *path : std::string();
    if (newName.empty()) {
        FileDialogOptions options;
        options.initialPath = m_pathName;
        if (options.initialPath.empty()) {
            options.initialPath = m_title;
            // A title without an extension gets the project extension, so "Untitled" is offered as
            // "Untitled" followed by that extension.
            if (std::filesystem::path(m_title).extension().empty())
                options.initialPath += ProjectFileExtension();
        }
        options.filter = ProjectFileFilter();
        options.defaultExtension = ProjectFileExtension();
        options.overwritePrompt = true;
        const std::optional<std::string> chosen = GetUiServices().ChooseFileToSave(options);
        // A cancelled dialog or an empty choice saves nothing and returns false.
        if (!chosen || chosen->empty())
            return false;
        newName = *chosen;
    }
    CWaitCursor wait(GetUiServices());
    if (!OnSaveDocument(newName))
        return false;
    // Only with replace does the document take the new name and enter the recent files; otherwise
    // its path and title stay as they were.
    if (replace)
        SetPathName(newName, true);
    return true;
}

bool CVlmProjectDocument::IsCurrent(DocumentGeneration generation, const CVlmDataFile* file) const
{
    // A notice sent under another generation, or about a file no longer in the project, is
    // ignored.
    if (generation != GetGeneration() || file == nullptr)
        return false;
    for (CVlmDataFile* known : DataFiles())
        if (known == file)
            return true;
    return false;
}

void CVlmProjectDocument::OnChannelFound(DocumentGeneration generation, CVlmDataFile* file, std::uint16_t channelId)
{
    if (!IsCurrent(generation, file))
        return;
    CVlmProject* project = GetProject();
    if (project->GetDataModel() != nullptr)
        project->GetDataModel()->SetChannelPresent(file, channelId);
    UpdateAllViews(nullptr, kHintChannelFound, file);
    // Event-marker sensors are added automatically only for a project just built by the wizard.
    if (!IsNewProject())
        return;
    CVlmSimulationParameters* parameters = project->GetParameters();
    Metier_Velmar::CVlmDataFileChannel* channel = file->FindChannelById(channelId);
    // Only event-marker channels that have no sensor yet qualify.
    if (channel == nullptr || channel->m_description != kEventMarkerClass
        || parameters->FindSensorByChannel(file, channelId) != nullptr)
        return;
    // Keyed by path and channel name, so a channel is handled once; if its sensor is removed
    // later, it is not added back.
    const std::string key = file->m_path + " - " + channel->m_name;
    if (m_handledChannels.count(key) > 0)
        return;
    if (!parameters->CanAddSensorEventMarker())
        return;
    Metier_Velmar::CVlmSensorEventMarker* sensor = parameters->AddSensorEventMarker();
    if (sensor == nullptr)
        return;
    sensor->m_eventId = std::to_string(int(channelId) - int(kFirstSynchroChannel));
    sensor->m_channel = channel;
    // Marks the document as changed, because a sensor was added without the user asking for it.
    SetModifiedFlags();
    UpdateAllViews(nullptr, kHintSensorAdded, sensor);
    m_handledChannels.insert(key);
}

void CVlmProjectDocument::OnDataFileChanged(DocumentGeneration generation, CVlmDataFile* file,
                                            DataFileMonitorEvent event)
{
    if (!IsCurrent(generation, file))
        return;
    Metier_Velmar_DataModel::CVlmDataModel* model = GetProject()->GetDataModel();
    // Both helpers capture model and file by reference, so they act on this call's file.
    const auto updateModel = [&]() {
        if (model != nullptr && model->UpdateDataFile(file))
            UpdateAllViews(nullptr, kHintDataModelRebuilt, file);
    };
    const auto forgetPositions = [&]() {
        GetWatchers().InvalidateFirstPositions(file->m_path);
        GetWatchers().InvalidateLastPositions(file->m_path);
        GetWatchers().InvalidateTimeIndexes(file->m_path);
    };
    switch (event) {
    case DataFileMonitorEvent::Appeared:
        // A file that appears is read afresh: its analyzer is stopped, the model is updated, and
        // the analyzer starts again.
        StopAnalyzer(file, false);
        updateModel();
        StartAnalyzer(file);
        break;
    case DataFileMonitorEvent::Grew:
        // A file emptied and written anew in place, or first seen before its description was
        // whole, grows with other layers: it is read again from its first packet.
        if (model != nullptr && model->UpdateGrownDataFile(file)) {
            StopAnalyzer(file, true);
            forgetPositions();
            UpdateAllViews(nullptr, kHintDataModelRebuilt, file);
            UpdateAllViews(nullptr, kHintDataFileShrank, file);
        } else {
            // Plain growth changes only the file's end, so only the last positions are dropped;
            // first positions and time indexes stand.
            GetWatchers().InvalidateLastPositions(file->m_path);
        }
        StartAnalyzer(file);
        break;
    case DataFileMonitorEvent::Shrank:
    case DataFileMonitorEvent::Disappeared:
        StopAnalyzer(file, true);
        updateModel();
        forgetPositions();
        // What the views read of the file may no longer be in it.
        UpdateAllViews(nullptr, kHintDataFileShrank, file);
        // A file that shrank is analyzed again, while one that disappeared stays stopped until it
        // appears again.
        if (event == DataFileMonitorEvent::Shrank)
            StartAnalyzer(file);
        break;
    }
    // Every event ends with a content-changed hint to the views.
    UpdateAllViews(nullptr, kHintDataFileContentChanged, file);
}

void CVlmProjectDocument::AddDataFile()
{
    // Files that are present after the add dialog but not before are queued, so their span can be
    // checked against the mission once known.
    const std::vector<CVlmDataFile*> before = DataFiles();
    OnAddDataFile();
    for (CVlmDataFile* file : DataFiles())
        if (std::find(before.begin(), before.end(), file) == before.end())
            m_spanPending.push_back(file);
}

void CVlmProjectDocument::OnAnalyzerEnded(DocumentGeneration generation, CVlmDataFile* file)
{
    // Each analyzer that ends may complete a span, so the waiting files are checked again.
    if (IsCurrent(generation, file))
        WarnOfFilesOutsideMission();
}

void CVlmProjectDocument::WarnOfFilesOutsideMission()
{
    if (m_spanPending.empty())
        return;
    using State = PacketSpan::State;
    CVlmDataFile* mission = GetProject()->GetParameters()->m_inputDataFile.get();
    const PacketSpan missionSpan = mission != nullptr ? GetWatchers().GetPacketSpan(mission) : PacketSpan();
    const std::vector<CVlmDataFile*> files = DataFiles();
    std::vector<CVlmDataFile*> waiting;
    for (CVlmDataFile* file : m_spanPending) {
        // A queued file that has since left the project is dropped.
        if (std::find(files.begin(), files.end(), file) == files.end())
            continue; // removed since
        const PacketSpan span = GetWatchers().GetPacketSpan(file);
        // A file waits while its own span is still being scanned, or while its span is known and
        // the mission's is still being scanned.
        if (span.state == State::Scanning || (span.state == State::Known && missionSpan.state == State::Scanning)) {
            waiting.push_back(file);
            continue;
        }
        // The two spans are compared only when both are known; a file in any other state leaves
        // the queue without a warning.
        if (span.state == State::Known && missionSpan.state == State::Known)
            WarnIfOutsideMission(*file, span, *mission, missionSpan);
    }
    m_spanPending = std::move(waiting);
}

// A file whose packets all lie outside the mission's (a log of another day, a wrong offset)
// would leave its graphs empty without a word.
void CVlmProjectDocument::WarnIfOutsideMission(const CVlmDataFile& file, const PacketSpan& span,
                                               const CVlmDataFile& mission, const PacketSpan& missionSpan)
{
    // Both spans are shifted by their file's time offset before they are compared.
    const CDateTimeSpan fileFirst = span.first + file.m_timeOffset;
    const CDateTimeSpan fileLast = span.last + file.m_timeOffset;
    const CDateTimeSpan missionFirst = missionSpan.first + mission.m_timeOffset;
    const CDateTimeSpan missionLast = missionSpan.last + mission.m_timeOffset;
    // Spans that only touch count as overlapping: with a mission from 20 to 30, a file from 10 to
    // 20 passes, while one from 10 to 19 is reported.
    if (!(fileLast < missionFirst) && !(missionLast < fileFirst))
        return;
    AppendOutput(FormatOutputLine(1, FormatMessageText(kIdsDataFileOutsideMission,
                                                       {file.m_path, TimeText(fileFirst), TimeText(fileLast),
                                                        TimeText(missionFirst), TimeText(missionLast)})));
}

std::string CVlmProjectDocument::TimeText(const CDateTimeSpan& time) const
{
    std::string text;
    // Uses the simulation-time hook's format when it succeeds; otherwise prints the span's ticks
    // followed by " s".
    if (m_hooks.simulationTime != nullptr && m_hooks.simulationTime->Format(*GetProject()->GetParameters(), text, time))
        return text;
    return Outils_Temps::SpanTicksToString(time.GetTicks()) + " s";
}

bool CVlmProjectDocument::OnCommand(int id)
{
    CVlmProject* project = GetProject();
    // Each listed command returns true even with no project, so routing stops at the document.
    switch (id) {
    case ID_FILE_EXPORT: return true;
    case ID_FILE_SAVE:
        if (project != nullptr)
            DoFileSave();
        return true;
    case ID_FILE_SAVE_AS:
        if (project == nullptr)
            return true;
        // Save As is refused while the engine runs.
        if (IsSimulationRunning())
            GetUiServices().ShowMessage(kMsgStopBeforeSaveAs, MessageIcon::Warning, MessageButtons::Ok);
        else
            DoSave(std::nullopt);
        return true;
    case ID_TOOLS_EXPORT:
        if (project != nullptr) {
            SExportDialogArguments arguments;
            arguments.parameters = project->GetParameters();
            GetUiServices().RunDialog(IDD_EXPORT, arguments);
        }
        return true;
    case ID_ADD_DATA_FILE: AddDataFile(); return true;
    case ID_ADD_SENSOR_GPS: OnAddSensorGps(); return true;
    case ID_ADD_SENSOR_DVL: OnAddSensorDvl(); return true;
    case ID_ADD_SENSOR_EMLOG: OnAddSensorEMLog(); return true;
    case ID_ADD_SENSOR_DEPTH: OnAddSensorDepth(); return true;
    case ID_ADD_SENSOR_USBL: OnAddSensorUsbl(); return true;
    case ID_ADD_SENSOR_LBL: OnAddSensorLbl(); return true;
    case ID_ADD_SENSOR_ODOMETER: OnAddSensorOdometer(); return true;
    case ID_ADD_SENSOR_EVENT_MARKER: OnAddSensorEventMarker(); return true;
    case ID_ADD_SENSOR_PLATFORM: OnAddSensorPlatformOrientation(); return true;
    case ID_ADD_ZUPT: OnAddZupt(); return true;
    case ID_ADD_OUTPUT_RATE: OnAddOutputRate(); return true;
    case ID_ADD_ALTITUDE_MODE: OnAddAltitudeMode(); return true;
    default: return false;
    }
}

bool CVlmProjectDocument::OnUpdateCommand(int id, SCommandState& state)
{
    const CVlmSimulationParameters* parameters =
        GetProject() != nullptr ? GetProject()->GetParameters() : nullptr;
    // Every command listed needs an open project with parameters; sensor items also need the
    // parameters to allow that sensor.
    const bool open = parameters != nullptr;
    switch (id) {
    case ID_FILE_EXPORT: state.enabled = false; return true;
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_TOOLS_EXPORT:
    case ID_ADD_DATA_FILE:
    case ID_ADD_ZUPT:
    case ID_ADD_OUTPUT_RATE: state.enabled = open; return true;
    case ID_ADD_SENSOR_GPS: state.enabled = open && parameters->CanAddSensorGps(); return true;
    case ID_ADD_SENSOR_DVL: state.enabled = open && parameters->CanAddSensorDvl(); return true;
    case ID_ADD_SENSOR_EMLOG: state.enabled = open && parameters->CanAddSensorEMLog(); return true;
    case ID_ADD_SENSOR_DEPTH: state.enabled = open && parameters->CanAddSensorDepth(); return true;
    case ID_ADD_SENSOR_USBL: state.enabled = open && parameters->CanAddSensorUsbl(); return true;
    case ID_ADD_SENSOR_LBL: state.enabled = open && parameters->CanAddSensorLbl(); return true;
    case ID_ADD_SENSOR_ODOMETER: state.enabled = open && parameters->CanAddSensorOdometer(); return true;
    case ID_ADD_SENSOR_EVENT_MARKER: state.enabled = open && parameters->CanAddSensorEventMarker(); return true;
    case ID_ADD_SENSOR_PLATFORM: state.enabled = open && parameters->CanAddSensorPlatformOrientation(); return true;
    // Altitude mode is disabled for a land or airborne INS.
    case ID_ADD_ALTITUDE_MODE: state.enabled = open && !parameters->IsLandOrAirborneIns(); return true;
    default: return false;
    }
}

} // namespace Application_Velmar
