#pragma once

#include "engine/interfaces/IKalfus.h"
#include "engine/interfaces/IKalfusNotification.h"
#include "engine/worker/KalfusWorkerThread.h"

#include <functional>
#include <memory>
#include <string>

namespace Metier_Velmar {
class CVlmSimulationParameters;
}

namespace Application_Kalfus {

// The engine's job control: owns the worker and the processing parameters, reads the
// parameters file at the first start and refuses a second start while a job runs. Its
// operations run on the main thread.
class CKalfusManager : public Communication_Interfaces::IKalfus {
public:
    using WorkerFactory = std::function<std::unique_ptr<CKalfusWorkerThread>(
        Communication_Interfaces::IKalfusNotification*, CKalfusManager*)>;

    // The notifier outlives the manager. Without a factory the manager builds the standard
    // worker on the process's standard input.
    CKalfusManager(Communication_Interfaces::IKalfusNotification* notifier, const std::string& parametersPath,
                   const WorkerFactory& factory = {});
    // Asks a job that still runs to stop and waits for its end.
    ~CKalfusManager() override;
    CKalfusManager(const CKalfusManager&) = delete;
    CKalfusManager& operator=(const CKalfusManager&) = delete;

    int Start() override;
    int Pause() override;
    int Resume() override;
    int Stop() override;
    // Asks a running job to stop: true when it will end abandoned; false when no job runs or
    // the job is past its point of no return (it ends as it would have).
    bool StopJob();

    // Reads the parameters file into the manager; reports its own failures.
    bool LoadParameters(const std::string& path);

    // Blocks until a running job has ended by itself.
    void WaitForJob();
    // The outcome to report as the exit code: the last job's E_jobResult; kJobFailed when
    // the last start failed on the parameters file or its thread; 0 when nothing was started.
    int GetResult() const;

    bool IsJobRunning() const { return m_worker->IsRunning(); }
    // True when the last start started a job (ended or not).
    bool HasStartedJob() const { return m_last == E_last::jobStarted; }
    const Metier_Velmar::CVlmSimulationParameters* GetParameters() const { return m_parameters.get(); }
    CKalfusWorkerThread& GetWorker() { return *m_worker; }

private:
    Communication_Interfaces::IKalfusNotification* m_notifier;
    std::unique_ptr<Metier_Velmar::CVlmSimulationParameters> m_parameters;
    std::string m_parametersPath;
    std::unique_ptr<CKalfusWorkerThread> m_worker; // last, so it ends before the parameters go
    enum class E_last { nothing, startFailed, jobStarted } m_last = E_last::nothing;
};

} // namespace Application_Kalfus
