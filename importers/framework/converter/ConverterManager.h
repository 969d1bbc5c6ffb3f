#pragma once

#include "importers/framework/converter/ConverterInterfaces.h"
#include "importers/framework/converter/ConverterWorkerThread.h"

#include <functional>
#include <string>

namespace Application
{

// Exit codes of a converter beside 0 (done, or stopped by "stop"), 1 (framework) and -1
// (command line).
inline constexpr int kExitJobFailed = 2;   // the job reported an error: output missing or partial
inline constexpr int kExitIncomplete = 3;  // "quit", "exit" or a quit signal came during the job

// The job's owner on the main thread: starts and stops the program's worker, and at the end
// of the command loop waits for it.
class CConverterManager : public Communication_Interfaces::IConverterControl
{
public:
    // Ignored while a job runs; else copies the settings into the worker and starts it.
    int Start() override;
    // Signals the running worker's stop event.
    int Stop() override;
    // The input and output paths of the jobs (checked by the worker before each job).
    void SetJobFiles(const std::string& inputPath, const std::string& outputPath)
    {
        m_inputPath = inputPath;
        m_outputPath = outputPath;
    }

    // After the command loop: when `abandon` (quit typed) and a job runs, stops it first;
    // then waits for the worker and answers the program's exit code for the job. A quit
    // signal that arrives while it waits abandons the job as well; so does either once the job
    // has completed (kExitIncomplete, though its output is whole).
    int Finish(bool abandon);

    bool IsJobRunning() { return Worker().IsRunning(); }
    // The abandoned job said itself what its output holds (incomplete, whole, or nothing written).
    bool HasReportedInterruption() { return Worker().HasReportedInterruption(); }
    EJobResult GetJobResult() { return Worker().GetJobResult(); }
    // What ends the command loop after a job (standard input by default).
    void SetEndOfJob(std::function<void()> endOfJob) { Worker().SetEndOfJob(std::move(endOfJob)); }

protected:
    virtual CConverterWorkerThread& Worker() = 0;
    // Copies the job settings into the worker before it starts.
    virtual void PrepareWorker() = 0;

private:
    bool m_started = false;
    std::string m_inputPath;
    std::string m_outputPath;
};

}  // namespace Application
