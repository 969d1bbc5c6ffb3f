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
#include "model/parameters/ParametersFile.h"
#include "model/parameters/SimulationParameters.h"
#include "model/rules/Rule.h"
#include "platform/TempFile.h"

#include <algorithm>
#include <filesystem>

namespace Application_Velmar {

using Outils_Application::MessageAnswer;
using Outils_Application::MessageButtons;
using Outils_Application::MessageIcon;

namespace {

constexpr int kHintProcessingStarted = 24;
constexpr int kHintProcessingEnded = 25;

} // namespace

CEngineRun::CEngineRun(IEngineRunDocument& document, Outils_Application::UiServices& services,
                       const Outils_Application::IClock* clock)
    : m_document(document),
      m_services(services),
      m_stop(clock ? *clock : Outils_Application::CSteadyClock::Instance())
{
}

CEngineRun::~CEngineRun()
{
    m_process.SetSink(nullptr);
}

bool CEngineRun::EngineRuns()
{
    return m_process.HoldsChild() && m_process.IsRunning();
}

void CEngineRun::Output(const std::string& line)
{
    if (m_frame)
        m_frame->AppendOutput(line);
}

bool CEngineRun::AskToSave(const Metier_Velmar::CVlmSimulationParameters& parameters)
{
    const std::string result = parameters.m_outputDataFile ? parameters.m_outputDataFile->m_path : std::string();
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
        m_services.ShowMessage(kMsgParameterFileWrite, MessageIcon::Warning, MessageButtons::Ok, {error});
        return false;
    }
    return true;
}

bool CEngineRun::Start(IEngineRunFrame* frame, const SEngineRunSettings& settings)
{
    Outils_Application::CWaitCursor wait(m_services);
    Metier_Velmar::CVlmSimulationParameters* parameters = m_document.GetRunParameters();
    if (parameters == nullptr)
        return false;
    m_frame = frame;
    m_process.SetSink(frame ? frame->GetKalfusReceiver() : nullptr);
    if (IsRunning())
        return false;

    std::vector<Metier_Velmar_Regles::CVlmRuleViolation> violations;
    if (!parameters->Validate(violations)) {
        Output(Outils_Application::LoadString(kStrParametersViolations));
        for (const auto& violation : violations)
            Output("    - " + (violation.m_rule ? violation.m_rule->GetMessage() : std::string()));
        m_services.ShowMessage(kMsgParametersNotCorrect, MessageIcon::Information);
        return false;
    }
    if (m_document.IsRunParametersChanged() && !AskToSave(*parameters))
        return false;
    // A save under another name replaced the parameters.
    parameters = m_document.GetRunParameters();
    if (parameters == nullptr)
        return false;

    if (m_process.HoldsChild()) {
        m_process.WaitReceivers();
        m_process.Close();
    }
    std::string parametersFile;
    if (!WriteParameters(*parameters, settings, parametersFile))
        return false;

    std::error_code ignored;
    // The program is checked before the previous result is given up.
    const std::string program = ResolveToolPath(settings.programFolder, settings.kalfus);
    if (!CheckToolStart(m_services, m_frame, kMsgCannotStartEngine, settings.programFolder, program)) {
        std::filesystem::remove(parametersFile, ignored);
        return false;
    }
    Metier_Velmar::CVlmDataFile* result = parameters->m_outputDataFile.get();
    if (result && PathExists(result->m_path)) {
        std::filesystem::remove(result->m_path, ignored);
        m_document.OnResultFileDeleted(*result);
    }

    m_stop.Reset();
    m_program = program;
    if (!m_process.StartRemote(BuildKalfusArguments(program, parametersFile))) {
        ReportToolStartFailure(m_services, m_frame, kMsgCannotStartEngine, settings.programFolder, program,
                               StartFailureText(program, m_process.GetStartError()));
        std::filesystem::remove(parametersFile, ignored);
        return false;
    }
    m_process.Start();
    if (std::find(m_parametersFiles.begin(), m_parametersFiles.end(), parametersFile) == m_parametersFiles.end())
        m_parametersFiles.push_back(parametersFile);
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
    if (m_document.GetRunParameters() == nullptr || !EngineRuns())
        return false;
    if (m_stop.Request([this] { m_process.Stop(); })) {
        const MessageAnswer answer =
            m_services.ShowMessage(kMsgSimulationFrozen, MessageIcon::Warning, MessageButtons::OkCancel);
        if (answer == MessageAnswer::Ok && EngineRuns()) {
            m_stop.MarkTerminated();
            m_process.Terminate();
        }
    }
    if (!EngineRuns() && m_running)
        EndOfRun();
    return true;
}

bool CEngineRun::IsRunning()
{
    if (EngineRuns())
        return true;
    if (m_running)
        EndOfRun();
    return false;
}

void CEngineRun::EndOfRun()
{
    SChildRunEnd end;
    end.exitKnown = m_process.GetExit(end.exit);
    end.stopAsked = m_stop.StopAsked();
    end.terminated = m_stop.Terminated();
    if (ChildFailed(end)) {
        // The engine's last lines go first, then what is known of its failure.
        m_process.WaitReceivers();
        if (CKalfusReceiver* receiver = m_frame ? m_frame->GetKalfusReceiver() : nullptr) {
            int level = 0;
            int code = 0;
            std::string text;
            while (receiver->PopMessage(level, code, text))
                Output(FormatOutputLine(level, text));
        }
        for (const std::string& line : ChildFailureLines(m_program, end, m_process.GetStderrTail()))
            Output(line);
    }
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
    for (const std::string& path : m_parametersFiles)
        std::filesystem::remove(path, ignored);
    m_parametersFiles.clear();
}

} // namespace Application_Velmar
