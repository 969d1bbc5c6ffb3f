#pragma once

#include "gui/app/document/Document.h"
#include "gui/app/document/DocumentRun.h"
#include "gui/app/shell/CommandTarget.h"
#include "gui/core/DataFileWatchers.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Metier_Velmar {
class CVlmSimulationTimeAdaptor;
}

namespace Application_Velmar {

class CRecentFileList;
class IVlmMainFrame;

// The project document with its lifecycle: new project through the wizard, open, save, close
// and emptying, the notices of the watchers of its packet files, the version check of those
// files, and the commands of the document (the add commands, Save, Save As, Export). It also
// keeps what the single-document framework keeps of a document: its path, its title and the
// save prompts. User-interface thread only.
class CVlmProjectDocument : public CVlmDocument,
                            public Outils_Application::IDataFileNoticeSink,
                            public ICommandTarget {
public:
    struct SHooks {
        IVlmMainFrame* frame = nullptr;               // output panel and title; may be null
        CRecentFileList* recentFiles = nullptr;       // paths saved or opened go first; may be null
        std::function<void(CVlmDocument&)> applyProductMode; // the application's menu switch
        // Where a run finds its engine and writes its parameters ("simulation" and "process"
        // settings); null: the defaults beside the running program.
        std::function<SEngineRunSettings()> runSettings;
        // Measures the time between stop requests; null: the steady clock.
        const Outils_Application::IClock* clock = nullptr;
        // How processing times are written in the output panel; null: seconds.
        const Metier_Velmar::CVlmSimulationTimeAdaptor* simulationTime = nullptr;
    };

    CVlmProjectDocument(const SVlmDocumentServices& services, SHooks hooks);
    ~CVlmProjectDocument() override;

    void SetFrame(IVlmMainFrame* frame) { m_hooks.frame = frame; }

    // The framework's part: path of the project file (empty for a new, unsaved document),
    // title shown in the window.
    const std::string& GetPathName() const { return m_pathName; }
    // Sets the path and the title; `addToRecentFiles` puts it first in the recent-file list.
    void SetPathName(const std::string& path, bool addToRecentFiles = true);
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title);

    // New project: empties the document, runs the wizard; a confirmed wizard gives the project
    // (data model, analyzers and monitor started, reference date and position taken from the
    // main input file, IMU frequency and data type read, menu switched), saved at once under
    // the wizard's path. Cancel leaves an empty document. True (the emptying cannot fail).
    virtual bool OnNewDocument();
    // Loads the project file; on failure the load-failure message names the path and the
    // cause, the document reports itself modified and the answer is false.
    virtual bool OnOpenDocument(const std::string& path);
    // Saves under `path`; the result file becomes the file written (through a link, the file
    // it leads to) with ".velout" (hint 26 when it changes, with the result file's watchers and
    // layers moved to it). A failure names the file and restores the previous result path
    // (hint 26).
    virtual bool OnSaveDocument(const std::string& path);
    // Empties the document: the watchers stopped, the project dropped, the parameters files of
    // earlier runs deleted (and forgotten).
    void DeleteContents() override;
    // Empty document without the wizard (start-up).
    virtual bool OnNewEmptyDocument();
    // False with message 900 while the engine runs; otherwise the save prompt's answer.
    virtual bool CanCloseFrame();
    // The document's end when the frame closes.
    void OnCloseDocument();

    // The save prompt of a modified document: Yes saves (false when the save fails), No
    // drops the changes, Cancel answers false.
    bool SaveModified();
    // Saves under `path`, or under a name the operator chooses when none; `replace` makes it
    // the document's path. The file is never deleted on failure.
    bool DoSave(const std::optional<std::string>& path, bool replace = true);
    // Save: under the document's path, or Save As without one.
    bool DoFileSave();

    // The engine run of the project, as the processing view's button drives it: true when
    // the engine has been started; true when the engine ran at the call; true while the engine
    // runs (the first call that finds a run ended performs its end: hint 25).
    bool StartSimulation();
    bool StopSimulation();
    virtual bool IsSimulationRunning();
    CEngineRun& GetEngineRun() { return m_run.Engine(); }
    // Parameters files written for the runs of this project; deleted with the project.
    std::vector<std::string>& GetParametersFiles() { return m_run.Engine().ParametersFiles(); }

    // Notices of the watchers; those of an older generation or of a file the project no
    // longer has are dropped.
    void OnChannelFound(Outils_Application::DocumentGeneration generation, CVlmDataFile* file,
                        std::uint16_t channelId) override;
    void OnDataFileChanged(Outils_Application::DocumentGeneration generation, CVlmDataFile* file,
                           Outils_Application::DataFileMonitorEvent event) override;
    // An analyzer's scan ended: added files waiting for their dates may be told about.
    void OnAnalyzerEnded(Outils_Application::DocumentGeneration generation, CVlmDataFile* file) override;

    // Commands of the document.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, SCommandState& state) override;

    // The project's data files: main input, output, then the additional ones (no null).
    std::vector<CVlmDataFile*> DataFiles() const;

private:
    void StartWatching();
    // What a run of the user's that could not end itself made beside the result goes, and the
    // Output panel says so (unless a run holds the result).
    void SettleInterruptedRun();
    void CheckDataFileVersions();
    void ReportMissingDataFiles();
    void ReadImuSettings();
    // The add-data-file action. The dates of an added file come from its analyzer, never from
    // a read on this thread: it waits in m_spanPending until its scan and the main input's end.
    void AddDataFile();
    // Each waiting file whose span and the main input's are known is told about once (a warning
    // when they do not overlap); one whose span cannot be known is dropped without a word.
    void WarnOfFilesOutsideMission();
    void WarnIfOutsideMission(const CVlmDataFile& file, const Outils_Application::PacketSpan& span,
                              const CVlmDataFile& mission, const Outils_Application::PacketSpan& missionSpan);
    std::string TimeText(const CDateTimeSpan& time) const;
    bool IsCurrent(Outils_Application::DocumentGeneration generation, const CVlmDataFile* file) const;
    void AppendOutput(const std::string& text);
    void ClearDocumentState();
    // Gives the result file a new path: its analyzer, its watch, its cache entries and its
    // layers follow (hint 26; 31 when the layers changed; 43 when either path names a file).
    void SetResultPath(CVlmDataFile* output, const std::string& path);

    class CRunFrame;

    SHooks m_hooks;
    std::string m_pathName;
    std::string m_title;
    std::set<std::string> m_handledChannels; // "<data file path> - <channel name>"
    std::vector<CVlmDataFile*> m_spanPending;  // added files not yet compared with the mission
    std::unique_ptr<CRunFrame> m_runFrame;   // the main frame as the run sees it
    CVlmDocumentRun m_run;
};

// The template's filter of project files and the project file extension.
std::string ProjectFileFilter();
std::string ProjectFileExtension();

} // namespace Application_Velmar
