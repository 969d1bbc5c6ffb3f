#include "importers/framework/converter/ConverterManager.h"

#include "platform/QuitSignal.h"

#include <chrono>
#include <thread>

namespace Application
{

int CConverterManager::Start()
{
    CConverterWorkerThread& worker = Worker();
    if (worker.IsRunning())
        return 0;
    worker.PrepareRun();
    worker.SetJobFiles(m_inputPath, m_outputPath);
    PrepareWorker();
    m_started = worker.Start();
    return 0;
}

int CConverterManager::Stop()
{
    CConverterWorkerThread& worker = Worker();
    if (worker.IsRunning())
        worker.Stop();
    return 0;
}

int CConverterManager::Finish(bool abandon)
{
    CConverterWorkerThread& worker = Worker();
    bool abandoned = false;
    while (worker.IsRunning())
    {
        if (abandon || platform::QuitSignal() != 0)
        {
            abandoned = true;
            worker.MarkAbandoned();
            worker.Terminate();  // signals the stop event and waits for the end
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.Stop();
    if (!m_started)
        return 0;
    // A quit that came once the job had ended interrupted it all the same.
    abandoned = abandoned || abandon || platform::QuitSignal() != 0;
    if (worker.GetJobResult() == EJobResult::failed)
        return kExitJobFailed;
    return abandoned ? kExitIncomplete : 0;
}

}  // namespace Application
