/*
 * Runs one converter job on the worker thread and reports how it ended. Before starting, the main
 * thread calls PrepareRun and SetJobFiles. Run refuses a job whose output is its input; otherwise
 * it runs the program's RunJob and stores the result. It then adds an interruption or
 * stopped-after-last-record message when needed and always sends progress 100. Last it calls the
 * end-of-job action, which by default closes standard input so the command loop ends.
 */
#include "importers/framework/converter/ConverterWorkerThread.h"

#include "importers/framework/converter/NotificationText.h"
#include "importers/framework/converter/StopReport.h"
#include "platform/File.h"
#include "platform/StandardInput.h"
#include "platform/Thread.h"

namespace Application
{

const char* const kProcessInterruptedText = "Process interrupted: the output is incomplete.";

CConverterWorkerThread::CConverterWorkerThread(Communication_Interfaces::IConverterNotification& notifier)
    : m_notifier(notifier), m_endOfJob([] { platform::CloseStandardInput(); })
{
}

CConverterWorkerThread::~CConverterWorkerThread() { Terminate(); }

bool CConverterWorkerThread::Stop()
{
    // The event is set before the base stop so that a job polling IsStopRequested sees it. The
    // yield gives the worker a chance to run first.
    m_stopEvent.Set();
    platform::YieldThread();
    return CThread::Stop();
}

void CConverterWorkerThread::PrepareRun()
{
    // Without this reset, a stop set during an earlier run would end the next job at once.
    m_stopEvent.Reset();
    m_result = EJobResult::none;
    m_abandoned = false;
    m_interruptionReported = false;
}

int CConverterWorkerThread::Run()
{
    // Starts as failed, so the same-file case ends as failed without RunJob being called.
    EJobResult result = EJobResult::failed;
    // Creating the output would destroy the input.
    if (platform::IsSameFile(m_inputPath, m_outputPath))
        m_notifier.OnMessage(2, SameFileText(m_outputPath).c_str());
    else
        result = RunJob();
    // Stored before the messages below, so GetJobResult is already set when progress 100 goes out.
    m_result = result;
    // A cancelled job has said itself that it wrote nothing.
    if (m_abandoned && (result == EJobResult::stopped || result == EJobResult::none ||
                        result == EJobResult::cancelled))
    {
        // A cancelled job has already sent its own stop text. Only stopped and none get the
        // interruption warning, though all three mark it reported.
        if (result != EJobResult::cancelled)
            m_notifier.OnMessage(1, kProcessInterruptedText);
        m_interruptionReported = true;
    }
    // A stop that the job no longer looked at: it came after the last record.
    if (result == EJobResult::completed && (m_abandoned || IsStopRequested()))
    {
        // Reaching here may consume the stop event, since IsStopRequested resets it when it
        // answers true.
        m_notifier.OnMessage(0, StoppedAfterLastRecordText(m_outputPath).c_str());
        m_interruptionReported = true;
    }
    // Sent whatever the result, failure included, and always before the end-of-job action.
    m_notifier.OnProgress(100.0f);
    if (m_endOfJob)
        m_endOfJob();
    return 0;
}

}  // namespace Application
