#pragma once

#include "common/console/VersionInfo.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/core/ChannelLabels.h"
#include "gui/app/core/config/ConfigurationStore.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/shell/CommandTarget.h"
#include "gui/app/shell/RecentFileList.h"
#include "gui/core/DataFileTypeDetection.h"
#include "gui/core/DataFileWatchers.h"
#include "gui/core/UiDispatcher.h"
#include "gui/core/UiServices.h"
#include "gui/tools/EngineRun.h"
#include "gui/app/tooldialogs/model/ToolDialogContext.h"
#include "platform/VersionBlock.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPrinter;

namespace Application_Velmar {

class CQtUiDispatcher;
class CQtUiServices;
class CVlmDocument;
class CVlmProjectDocument;
class CVlmProjectMainFrame;
class CVlmSimulationDocTemplate;

// Where the application finds its files and services. The defaults are the running program's;
// tests replace them.
struct SVlmAppEnvironment {
    std::string executablePath;    // empty: the running program's
    std::string configurationPath; // empty: beside the executable, else the user's folder
    QString recentFilesSettings;   // empty: the user's settings store
    bool showSplash = true;
    Outils_Application::UiServices* services = nullptr; // null: the Qt dialogs
    // Null: the watcher threads of the packet files.
    std::function<std::unique_ptr<Outils_Application::IDataFileWatchers>(Outils_Application::IUiDispatcher&)>
        watchersFactory;
    const Outils_Application::IDataFileTypeDetection* typeDetection = nullptr; // null: the real one
    std::optional<platform::VersionBlock> versionBlock;                         // null: the program's
};

// The application object of MarvoINS, made by main once the QApplication exists: it starts
// the program (configuration, value adaptors, graph styles, channel labels, the main frame
// and its document, the start-up project), handles the application's commands and saves the
// configuration at exit. It holds the process-wide services the rest of the program reads.
class CVlmApp : public ICommandTarget {
public:
    explicit CVlmApp(SVlmAppEnvironment environment = {});
    ~CVlmApp() override;
    CVlmApp(const CVlmApp&) = delete;
    CVlmApp& operator=(const CVlmApp&) = delete;

    // Start-up with the command line's arguments (without the program name). A write past the
    // file-size limit fails from then on, as on a full disk, instead of ending the program.
    bool InitInstance(const std::vector<std::string>& arguments);
    // Saves the configuration (a failure is shown) and frees it; answers `result`.
    int ExitInstance(int result);
    // Writes the configuration file now: at exit, after the settings dialog's OK and when the
    // recent-file list changed. A failure shows message 361: at exit always, otherwise once
    // until a write succeeds again. False when it failed.
    bool SaveConfiguration(bool atExit);

    Application_Velmar_Configuration::CVlmCnfConfigFile* GetConfiguration() const { return m_configuration.get(); }
    const std::string& GetConfigurationPath() const { return m_store.GetPath(); }
    CVlmAdaptorSet& GetAdaptors() { return m_adaptors; }
    bool IsExpertMode() const { return m_expertMode; }
    bool TranslateChannelLabel(const std::string& channelName, std::string& label) const
    {
        return m_channelLabels.TranslateChannelLabel(channelName, label);
    }
    // Main menu of the project's INS type; nothing without a main frame.
    void ApplyProductMode(const CVlmDocument* document);
    // The data-file version update dialog for one file; true on OK.
    bool RunVelinRenewDialog(const std::string& dataFilePath);

    CVlmProjectMainFrame* GetMainFrame() const { return m_frame.get(); }
    CVlmProjectDocument* GetDocument() const { return m_document.get(); }
    CVlmSimulationDocTemplate* GetDocTemplate() const { return m_template.get(); }
    CRecentFileList& GetRecentFiles() { return m_recentFiles; }
    Outils_Application::UiServices& GetUiServices() const { return *m_services; }
    Outils_Application::IUiDispatcher& GetDispatcher() const;
    const Application::CVersionInfo& GetVersionInfo() const { return m_version; }
    // The start mode in force once start-up ended (1 after a start file failed to open).
    int GetStartMode() const { return m_startMode; }
    // The user guide's path, empty without an executable path.
    std::string GetUserGuidePath() const;

    // Commands of the application.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, SCommandState& state) override;

    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecentFile(std::size_t index);
    void OnAppExit();
    // A quit signal (SIGTERM, SIGHUP: the session ends): the program ends as File > Exit does,
    // waiting on no question. A modal dialog open is cancelled first, a running engine asked to
    // quit (killed after its grace) and waited for, a modified project left unsaved, and a
    // configuration that cannot be saved told on standard error. Tried again until done.
    void OnQuitSignal();
    void OnSettings();
    void OnAppAbout();
    void OnUserGuide();
    void OnContactSupport();
    void OnFilePrintSetup();

private:
    // The new-project wizard and the settings dialog, run through the Qt dialogs.
    void RegisterDialogs(const Outils_Application::IDataFileTypeDetection& detection);
    // Opens a project file unless it is the one open; null when it did not open.
    CVlmProjectDocument* OpenDocumentFile(const std::string& path);
    // Message 901 while the engine runs; true when it does.
    bool RefuseWhileRunning();
    // The folder of the program's executable, where the tools are taken.
    std::string GetProgramFolder() const;
    // The "simulation" and "process" settings of an engine run.
    SEngineRunSettings EngineRunSettings() const;
    // What the tool dialogs take from the application.
    SToolDialogContext ToolDialogContext();
    // The import, update and export dialogs on the Qt services.
    void RegisterToolDialogs();

    SVlmAppEnvironment m_environment;
    std::unique_ptr<CQtUiDispatcher> m_dispatcher;
    std::unique_ptr<CQtUiServices> m_qtServices;
    Outils_Application::UiServices* m_services = nullptr;
    std::unique_ptr<Application_Velmar_Configuration::CVlmCnfConfigFile> m_configuration;
    Application_Velmar_Configuration::CVlmConfigurationStore m_store{std::string()};
    CVlmAdaptorSet m_adaptors;
    CVlmChannelLabels m_channelLabels;
    bool m_expertMode = false;
    int m_startMode = 0;
    bool m_configurationSaveFailed = false; // the last write failed and was reported
    CRecentFileList m_recentFiles;
    Application::CVersionInfo m_version;
    std::unique_ptr<Outils_Application::IDataFileWatchers> m_watchers;
    std::unique_ptr<Outils_Application::IDataFileTypeDetection> m_ownTypeDetection;
    std::unique_ptr<CVlmProjectMainFrame> m_frame;
    std::unique_ptr<CVlmProjectDocument> m_document;
    std::unique_ptr<CVlmSimulationDocTemplate> m_template;
    std::unique_ptr<QPrinter> m_printer;
    bool m_started = false;        // InitInstance done
    bool m_endingAtSignal = false; // a quit signal came: nothing is asked any more
    QTimer m_quitAgain;            // OnQuitSignal once what it waits for has gone
};

// Number formatting of the C library back to "C" (the QApplication takes the locale from
// the environment); the other categories stay.
void UseProgramNumericLocale();

} // namespace Application_Velmar
