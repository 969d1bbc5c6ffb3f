#pragma once

#include "common/console/Thread.h"
#include "importers/framework/converter/ConverterInterfaces.h"
#include "platform/Event.h"

#include <atomic>
#include <functional>
#include <string>

namespace Application
{

extern const char* const kProcessInterruptedText;

// How a job ended.
enum class EJobResult
{
    none,       // no job ended yet
    completed,  // everything was converted
    stopped,    // the stop event ended it early; what was written stays
    cancelled,  // the stop event came before any record was written: nothing was made, an earlier
                // output of that name stays as it was
    failed,     // input, output or a write failed; reported through the notifier
};

// Worker thread of a converter: runs the program's job, then reports progress 100 and ends
// the command loop (by ending standard input) so that the program exits after its job.
// Program workers call Terminate() in their own destructor, before their members go.
class CConverterWorkerThread : public Outils::CThread
{
public:
    explicit CConverterWorkerThread(Communication_Interfaces::IConverterNotification& notifier);
    ~CConverterWorkerThread() override;

    // Signals the stop event, yields once; true when no thread runs any more.
    bool Stop() override;

    EJobResult GetJobResult() const { return m_result.load(); }
    // Before a new run: no stop request left from an earlier one, no result.
    void PrepareRun();

    // What ends the command loop after a job; standard input by default. Tests replace it.
    void SetEndOfJob(std::function<void()> endOfJob) { m_endOfJob = std::move(endOfJob); }
    // The job's input and output paths: a job whose output is its input file fails before
    // anything is created.
    void SetJobFiles(const std::string& inputPath, const std::string& outputPath)
    {
        m_inputPath = inputPath;
        m_outputPath = outputPath;
    }

    // Before the stop that abandons the job ("quit"): a job that then ends early says that
    // its output is incomplete (one that wrote nothing has said so itself), before its progress
    // 100 (the parent stops listening there). A job that completes after a stop or this says
    // that its output is whole.
    void MarkAbandoned() { m_abandoned = true; }
    bool HasReportedInterruption() const { return m_interruptionReported.load(); }

protected:
    // The program's job, on the worker thread.
    virtual EJobResult RunJob() = 0;

    // Tests the stop event without waiting (it resets itself).
    bool IsStopRequested() { return m_stopEvent.Wait(std::chrono::milliseconds(0)); }

    Communication_Interfaces::IConverterNotification& m_notifier;

private:
    int Run() final;

    platform::Event m_stopEvent{false, false};
    std::atomic<EJobResult> m_result{EJobResult::none};
    std::atomic<bool> m_abandoned{false};
    std::atomic<bool> m_interruptionReported{false};
    std::function<void()> m_endOfJob;
    std::string m_inputPath;
    std::string m_outputPath;
};

}  // namespace Application
