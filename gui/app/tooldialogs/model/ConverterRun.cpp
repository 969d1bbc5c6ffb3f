/*
 * Drives one outside converter child process for a dialog and turns its end into an outcome. Start
 * checks the program, clears the previous run's state, and starts the child and the window's
 * timer. The child's progress and messages arrive through the queue as calls on the window thread.
 * Each OnTimer tick does nothing until the child has ended, then gathers its exit, stop and stderr
 * details into an outcome and resets the window. Stop asks the child to stop and may offer to
 * terminate it.
 */
#include "gui/app/tooldialogs/model/ConverterRun.h"

#include "gui/core/Clock.h"
#include "gui/core/OutputPanel.h"
#include "gui/core/StringTable.h"
#include "gui/core/UiServices.h"
#include "gui/tools/ChildFailure.h"
#include "gui/tools/OutputLine.h"
#include "gui/tools/ToolStart.h"
#include "gui/app/tooldialogs/model/ConverterDialogWindow.h"
#include "importers/framework/converter/StopReport.h"

#include <algorithm>
#include <cmath>

namespace Application_Velmar {

using Outils_Application::MessageAnswer;
using Outils_Application::MessageButtons;
using Outils_Application::MessageIcon;

CConverterRun::CConverterRun(const SToolDialogContext& context, IConverterDialogWindow& window,
                             Outils_Application::IUiDispatcher* dispatcher, const SConverterRunTexts& texts)
    : m_context(context),
      m_window(window),
      m_texts(texts),
      m_queue(dispatcher, this),
      m_stop(context.clock ? *context.clock : Outils_Application::CSteadyClock::Instance())
{
}

CConverterRun::~CConverterRun()
{
    // The receivers stop before the queue they feed goes.
    m_process.reset();
}

bool CConverterRun::Start(const std::vector<std::string>& argv, const std::function<void()>& beforeStart)
{
    // Refused without a process object, without a program, or while a child still runs.
    if (!m_process || argv.empty() || m_process->IsRunning())
        return false;
    const std::string& program = argv.front();
    if (!CheckToolStart(*m_context.services, m_context.output, m_texts.launchFailed, m_context.programFolder,
                        program))
        return false;
    // A child from a previous run is still held: its receivers are drained and it is closed before
    // a new one starts.
    if (m_process->HoldsChild()) {
        m_process->WaitReceivers();
        m_process->Close();
    }
    if (beforeStart)
        beforeStart();
    // The per-run stop state, error and report are reset before the start, so a failed start
    // leaves no stale text.
    m_stop.Reset();
    m_program = program;
    m_firstError.clear();
    m_stopReport.clear();
    m_window.SetStatusText(std::string(), false);
    if (!m_process->StartRemote(argv)) {
        ReportToolStartFailure(*m_context.services, m_context.output, m_texts.launchFailed, m_context.programFolder,
                               program, StartFailureText(program, m_process->GetStartError()));
        return false;
    }
    // Set only after a successful start, so OnTimer and CanClose treat a failed start as idle.
    m_running = true;
    m_cancelRequested = false;
    m_window.SetButtonText(Outils_Application::LoadString(m_texts.runningButton));
    m_window.SetProgressPosition(0);
    m_window.StartTimer();
    return true;
}

bool CConverterRun::Stop()
{
    Outils_Application::CWaitCursor wait(*m_context.services);
    if (!ChildRuns())
        return false;
    // When Request returns true the user is warned with the frozen text. On OK the child is
    // terminated only if it still runs after the message box, and the stop state records the
    // termination.
    if (m_stop.Request(m_sendStop)) {
        const MessageAnswer answer =
            m_context.services->ShowMessage(m_texts.frozen, MessageIcon::Warning, MessageButtons::OkCancel);
        if (answer == MessageAnswer::Ok && ChildRuns()) {
            m_stop.MarkTerminated();
            m_process->Terminate();
        }
    }
    return true;
}

bool CConverterRun::OnTimer(SConverterRunOutcome& outcome)
{
    // A tick with no run just stops the timer.
    if (!m_running) {
        m_window.KillTimer();
        return false;
    }
    // While the child runs, the tick returns at once and the timer keeps going.
    if (ChildRuns())
        return false;
    m_window.KillTimer();
    // The child has ended: its last lines are read and shown before anything else.
    m_process->WaitReceivers();
    m_queue.DeliverPending();
    SChildRunEnd end;
    end.exitKnown = m_process->GetExit(end.exit);
    end.stopAsked = m_stop.StopAsked();
    end.terminated = m_stop.Terminated();
    const std::string stderrTail = m_process->GetStderrTail();
    m_process->Close();
    const std::vector<std::string> failure = ChildFailureLines(m_program, end, stderrTail);
    for (const std::string& line : failure)
        Output(line);
    outcome.failed = ChildFailed(end);
    // The output panel lies behind the modal dialog: the dialog says it too.
    if (!failure.empty())
        m_window.SetStatusText(m_firstError.empty() ? failure.front() : m_firstError, true);
    else if (!outcome.failed && !m_stopReport.empty())
        m_window.SetStatusText(m_stopReport, false);
    if (!outcome.failed)
        outcome.stopReport = m_stopReport;
    // Complete needs a normal exit with code 0 and no stop report; for example, exit code 0 after
    // a stop report is not complete.
    outcome.completed = !outcome.failed && end.exitKnown && end.exit.exited && end.exit.code == 0 &&
                        m_stopReport.empty();
    m_queue.SetLatestProgress(0.0f);
    m_window.SetButtonText(Outils_Application::LoadString(m_texts.idleButton));
    m_window.SetProgressPosition(0);
    m_running = false;
    outcome.cancelRequested = m_cancelRequested;
    return true;
}

bool CConverterRun::CanClose(int messageId)
{
    if (!m_running)
        return true;
    m_context.services->ShowMessage(messageId, MessageIcon::Information);
    return false;
}

void CConverterRun::Output(const std::string& line)
{
    if (m_context.output)
        m_context.output->AppendOutput(line);
}

void CConverterRun::OnProgressPosted(float percent)
{
    // A non-finite value gives 0; others are clamped and truncated, so 42.7 gives 42 and 130 gives
    // 100.
    const int position = std::isfinite(percent) ? static_cast<int>(std::clamp(percent, 0.0f, 100.0f)) : 0;
    m_window.SetProgressPosition(position);
}

void CConverterRun::OnMessagePosted(const SConverterMessage& message)
{
    const std::string line = FormatOutputLine(message.level, message.text);
    // The first says why; a program's lines after it ("Can't create output file") say less.
    if (message.level == 2 && m_firstError.empty())
        m_firstError = line;
    // A later stop report replaces any earlier one.
    if (Application::IsStopReport(message.text))
        m_stopReport = line;
    Output(line);
}

} // namespace Application_Velmar
