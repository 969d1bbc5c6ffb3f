/*
 * Starts and runs the application. The constructor picks the UI services and version data.
 * InitInstance then loads recent files and configuration, builds the watchers, main frame,
 * document and template, wires the hooks between them, and opens the start file or the wizard.
 * Commands reach the handlers through OnCommand and OnUpdateCommand, and most file commands are
 * refused while the engine runs. SaveConfiguration runs when recent files change, after the
 * settings dialog's OK and at exit; m_configurationSaveFailed stops repeated warnings. A quit
 * signal sets m_endingAtSignal and retries every 50 ms through m_quitAgain until no modal dialog,
 * unfinished start-up or running engine is left, then closes the frame.
 */
#include "gui/app/frame/VlmApp.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/GraphStyleSettings.h"
#include "gui/app/core/HelpLinks.h"
#include "gui/app/core/ProductMode.h"
#include "gui/app/core/StartFile.h"
#include "gui/app/dialogs/NewProjectWizard.h"
#include "gui/app/dialogs/SettingsDlg.h"
#include "gui/app/frame/AboutDlg.h"
#include "gui/app/frame/ProjectMainFrame.h"
#include "gui/app/frame/QtUiDispatcher.h"
#include "gui/app/frame/QtUiServices.h"
#include "gui/app/frame/SplashWnd.h"
#include "gui/app/shell/CommandIds.h"
#include "gui/app/shell/DialogArguments.h"
#include "gui/app/shell/ProjectDocument.h"
#include "gui/app/shell/ShellTexts.h"
#include "gui/app/shell/SimulationDocTemplate.h"
#include "gui/core/GraphDrawingStyles.h"
#include "gui/core/StringTable.h"
#include "gui/app/tooldialogs/ToolDialogRunners.h"
#include "gui/app/tooldialogs/model/ConverterDialogWindow.h"
#include "gui/tools/DataFileTypeDetection.h"
#include "gui/viewing/DataFileWatchers.h"
#include "model/files/PathUtils.h"
#include "platform/FileContents.h"
#include "platform/FileSizeLimit.h"
#include "platform/ModulePath.h"

#include <QApplication>
#include <QDialog>
#include <QPageSetupDialog>
#include <QPrinter>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Application_Velmar {

using namespace Outils_Application;
using Application_Velmar_Configuration::CVlmCnfConfigFile;

namespace {

// How often a quit signal looks again at what keeps the program from ending.
constexpr int kQuitAgainMilliseconds = 50;

} // namespace

// Only LC_NUMERIC changes, so C-library number formatting and parsing use the point as decimal
// separator whatever the environment's locale; the other categories keep what the environment set.
void UseProgramNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

// m_recentFiles can read m_environment in the initialiser list because m_environment is declared
// first and so is already moved in. Services from the environment are borrowed; otherwise the Qt
// services are owned here, and a non-null m_qtServices marks that case for RegisterDialogs,
// RegisterToolDialogs and SetMainWindow.
CVlmApp::CVlmApp(SVlmAppEnvironment environment)
    : m_environment(std::move(environment)),
      m_dispatcher(std::make_unique<CQtUiDispatcher>()),
      m_recentFiles(m_environment.recentFilesSettings)
{
    if (m_environment.executablePath.empty())
        m_environment.executablePath = platform::ExecutablePath();
    if (m_environment.services != nullptr) {
        m_services = m_environment.services;
    } else {
        m_qtServices = std::make_unique<CQtUiServices>();
        m_services = m_qtServices.get();
    }
    if (m_environment.versionBlock)
        m_version.Assign(*m_environment.versionBlock, m_environment.executablePath);
    else
        m_version.Load();
    m_quitAgain.setSingleShot(true);
    m_quitAgain.setInterval(kQuitAgainMilliseconds);
    // Single-shot: each retry is started explicitly by OnQuitSignal when it still has something to
    // wait for.
    QObject::connect(&m_quitAgain, &QTimer::timeout, [this] { OnQuitSignal(); });
}

CVlmApp::~CVlmApp()
{
    // The document first: it stops the watchers and forgets the frame.
    if (m_frame)
        m_frame->AttachDocument(nullptr);
    // The template refers to both the document and the frame, so it goes first; the document then
    // goes before the frame it was attached to.
    m_template.reset();
    m_document.reset();
    m_frame.reset();
}

IUiDispatcher& CVlmApp::GetDispatcher() const { return *m_dispatcher; }

bool CVlmApp::InitInstance(const std::vector<std::string>& arguments)
{
    // Called first so every later write, including configuration and recent-file saves, falls
    // under the limit.
    platform::FailWritesPastTheFileSizeLimit();
    m_recentFiles.Load();
    // What the operator confirmed is on disk before anything can go wrong.
    m_recentFiles.SetOnChanged([this] { SaveConfiguration(false); });
    if (m_environment.showSplash)
        ShowSplash(QStringLiteral("Version %1").arg(QString::fromStdString(m_version.GetProductVersion())));

    // Configuration: defaults, then the file; nothing it says stops the start-up.
    m_configuration = std::make_unique<CVlmCnfConfigFile>();
    // An explicit path from the environment wins; otherwise the path is chosen from the current
    // configuration place, with the executable path filled in.
    std::string configurationPath = m_environment.configurationPath;
    if (configurationPath.empty()) {
        Application_Velmar_Configuration::ConfigurationPlace place =
            Application_Velmar_Configuration::CurrentConfigurationPlace();
        place.executablePath = m_environment.executablePath;
        configurationPath = Application_Velmar_Configuration::ChooseConfigurationPath(place);
    }
    m_store = Application_Velmar_Configuration::CVlmConfigurationStore(configurationPath);
    // Load fills the defaults-initialised configuration and answers messages rather than failing;
    // they are held until the frame's Output pane exists.
    const std::vector<std::string> configurationMessages = m_store.Load(*m_configuration);

    m_channelLabels.Fill();
    // The graph styles are set process-wide from the loaded configuration before any view is
    // built.
    Presentation::SetGraphDrawingStyles(ReadGraphDrawingStyles(*m_configuration));
    m_expertMode = m_configuration->m_general->m_expertMode->GetBool();

    // The main frame, its document and the template that ties them.
    if (m_environment.watchersFactory)
        m_watchers = m_environment.watchersFactory(*m_dispatcher);
    else
        m_watchers = std::make_unique<CVlmDataFileWatchers>(*m_dispatcher);
    SVlmFrameViewServices views;
    views.configuration = m_configuration.get();
    views.adaptors = &m_adaptors;
    // Only the concrete watchers have a cache; watchers from a factory leave views.cache unset.
    if (auto* watchers = dynamic_cast<CVlmDataFileWatchers*>(m_watchers.get()))
        views.cache = &watchers->GetCache();
    views.source = m_watchers->GetReaderSource();
    m_frame = std::make_unique<CVlmProjectMainFrame>(*m_dispatcher, views);
    m_frame->ApplyAppearance(m_configuration->m_general->m_appearance->GetCode());
    // Dialogs become modal over the frame; with services from the environment there is no window
    // to set.
    if (m_qtServices)
        m_qtServices->SetMainWindow(m_frame.get());
    // The new-project wizard captures this reference, so the object behind it must live as long as
    // that registered dialog can run.
    const IDataFileTypeDetection* detection = m_environment.typeDetection;
    if (detection == nullptr) {
        m_ownTypeDetection = std::make_unique<CDataFileTypeDetection>();
        detection = m_ownTypeDetection.get();
    }
    RegisterDialogs(*detection);
    CVlmProjectDocument::SHooks hooks;
    hooks.frame = m_frame.get();
    hooks.recentFiles = &m_recentFiles;
    // The document calls back into the application for its product mode and engine settings
    // through these hooks.
    hooks.applyProductMode = [this](CVlmDocument& document) { ApplyProductMode(&document); };
    hooks.runSettings = [this] { return EngineRunSettings(); };
    hooks.simulationTime = &m_adaptors.GetSimulationTimeAdaptor();
    m_document = std::make_unique<CVlmProjectDocument>(
        SVlmDocumentServices{*m_services, *m_watchers, *detection, &m_channelLabels}, std::move(hooks));
    m_template = std::make_unique<CVlmSimulationDocTemplate>(*m_document, *m_frame);
    m_frame->AttachDocument(m_document.get());
    m_frame->SetCommandTargets({m_document.get()}, {this});
    // Evaluated each time the frame calls it, so the menu reflects the recent-file list as it is
    // then.
    m_frame->SetRecentFilesProvider([this]() {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < m_recentFiles.Count(); ++i)
            texts.push_back(m_recentFiles.MenuText(i));
        return texts;
    });
    m_frame->SetCloseQuery([this]() {
        // At a quit signal nothing is asked (a modified project is not saved): the frame goes once the
        // engine has ended (OnQuitSignal).
        if (m_endingAtSignal ? m_document->IsSimulationRunning() : !m_document->CanCloseFrame())
            return false;
        // Reached only when closing is allowed; the document is closed before the frame goes.
        m_document->OnCloseDocument();
        return true;
    });

    m_adaptors.RegisterUnits();
    m_adaptors.ApplyConfiguration(*m_configuration);
    // The tool dialogs are run through the Qt services, so with services from the environment they
    // are not registered.
    if (m_qtServices)
        RegisterToolDialogs();

    // Only a file to open is taken from the command line, made absolute against the folder
    // the program was started in; what is not used is said in the Output pane.
    const SCommandLine commandLine = ParseCommandLine(arguments, platform::IsRegularFile);
    const std::string commandLineFile = Metier_Velmar::AbsolutePath(commandLine.file);
    m_startMode = m_configuration->m_general->m_startMode->GetCode();
    // Chosen from the absolute command-line file, the start mode and the most recent file (index
    // 0), checked for existence; an empty result opens nothing below.
    const std::string startFile = ChooseStartFile(commandLineFile, m_startMode, m_recentFiles.Get(0), platform::IsRegularFile);

    // Without the start document, start-up stops before the frame is shown and InitInstance
    // answers false.
    if (m_template->CreateStartDocument() == nullptr) {
        m_services->ShowMessage(kMsgCreateDocumentFailed, MessageIcon::Warning);
        return false;
    }
    m_frame->show();
    // Messages gathered before the frame existed are written now that its Output pane is up.
    for (const std::string& message : configurationMessages)
        m_frame->AppendOutput(message);
    for (const std::string& argument : commandLine.ignored)
        m_frame->AppendOutput(FormatMessageText(kIdsArgumentIgnored, {argument}));

    bool opened = false;
    if (!startFile.empty()) {
        CVlmProjectDocument* document = m_template->OpenDocumentFile(startFile);
        if (document == nullptr) {
            m_startMode = kStartNewEmpty; // the failed open has already run the wizard
        } else {
            opened = true;
            // The product mode is applied only when the opened document holds a project.
            if (document->GetProject() != nullptr)
                ApplyProductMode(document);
        }
    }
    // The splash gets the frame to bring forward and closes two seconds from now; without a splash
    // this does nothing.
    HideSplash(m_frame.get(), 2000);
    // The wizard runs here only when nothing opened and the mode still asks for it; after a failed
    // open the mode is kStartNewEmpty, so the wizard is not run a second time.
    if (!opened && m_startMode == kStartNewWizard)
        m_template->OpenDocumentFile(std::nullopt);
    // From here a quit signal no longer waits for start-up.
    m_started = true;
    return true;
}

bool CVlmApp::SaveConfiguration(bool atExit)
{
    // After ExitInstance has freed the configuration, there is nothing to write and the call
    // counts as success.
    if (!m_configuration)
        return true;
    // The processing view stores its column width into the configuration before it is saved.
    if (m_frame)
        m_frame->WriteViewSettings();
    // Save answers the messages of the write; an empty list is success and re-arms the warning.
    // For example: a first failure while working shows the box and sets the flag, a second shows
    // nothing, a success clears it, and a failure at exit warns in every case, on standard error
    // after a quit signal.
    if (m_store.Save(*m_configuration).empty()) {
        m_configurationSaveFailed = false;
        return true;
    }
    // Said once until a save succeeds again, and always at exit; at a quit signal no box waits for
    // an answer.
    if (atExit && m_endingAtSignal)
        std::fprintf(stderr, "%s\n", FormatMessageText(361, {m_store.GetPath()}).c_str());
    else if (atExit || !m_configurationSaveFailed)
        m_services->ShowMessage(361, MessageIcon::Warning, MessageButtons::Ok, {m_store.GetPath()});
    m_configurationSaveFailed = true;
    return false;
}

int CVlmApp::ExitInstance(int result)
{
    if (m_configuration) {
        // The processing view writes its column width and lets the configuration go.
        if (m_frame)
            m_frame->StoreViewSettings();
        SaveConfiguration(true);
        // Freed after the save, so later SaveConfiguration calls return true at once.
        m_configuration.reset();
    }
    // Saved even when no configuration was loaded.
    m_recentFiles.Save();
    return result;
}

void CVlmApp::ApplyProductMode(const CVlmDocument* document)
{
    if (!m_frame)
        return;
    // A null document, or one without a project, gives ProductModeOf a null parameter set.
    const CVlmProject* project = document != nullptr ? document->GetProject() : nullptr;
    m_frame->SetProductMode(ProductModeOf(project != nullptr ? project->GetParameters() : nullptr));
}

std::string CVlmApp::GetProgramFolder() const
{
    // The parent of the executable path: "/a/b/prog" gives "/a/b".
    return std::filesystem::path(m_environment.executablePath).parent_path().string();
}

SEngineRunSettings CVlmApp::EngineRunSettings() const
{
    SEngineRunSettings settings;
    settings.programFolder = GetProgramFolder();
    // Without a configuration, only the program folder is filled and the other fields keep their
    // defaults.
    if (m_configuration) {
        settings.useTempFileName = m_configuration->m_simulation->m_useTempFileName->GetBool();
        settings.fixedFileName = Application::GetString(*m_configuration->m_simulation->m_fixedFileName);
        settings.kalfus = Application::GetString(*m_configuration->m_process->m_kalfus);
    }
    return settings;
}

SToolDialogContext CVlmApp::ToolDialogContext()
{
    // Built anew on each call, so a dialog sees the configuration and expert mode as they are when
    // it runs.
    SToolDialogContext context;
    context.configuration = m_configuration.get();
    context.services = m_services;
    context.adaptors = &m_adaptors;
    context.output = m_frame.get();
    context.programFolder = GetProgramFolder();
    context.expertMode = m_expertMode;
    return context;
}

void CVlmApp::RegisterToolDialogs()
{
    // The runners call ToolDialogContext when a dialog is run, not when it is registered.
    m_qtServices->SetImportRunner([this](QWidget* parent, const std::string& sourcePath, int importerKind) {
        return RunImportDialog(parent, ToolDialogContext(), sourcePath, importerKind);
    });
    m_qtServices->SetRenewRunner([this](QWidget* parent, const std::string& dataFilePath) {
        return Application_Velmar::RunVelinRenewDialog(parent, ToolDialogContext(), dataFilePath);
    });
    m_qtServices->RegisterDialog(IDD_EXPORT, [this](QWidget* parent, DialogArguments& arguments) {
        auto* exportArguments = dynamic_cast<SExportDialogArguments*>(&arguments);
        // Arguments of another type, or without parameters, answer false as a cancel would.
        if (exportArguments == nullptr || exportArguments->parameters == nullptr)
            return false;
        return RunExportDialog(parent, ToolDialogContext(), *exportArguments->parameters) == IDOK;
    });
}

bool CVlmApp::RunVelinRenewDialog(const std::string& dataFilePath)
{
    // Goes through m_services, so services from the environment receive the request as well.
    return m_services->RunVelinRenewDialog(dataFilePath);
}

void CVlmApp::RegisterDialogs(const IDataFileTypeDetection& detection)
{
    // With services from the environment, these dialog ids are left to them.
    if (!m_qtServices)
        return;
    m_qtServices->RegisterDialog(IDD_NEW_PROJECT_WIZARD, [this, &detection](QWidget* parent, DialogArguments& arguments) {
        auto* wizard = dynamic_cast<SNewProjectWizardArguments*>(&arguments);
        // Arguments of another type, or no configuration (before start-up or after ExitInstance),
        // answer false.
        if (wizard == nullptr || !m_configuration)
            return false;
        Dialogue_Velmar::CNewProjectWizard dialog(*m_services, detection,
                                                  m_configuration->m_general->m_gpsAltitudeMode->GetCode(), parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        wizard->project = dialog.TakeProject();
        wizard->projectPath = dialog.GetProjectPath();
        // An accepted wizard that yields no project still counts as not done.
        return wizard->project != nullptr;
    });
    m_qtServices->RegisterDialog(IDD_SETTINGS, [this](QWidget* parent, DialogArguments& arguments) {
        auto* settings = dynamic_cast<SSettingsDialogArguments*>(&arguments);
        // Each pointer is dereferenced below, so a missing one answers false first.
        if (settings == nullptr || settings->configuration == nullptr || settings->adaptors == nullptr)
            return false;
        Application_Velmar_Settings::CVlmSettingsDlg dialog(
            *settings->configuration, *settings->adaptors, m_expertMode, *m_services, GetProgramFolder(), parent);
        return dialog.exec() == QDialog::Accepted;
    });
}

std::string CVlmApp::GetUserGuidePath() const
{
    if (!m_configuration)
        return {};
    // Built from the executable path and the configured guide setting; empty once the
    // configuration has been freed.
    return UserGuidePath(m_environment.executablePath, Application::GetString(*m_configuration->m_general->m_userGuide));
}

bool CVlmApp::RefuseWhileRunning()
{
    // m_document is null before InitInstance builds it, and then nothing is refused.
    if (m_document && m_document->IsSimulationRunning()) {
        m_services->ShowMessage(kMsgStopBeforeClose, MessageIcon::Warning, MessageButtons::Ok);
        return true;
    }
    return false;
}

CVlmProjectDocument* CVlmApp::OpenDocumentFile(const std::string& path)
{
    // Only a document with both a path and a project can match.
    if (!m_document->GetPathName().empty() && m_document->GetProject() != nullptr) {
        std::error_code ec;
        // equivalent compares the files on disk, so another spelling of the same file also
        // matches; on an error such as a missing file it answers false and the file is opened
        // normally.
        if (m_document->GetPathName() == path || std::filesystem::equivalent(m_document->GetPathName(), path, ec))
            return m_document.get(); // already open
    }
    return m_template->OpenDocumentFile(path);
}

void CVlmApp::OnFileNew()
{
    if (RefuseWhileRunning())
        return;
    m_template->OpenDocumentFile(std::nullopt);
}

void CVlmApp::OnFileOpen()
{
    if (RefuseWhileRunning())
        return;
    FileDialogOptions options;
    options.filter = ProjectFileFilter();
    options.defaultExtension = ProjectFileExtension();
    options.fileMustExist = true;
    const std::optional<std::string> path = m_services->ChooseFileToOpen(options);
    if (path && !path->empty())
        OpenDocumentFile(*path);
}

void CVlmApp::OnOpenRecentFile(std::size_t index)
{
    if (RefuseWhileRunning())
        return;
    const std::string path = m_recentFiles.Get(index);
    if (path.empty())
        return;
    // Gone from the list when it does not open; not when the save prompt was cancelled.
    if (OpenDocumentFile(path) == nullptr && m_template->LastOpenFailed()) {
        m_recentFiles.Remove(index);
        // Saved at once, not only at exit.
        m_recentFiles.Save();
    }
}

void CVlmApp::OnAppExit()
{
    // Closing goes through the frame's close query, which can refuse: outside a quit signal when
    // the document cannot close, after one while the engine runs.
    if (m_frame)
        m_frame->close();
}

void CVlmApp::OnQuitSignal()
{
    // Set first so that the close query and SaveConfiguration stop asking from here on.
    m_endingAtSignal = true;
    // A modal dialog's loop returns to the code that opened it before the frame goes.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        // Looked at again in 50 ms, after the dialog's loop has returned to its caller.
        m_quitAgain.start();
        return;
    }
    // Before InitInstance has finished there is no frame to close yet, so the signal waits.
    if (!m_started) {
        m_quitAgain.start();
        return;
    }
    // The engine removes what it wrote as it quits; the close would refuse while it runs.
    if (m_document && m_document->IsSimulationRunning()) {
        m_document->GetEngineRun().Terminate();
        // The retries end once IsSimulationRunning turns false.
        m_quitAgain.start();
        return;
    }
    OnAppExit();
}

void CVlmApp::OnSettings()
{
    SSettingsDialogArguments arguments;
    arguments.configuration = m_configuration.get();
    arguments.adaptors = &m_adaptors;
    // A cancelled dialog, or one with no runner, changes nothing and saves nothing.
    if (!m_services->RunDialog(IDD_SETTINGS, arguments))
        return;
    if (m_frame) {
        // The appearance and views are refreshed from the settings just confirmed.
        m_frame->ApplyAppearance(m_configuration->m_general->m_appearance->GetCode());
        m_frame->RefreshViews();
    }
    // Written straight after OK rather than only at exit.
    SaveConfiguration(false);
}

void CVlmApp::OnAppAbout()
{
    CAboutDlg about(m_version, m_frame.get());
    about.exec();
}

void CVlmApp::OnUserGuide()
{
    const std::string path = GetUserGuidePath();
    // A missing guide file is ignored here; OnUpdateCommand disables the command in that case.
    if (!platform::IsRegularFile(path))
        return;
    if (!m_services->OpenUrl(path))
        m_services->ShowMessage(kMsgUserGuideFailed, MessageIcon::Warning, MessageButtons::Ok);
}

void CVlmApp::OnContactSupport()
{
    if (!m_services->OpenUrl(SupportMailLink(m_version.GetFileVersion(), m_version.GetBuildNumber())))
        m_services->ShowMessage(kMsgSupportMailFailed, MessageIcon::Warning, MessageButtons::Ok);
}

void CVlmApp::OnFilePrintSetup()
{
    // Made on first use and kept, so page settings chosen once stay for later calls.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    QPageSetupDialog dialog(m_printer.get(), m_frame.get());
    dialog.exec();
}

bool CVlmApp::OnCommand(int id)
{
    // The recent-file ids are a range: ID_FILE_MRU_FILE1 + 2 opens recent index 2.
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
        OnOpenRecentFile(std::size_t(id - ID_FILE_MRU_FILE1));
        return true;
    }
    switch (id) {
    case ID_FILE_NEW: OnFileNew(); return true;
    case ID_FILE_OPEN: OnFileOpen(); return true;
    case ID_APP_EXIT: OnAppExit(); return true;
    case ID_SETTINGS: OnSettings(); return true;
    case ID_APP_ABOUT: OnAppAbout(); return true;
    case ID_USER_GUIDE: OnUserGuide(); return true;
    case ID_CONTACT_SUPPORT: OnContactSupport(); return true;
    case ID_FILE_PRINT_SETUP: OnFilePrintSetup(); return true;
    // False tells the caller the id is not an application command.
    default: return false;
    }
}

bool CVlmApp::OnUpdateCommand(int id, SCommandState& state)
{
    // Set before the checks, so an unknown id also leaves it true while the answer is false.
    state.enabled = true;
    // Recent-file entries stay enabled; OnOpenRecentFile handles an empty or failing entry itself.
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST)
        return true;
    switch (id) {
    case ID_USER_GUIDE: state.enabled = platform::IsRegularFile(GetUserGuidePath()); return true;
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_APP_EXIT:
    case ID_SETTINGS:
    case ID_APP_ABOUT:
    case ID_CONTACT_SUPPORT:
    case ID_FILE_PRINT_SETUP: return true;
    default: return false;
    }
}

} // namespace Application_Velmar
