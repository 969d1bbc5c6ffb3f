/*
 * Drives one engine process at a time for the document. Start validates the parameters, may ask
 * for a save, checks the run's files, writes the parameters file, checks the program and launches
 * the engine, noting first what is at the result path. Stop and Terminate go through the stop
 * escalation. IsRunning is the polling point: it kills a terminated engine past its grace and, on
 * the first poll that finds the process gone, runs EndOfRun. EndOfRun prints the engine's last
 * lines and failure text, settles leftovers after an engine that died, and sends the end hint;
 * m_running makes those steps happen once per started run.
 */
#include "gui/tools/EngineRun.h"

#include "gui/core/Clock.h"
#include "gui/core/StringTable.h"
#include "gui/core/UiServices.h"
#include "gui/tools/ChildFailure.h"
#include "gui/tools/EngineCommandLine.h"
#include "gui/tools/KalfusReceiver.h"
#include "gui/tools/OutputLine.h"
#include "gui/tools/ToolMessages.h"
#include "gui/tools/ToolPath.h"
#include "gui/tools/ToolStart.h"
#include "model/files/DataFile.h"
#include "model/files/PathUtils.h"
#include "model/parameters/ParametersFile.h"
#include "model/parameters/SimulationParameters.h"
#include "model/rules/Rule.h"
#include "model/sensors/Sensor.h"
#include "platform/File.h"
#include "platform/FileContents.h"
#include "platform/TempFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace Application_Velmar {

using Outils_Application::MessageAnswer;
using Outils_Application::MessageButtons;
using Outils_Application::MessageIcon;

namespace {

// Sent through BroadcastRunHint when Start succeeds and when EndOfRun finishes.
constexpr int kHintProcessingStarted = 24;
constexpr int kHintProcessingEnded = 25;

// Looks up a string-table message and substitutes the arguments in order.
std::string Text(int id, const std::vector<std::string>& arguments)
{
    return Outils_Application::FormatMessageText(id, arguments);
}

// Empty when the engine can open the file for reading, else why not.
std::string UnreadableReason(const std::string& path)
{
    std::string reason;
    // Whatever reason ExamineFile leaves is returned as is. For a regular file, that reason is
    // replaced by the errno text when access denies reading, so a readable regular file gives an
    // empty string.
    if (platform::ExamineFile(path, reason) == platform::EFileState::regular && ::access(path.c_str(), R_OK) != 0)
        reason = std::strerror(errno);
    return reason;
}

} // namespace

std::vector<std::string> RunFileProblems(const Metier_Velmar::CVlmSimulationParameters& parameters)
{
    // The files the engine opens, then those it only compares with its output.
    std::vector<std::string> read;
    // Keeps each path once, so a file named both as the input and as a sensor channel's owner is
    // checked and reported only once.
    auto addRead = [&read](const std::string& path) {
        if (std::find(read.begin(), read.end(), path) == read.end())
            read.push_back(path);
    };
    // With no input data file, an empty path is added and examined like any other.
    addRead(parameters.m_inputDataFile ? parameters.m_inputDataFile->m_path : std::string());
    for (const auto& sensor : parameters.m_sensors)
        if (sensor && sensor->m_channel && sensor->m_channel->m_owner)
            addRead(sensor->m_channel->m_owner->m_path);
    // External data files are only compared with the result, never checked for readability, and
    // they are not de-duplicated.
    std::vector<std::string> inputs = read;
    for (const auto& file : parameters.m_externalDataFiles)
        if (file && !file->m_path.empty())
            inputs.push_back(file->m_path);

    std::vector<std::string> problems;
    for (const std::string& path : read)
        if (const std::string reason = UnreadableReason(path); !reason.empty())
            problems.push_back(Text(kStrDataFileUnreadable, {path, reason}));
    const std::string result = parameters.m_outputDataFile ? parameters.m_outputDataFile->m_path : std::string();
    std::error_code ec;
    // A result that is a folder is the only result problem reported; the data-file and place
    // checks then do not run.
    if (!result.empty() && std::filesystem::is_directory(result, ec)) {
        problems.push_back(Text(kStrResultIsFolder, {result}));
    } else {
        for (const std::string& input : inputs) {
            // Only the first data file found to be the result is reported, because of the break.
            if (platform::IsSameFile(result, input)) {
                problems.push_back(Text(kStrResultIsDataFile, {result, input}));
                break;
            }
        }
        // The place check is skipped for an empty result path. Its text is added as
        // ResultPlaceProblem words it.
        if (const std::string problem = result.empty() ? std::string() : Metier_Velmar::ResultPlaceProblem(result);
            !problem.empty())
            problems.push_back(problem);
    }
    return problems;
}

CEngineRun::CEngineRun(IEngineRunDocument& document, Outils_Application::UiServices& services,
                       const Outils_Application::IClock* clock)
    : m_document(document),
      m_services(services),
      m_stop(clock ? *clock : Outils_Application::CSteadyClock::Instance())
{
}

CEngineRun::~CEngineRun()
{
    // Clears the process's sink, so the process is left holding no receiver once this run object
    // is destroyed.
    m_process.SetSink(nullptr);
}

bool CEngineRun::EngineRuns()
{
    // Asks IsRunning only when a child process is held; with none, no engine runs.
    return m_process.HoldsChild() && m_process.IsRunning();
}

void CEngineRun::Output(const std::string& line)
{
    // Lines are dropped when the run has no frame.
    if (m_frame)
        m_frame->AppendOutput(line);
}

bool CEngineRun::AskToSave(const Metier_Velmar::CVlmSimulationParameters& parameters)
{
    const std::string result = parameters.m_outputDataFile ? parameters.m_outputDataFile->m_path : std::string();
    // An existing result is overwritten by the run. Yes saves under the project's name, No lets
    // the operator pick another name, and Cancel or any other answer refuses the run. PathExists
    // decides this for an empty path too.
    if (PathExists(result)) {
        switch (m_services.ShowMessage(kMsgOverwriteResult, MessageIcon::Question, MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            return m_document.SaveProjectForRun();
        case MessageAnswer::No:
            return m_document.SaveProjectAsForRun();
        default:
            return false;
        }
    }
    // With no result yet, only OK leads to the save; anything else refuses the run.
    if (m_services.ShowMessage(kMsgSaveBeforeSimulation, MessageIcon::Question, MessageButtons::OkCancel) !=
        MessageAnswer::Ok)
        return false;
    return m_document.SaveProjectForRun();
}

bool CEngineRun::WriteParameters(const Metier_Velmar::CVlmSimulationParameters& parameters,
                                 const SEngineRunSettings& settings, std::string& path)
{
    const std::string folder = platform::TempDirectory();
    if (settings.useTempFileName) {
        if (!platform::CreateTempFile(folder, "SIM", path)) {
            m_services.ShowMessage(kMsgParameterFilePath, MessageIcon::Warning);
            return false;
        }
    } else {
        // The file is replaced whole: a link or a file planted under the fixed name is
        // replaced, never written through.
        path = (std::filesystem::path(folder) / settings.fixedFileName).string();
    }
    std::string error;
    if (!Metier_Velmar::WriteParametersFile(parameters, path, error)) {
        // A name made for this run leaves no empty file behind.
        std::error_code ignored;
        // Only a file created for this run is removed; a fixed-name file is left as the failed
        // write left it.
        if (settings.useTempFileName)
            std::filesystem::remove(path, ignored);
        m_services.ShowMessage(kMsgParameterFileWrite, MessageIcon::Warning, MessageButtons::Ok, {error});
        return false;
    }
    return true;
}

bool CEngineRun::Start(IEngineRunFrame* frame, const SEngineRunSettings& settings)
{
    // Keeps the wait cursor for the whole start, including the message boxes.
    Outils_Application::CWaitCursor wait(m_services);
    Metier_Velmar::CVlmSimulationParameters* parameters = m_document.GetRunParameters();
    if (parameters == nullptr)
        return false;
    // The frame and sink are taken before the running check, so an end of run found by IsRunning
    // reports to this frame.
    m_frame = frame;
    m_process.SetSink(frame ? frame->GetKalfusReceiver() : nullptr);
    if (IsRunning())
        return false;

    std::vector<Metier_Velmar_Regles::CVlmRuleViolation> violations;
    // Each violation is listed under a heading, indented; a violation with no rule prints an empty
    // item.
    if (!parameters->Validate(violations)) {
        Output(Outils_Application::LoadString(kStrParametersViolations));
        for (const auto& violation : violations)
            Output("    - " + (violation.m_rule ? violation.m_rule->GetMessage() : std::string()));
        m_services.ShowMessage(kMsgParametersNotCorrect, MessageIcon::Information);
        return false;
    }
    // The save is asked for only when the project changed since it was created, opened or saved.
    if (m_document.IsRunParametersChanged() && !AskToSave(*parameters))
        return false;
    // A save under another name replaced the parameters.
    parameters = m_document.GetRunParameters();
    if (parameters == nullptr)
        return false;

    // IsRunning returned false, so a child still held has ended. Its receivers are waited for and
    // it is closed before a new one starts.
    if (m_process.HoldsChild()) {
        m_process.WaitReceivers();
        m_process.Close();
    }
    // What the engine would refuse, before anything is written or moved.
    const std::vector<std::string> problems = RunFileProblems(*parameters);
    if (!problems.empty()) {
        // Problems are printed at level 2, then one message box; nothing is written yet.
        for (const std::string& problem : problems)
            Output(FormatOutputLine(2, problem));
        m_services.ShowMessage(kMsgRunFileRefused, MessageIcon::Warning);
        return false;
    }
    std::string parametersFile;
    if (!WriteParameters(*parameters, settings, parametersFile))
        return false;

    std::error_code ignored;
    // The program is checked before anything starts.
    const std::string program = ResolveToolPath(settings.programFolder, settings.kalfus);
    if (!CheckToolStart(m_services, m_frame, kMsgCannotStartEngine, settings.programFolder, program)) {
        // The parameters file just written is removed, whether its name was fixed or unique.
        std::filesystem::remove(parametersFile, ignored);
        return false;
    }
    m_resultPath = parameters->m_outputDataFile ? parameters->m_outputDataFile->m_path : std::string();
    // Reset so that a run with no result path never compares against the previous run's status.
    // SettleAfterDeath compares the path's later status with this snapshot.
    m_resultBefore = {};
    if (!m_resultPath.empty())
        platform::QueryPathStatus(m_resultPath, m_resultBefore);

    // Restarts the stop escalation for this run; m_program names the engine in the end-of-run
    // lines.
    m_stop.Reset();
    m_program = program;
    if (!m_process.StartRemote(BuildKalfusArguments(program, parametersFile))) {
        ReportToolStartFailure(m_services, m_frame, kMsgCannotStartEngine, settings.programFolder, program,
                               StartFailureText(program, m_process.GetStartError()));
        std::filesystem::remove(parametersFile, ignored);
        return false;
    }
    m_process.Start();
    // A fixed name is reused by every run, so it is listed once; DeleteParametersFiles removes the
    // listed files later.
    if (std::find(m_parametersFiles.begin(), m_parametersFiles.end(), parametersFile) == m_parametersFiles.end())
        m_parametersFiles.push_back(parametersFile);
    // Set only after a full start, so EndOfRun runs only for a run that really began.
    m_running = true;
    m_document.BroadcastRunHint(kHintProcessingStarted);
    if (m_frame) {
        m_frame->SetRunProgress(0);
        m_frame->ShowRunProgress(true);
    }
    return true;
}

bool CEngineRun::Stop()
{
    Outils_Application::CWaitCursor wait(m_services);
    // False when there is no project or no engine; the return value says only whether an engine
    // ran at the call.
    if (m_document.GetRunParameters() == nullptr || !EngineRuns())
        return false;
    // A terminated engine is already asked to quit; the polling kills it after its grace.
    if (!m_stop.Terminated() && m_stop.Request([this] { m_process.Stop(); })) {
        const MessageAnswer answer =
            m_services.ShowMessage(kMsgSimulationFrozen, MessageIcon::Warning, MessageButtons::OkCancel);
        if (answer == MessageAnswer::Ok)
            Terminate();
    }
    // Polls at once, so an engine that ended meanwhile gets its end-of-run steps now.
    IsRunning();
    return true;
}

bool CEngineRun::Terminate()
{
    if (!EngineRuns())
        return false;
    // Only the first call marks the engine terminated and asks it to end; later calls return true
    // and ask nothing more.
    if (!m_stop.Terminated()) {
        m_stop.MarkTerminated();
        // Asked first, so that an engine that can still wind its job down removes what it wrote
        // itself. Never waited for here: the window stays alive meanwhile.
        m_process.AskToEnd();
    }
    return true;
}

bool CEngineRun::IsRunning()
{
    if (EngineRuns()) {
        // A terminated engine whose grace has run out is killed here; any other running engine
        // just reports true.
        if (!m_stop.KillDue())
            return true;
        // Terminated and still there after its grace: killed, and recovered from as any engine
        // that died.
        m_process.Terminate();
    }
    // After the first EndOfRun, m_running is false, so later polls return false without repeating
    // the steps.
    if (m_running)
        EndOfRun();
    return false;
}

Metier_Velmar::CVlmDataFile* CEngineRun::ResultFile()
{
    Metier_Velmar::CVlmSimulationParameters* parameters = m_document.GetRunParameters();
    Metier_Velmar::CVlmDataFile* result = parameters ? parameters->m_outputDataFile.get() : nullptr;
    // Null when the project's result path differs from the one this run wrote, so a file now at
    // another path is not read again.
    return result && result->m_path == m_resultPath ? result : nullptr;
}

namespace {

std::string ResultLine(bool unchanged, const std::string& resultPath)
{
    // Level 1 line, worded for an unchanged or a changed result.
    return FormatOutputLine(1, Text(unchanged ? kStrResultUnchanged : kStrResultChanged, {resultPath}));
}

} // namespace

Metier_Velmar::ESettleDeadRun SettleDeadRun(const std::string& resultPath, std::vector<std::string>& lines,
                                            bool tellResult, Metier_Velmar::EResultSince* told)
{
    // Lines from a previous call are discarded; since is reported even when another run holds the
    // result.
    lines.clear();
    std::string note;
    std::vector<std::string> warnings;
    Metier_Velmar::EResultSince since = Metier_Velmar::EResultSince::unknown;
    const Metier_Velmar::ESettleDeadRun settled = Metier_Velmar::SettleDeadRun(resultPath, note, &since, &warnings);
    if (told != nullptr)
        *told = since;
    switch (settled) {
    case Metier_Velmar::ESettleDeadRun::settled:
        // The result line needs both tellResult and a known since; files left, then each warning,
        // follow.
        if (tellResult && since != Metier_Velmar::EResultSince::unknown)
            lines.push_back(ResultLine(since == Metier_Velmar::EResultSince::unchanged, resultPath));
        if (!note.empty())
            lines.push_back(FormatOutputLine(1, Text(kStrDeadRunFilesLeft, {note})));
        for (const std::string& warning : warnings)
            lines.push_back(FormatOutputLine(1, warning));
        break;
    case Metier_Velmar::ESettleDeadRun::unsettled:
        // An unsettled run gets its note as the only line, with no result line.
        lines.push_back(FormatOutputLine(1, note));
        break;
    case Metier_Velmar::ESettleDeadRun::nothing:
    case Metier_Velmar::ESettleDeadRun::busy: // another run holds the result now
        break;
    }
    return settled;
}

void CEngineRun::SettleAfterDeath()
{
    std::vector<std::string> lines;
    Metier_Velmar::EResultSince since = Metier_Velmar::EResultSince::unknown;
    // tellResult is false because this method writes its own result line from the path status,
    // placed first.
    const Metier_Velmar::ESettleDeadRun settled = SettleDeadRun(m_resultPath, lines, false, &since);
    if (settled != Metier_Velmar::ESettleDeadRun::busy) {
        // What is at the path now against what was there when the run began: a run killed after
        // its result took the path leaves the new one, as its lock file tells.
        platform::SPathStatus now;
        platform::QueryPathStatus(m_resultPath, now);
        // Unchanged needs a record that does not say changed, the same existence, and unchanged
        // status when present. For example, absent at start and present now reads as changed.
        const bool unchanged = since != Metier_Velmar::EResultSince::changed && now.exists == m_resultBefore.exists &&
                               (!now.exists || now.IsUnchanged(m_resultBefore));
        lines.insert(lines.begin(), ResultLine(unchanged, m_resultPath));
    }
    for (const std::string& line : lines)
        Output(line);
    // A busy result belongs to another run, so the document's copy is left as it is.
    if (settled != Metier_Velmar::ESettleDeadRun::busy)
        if (Metier_Velmar::CVlmDataFile* result = ResultFile())
            m_document.ReadResultFileAgain(*result);
}

void CEngineRun::EndOfRun()
{
    SChildRunEnd end;
    // With no known exit, died is true and the end counts as failed.
    end.exitKnown = m_process.GetExit(end.exit);
    end.stopAsked = m_stop.StopAsked();
    end.terminated = m_stop.Terminated();
    // The run's outcome is its own engine's: the engine settled its result before it exited.
    // One that did not exit by itself (killed, crashed, or whose end cannot be read) could not.
    const bool died = !end.exitKnown || !end.exit.exited;
    // Abandoned on a request this program did not send (a signal from outside).
    const bool interrupted = end.exitKnown && end.exit.exited && end.exit.code == kEngineAborted &&
                             !end.stopAsked && !end.terminated;
    if (ChildFailed(end) || end.terminated || died) {
        // The engine's last lines go first, then what is known of its end.
        m_process.WaitReceivers();
        if (CKalfusReceiver* receiver = m_frame ? m_frame->GetKalfusReceiver() : nullptr) {
            int level = 0;
            int code = 0;
            std::string text;
            while (receiver->PopMessage(level, code, text))
                Output(FormatOutputLine(level, text));
        }
        // An interrupted run gets one line with the program's file name instead of the failure
        // lines.
        if (interrupted)
            Output(FormatOutputLine(1, Text(kStrRunInterrupted, {std::filesystem::path(m_program).filename().string()})));
        else
            for (const std::string& line : ChildFailureLines(m_program, end, m_process.GetStderrTail()))
                Output(line);
    }
    if (end.terminated)
        Output(FormatOutputLine(1, Outils_Application::LoadString(kStrRunTerminated)));
    // Only an engine that did not exit by itself has its leftovers settled.
    if (died)
        SettleAfterDeath();
    // Cleared before the end hint, so a handler polling IsRunning sees no run.
    m_running = false;
    m_document.BroadcastRunHint(kHintProcessingEnded);
    if (m_frame) {
        m_frame->SetRunProgress(0);
        m_frame->ShowRunProgress(false);
    }
}

void CEngineRun::DeleteParametersFiles()
{
    std::error_code ignored;
    // Removal errors are ignored, and the list is emptied even when some files could not be
    // removed.
    for (const std::string& path : m_parametersFiles)
        std::filesystem::remove(path, ignored);
    m_parametersFiles.clear();
}

} // namespace Application_Velmar
