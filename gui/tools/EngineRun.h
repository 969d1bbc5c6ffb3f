#pragma once

#include "common/console/EngineExitCodes.h"
#include "gui/core/OutputPanel.h"
#include "gui/tools/ProcessKalfus.h"
#include "gui/tools/StopEscalation.h"
#include "model/run/RunResult.h"

#include <chrono>
#include <string>
#include <vector>

namespace Metier_Velmar {
class CVlmDataFile;
class CVlmSimulationParameters;
} // namespace Metier_Velmar

namespace Outils_Application {
class IClock;
class UiServices;
} // namespace Outils_Application

namespace Application_Velmar {

class CKalfusReceiver;

// What a processing run needs of its document.
class IEngineRunDocument {
public:
    virtual ~IEngineRunDocument() = default;
    // The open project's parameters; null when the document holds no project.
    virtual Metier_Velmar::CVlmSimulationParameters* GetRunParameters() = 0;
    // Set by every change of the project since it was created, opened or saved.
    virtual bool IsRunParametersChanged() const = 0;
    // Saves the project under its name, or under a name the operator chooses (which renames
    // the result file too); false when refused or failed (the save reports its own failures).
    virtual bool SaveProjectForRun() = 0;
    virtual bool SaveProjectAsForRun() = 0;
    // An engine died during its run and the file it wrote, which the views may have followed,
    // is gone: what the document knew of the result file forgotten, the result at its path
    // (as the last run that completed left it) read again whole.
    virtual void ReadResultFileAgain(Metier_Velmar::CVlmDataFile& resultFile) = 0;
    // Hint 24 (started) or 25 (ended), with no object.
    virtual void BroadcastRunHint(int hint) = 0;
};

// What a processing run needs of the main frame (absent when the main window is no project
// frame): the output panel, the engine receiver and the status bar's progress control.
class IEngineRunFrame : public Outils_Application::IOutputPanel {
public:
    virtual CKalfusReceiver* GetKalfusReceiver() = 0;
    virtual void SetRunProgress(int position) = 0;
    virtual void ShowRunProgress(bool shown) = 0;
};

// Where a run's files and program are: the "simulation" and "process" settings.
struct SEngineRunSettings {
    bool useTempFileName = true;
    std::string fixedFileName = "KALFUS.dat";
    std::string programFolder; // the windowed program's folder
    std::string kalfus = "Kalfus";
};

// The document's side of a processing run: validation, the save it asks for, the parameters
// file, the engine started with "start", stop requests with the terminate question, and the
// end of the run seen by polling. The engine writes its result beside the previous one and puts
// it in place only when its job completes; after any other ending it lives through, it removes
// what it wrote. The run removes files only after an engine that died (killed), and then only
// what that engine's lock file names. User-interface thread only; the engine's lines reach the
// frame's receiver on the engine's receiver thread.
class CEngineRun {
public:
    static constexpr int kFrozenSeconds = CStopEscalation::kFrozenSeconds;
    // What a terminated engine is left to wind down its job before it is killed.
    static constexpr std::chrono::milliseconds kTerminateGrace = CStopEscalation::kTerminateGrace;
    // The engine's exit code for a job it abandoned on request ("stop", "quit", a signal).
    static constexpr int kEngineAborted = Communication_Interfaces::kJobAborted;

    // Null clock: the steady clock.
    CEngineRun(IEngineRunDocument& document, Outils_Application::UiServices& services,
               const Outils_Application::IClock* clock = nullptr);
    ~CEngineRun();
    CEngineRun(const CEngineRun&) = delete;
    CEngineRun& operator=(const CEngineRun&) = delete;

    // StartSimulation: true when the engine has been started.
    bool Start(IEngineRunFrame* frame, const SEngineRunSettings& settings);
    // StopSimulation: true when the engine ran at the call. A terminate asks the engine to quit
    // and returns at once; once terminated, a stop asks nothing more.
    bool Stop();
    // The program ends: a running engine is asked to quit at once, with no question (as the
    // terminate question's OK does); IsRunning kills it if still there after kTerminateGrace.
    // False when no engine ran.
    bool Terminate();
    // IsSimulationRunning: true while the engine runs; kills a terminated engine still there
    // kTerminateGrace after it was asked to quit. The first call that finds it ended after a
    // run performs the end-of-run steps.
    bool IsRunning();

    // Paths of every parameters file written by the runs.
    const std::vector<std::string>& GetParametersFiles() const { return m_parametersFiles; }
    std::vector<std::string>& ParametersFiles() { return m_parametersFiles; }
    // Deletes them (the project closes) and empties the list.
    void DeleteParametersFiles();
    CProcessKalfus& GetProcess() { return m_process; }
    unsigned GetStopRequestCount() const { return m_stop.RequestCount(); }

private:
    bool EngineRuns();
    bool AskToSave(const Metier_Velmar::CVlmSimulationParameters& parameters);
    bool WriteParameters(const Metier_Velmar::CVlmSimulationParameters& parameters,
                         const SEngineRunSettings& settings, std::string& path);
    void EndOfRun();
    void Output(const std::string& line);
    // After an engine that died: what it made beside the result goes, unless another run holds
    // the result; the result is as the last run that completed left it.
    void SettleAfterDeath();
    // The project's result file when it is still the run's.
    Metier_Velmar::CVlmDataFile* ResultFile();

    IEngineRunDocument& m_document;
    Outils_Application::UiServices& m_services;
    IEngineRunFrame* m_frame = nullptr; // the frame of the current run
    CProcessKalfus m_process;
    std::string m_program;
    std::vector<std::string> m_parametersFiles;
    CStopEscalation m_stop;
    bool m_running = false;
    std::string m_resultPath; // of the current run
    platform::SPathStatus m_resultBefore; // what was at its path when the run began
};

// What the engine would refuse of a run's files, as output-panel texts (empty when none):
// every data file it reads must be a readable regular file, and the result file neither a
// folder nor one of the data files, nor locked by another run.
std::vector<std::string> RunFileProblems(const Metier_Velmar::CVlmSimulationParameters& parameters);

// What an engine that could not end itself made beside the result settled (see
// Metier_Velmar::SettleDeadRun), with the output-panel lines that tell it: with `tellResult`,
// whether the result is the one the dead run began over, where its record says (`since`, when
// given); files left, what of a run that had completed could not be finished, or what could not
// be settled and why; none when there is nothing to tell.
Metier_Velmar::ESettleDeadRun SettleDeadRun(const std::string& resultPath, std::vector<std::string>& lines,
                                            bool tellResult = true, Metier_Velmar::EResultSince* since = nullptr);

} // namespace Application_Velmar
