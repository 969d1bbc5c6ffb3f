#pragma once

#include "gui/tools/ConverterProcesses.h"
#include "gui/tools/ConverterQueue.h"
#include "gui/tools/RemoteProcess.h"
#include "gui/tools/StopEscalation.h"
#include "gui/app/tooldialogs/model/ToolDialogContext.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Outils_Application {
class IClock;
class IUiDispatcher;
} // namespace Outils_Application

namespace Application_Velmar {

class IConverterDialogWindow;

// String ids a converter dialog shows around its run.
struct SConverterRunTexts {
    int launchFailed = 0;  // the child cannot be started
    int frozen = 0;        // terminate question
    int runningButton = 0; // button text while running
    int idleButton = 0;    // button text after the run
};

// How a run ended, as the timer saw it.
struct SConverterRunOutcome {
    bool failed = false;          // the child failed (its ERROR lines are in the output panel)
    bool cancelRequested = false; // the operator asked to cancel during the run
    // The child's output-panel line that a stop ended its job and what its output holds; empty
    // when it said none.
    std::string stopReport;
    // The child ended with exit code 0 and no stop report: its job is done.
    bool completed = false;
};

// The run of one converter child shared by the import, export and version update dialogs:
// the process object, the queue its receiver fills, the running and cancel flags, the stop
// requests with the terminate question, and the end of the run seen by the 500 ms timer.
// Everything runs on the user-interface thread except the queue's sink.
class CConverterRun : public IConverterQueueTarget {
public:
    static constexpr std::chrono::milliseconds kStopWait = CStopEscalation::kStopWait;
    // Stop requests this long after the first (in whole seconds, exclusive) ask whether to
    // terminate the child.
    static constexpr int kFrozenSeconds = CStopEscalation::kFrozenSeconds;

    CConverterRun(const SToolDialogContext& context, IConverterDialogWindow& window,
                  Outils_Application::IUiDispatcher* dispatcher, const SConverterRunTexts& texts);
    ~CConverterRun() override;
    CConverterRun(const CConverterRun&) = delete;
    CConverterRun& operator=(const CConverterRun&) = delete;

    // Makes the process object, a converter kind reporting to the queue.
    template <class Process>
    void MakeProcess()
    {
        auto process = std::make_unique<Process>();
        process->SetSink(&m_queue);
        Process* raw = process.get();
        m_sendStop = [raw] { raw->Stop(); };
        m_process = std::move(process);
    }

    // The running flag: set by a start, cleared when the timer has seen the end.
    bool IsRunning() const { return m_running; }
    // True while the child itself runs.
    bool ChildRuns() { return m_process && m_process->IsRunning(); }
    void RequestCancel() { m_cancelRequested = true; }
    bool IsCancelRequested() const { return m_cancelRequested; }
    unsigned GetStopRequestCount() const { return m_stop.RequestCount(); }

    // Checks the program (argv[0]), closes an ended child still held, runs `beforeStart`,
    // then starts argv (no command word is sent). On success: running, cancel cleared, the
    // running button text, progress 0 and the timer. A program that cannot be started is
    // reported (an ERROR line and the launch-failed or not-provided message) before
    // `beforeStart` runs. False while a child still runs.
    bool Start(const std::vector<std::string>& argv, const std::function<void()>& beforeStart = {});
    // A stop request: "stop", 200 ms, and from the second request on, more than 5 s after
    // the first, the terminate question (OK kills the child). True when the child ran.
    bool Stop();
    // A timer tick: once the child has ended, ends the run (timer killed, messages delivered,
    // the failure lines of a failed child, process object closed, idle button, progress 0)
    // and answers true with how it ended. A failed run also shows, in the dialog's own line,
    // the first error the child gave (why), else its failure line; a stopped one its stop report. A
    // tick while not running only kills the timer.
    bool OnTimer(SConverterRunOutcome& outcome);
    // The close box and Esc: refused with `messageId` while running.
    bool CanClose(int messageId);

    // The output panel, when there is one.
    void Output(const std::string& line);
    // The latest progress the child gave.
    float GetLatestProgress() const { return m_queue.GetLatestProgress(); }

    void OnProgressPosted(float percent) override;
    void OnMessagePosted(const SConverterMessage& message) override;

private:
    SToolDialogContext m_context;
    IConverterDialogWindow& m_window;
    SConverterRunTexts m_texts;
    // The queue outlives the process object, whose receiver feeds it.
    CConverterQueue m_queue;
    std::unique_ptr<Communication_Processus::CRemoteProcess> m_process;
    std::function<void()> m_sendStop;
    std::string m_program;
    std::string m_firstError; // the child's first error line of this run
    std::string m_stopReport; // the child's line that a stop ended its job
    CStopEscalation m_stop;
    bool m_running = false;
    bool m_cancelRequested = false;
};

} // namespace Application_Velmar
