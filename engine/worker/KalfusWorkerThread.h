#pragma once

#include "common/console/EngineExitCodes.h"
#include "common/console/Thread.h"
#include "common/kvf/KvfFile.h"
#include "engine/configuration/KlfCnfConfigFile.h"
#include "engine/interfaces/IKalfusNotification.h"
#include "common/time/DateTimeSpan.h"
#include "engine/writers/OutputRequest.h"
#include "platform/Event.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

namespace platform {
class WakeableReader;
}

namespace Persistance_Kvf_Velin {
class CKvfVelinImuPacketV2;
}

namespace Metier_Velmar {
class CVlmSimulationParameters;
}

namespace Application_Kalfus {

class CKalfusManager;
struct S_klfJob; // a job's objects: set-up, input files, writer

// How a job ended; the worker thread's exit code and the program's exit code.
using Communication_Interfaces::E_jobResult;
using Communication_Interfaces::kJobAborted;
using Communication_Interfaces::kJobCompleted;
using Communication_Interfaces::kJobFailed;

// Runs one processing job on its own thread: reads the engine configuration, prepares the
// job, checks the IMU rate, runs the forward pass and in two-pass mode the backward pass and
// the merge, reports through the notifier, and at the end sends progress 100 (see SetRemote)
// and ends the standard input so that the command loop returns.
//
// The stages are virtual so that a test can replace them.
class CKalfusWorkerThread : public Outils::CThread {
public:
    // `input` is the reader that the end of a job wakes (the process's standard input).
    CKalfusWorkerThread(Communication_Interfaces::IKalfusNotification* notifier, CKalfusManager* manager,
                        platform::WakeableReader* input = nullptr);
    ~CKalfusWorkerThread() override;

    // Set before each Start; not owned.
    void SetParameters(const Metier_Velmar::CVlmSimulationParameters* parameters) { m_parameters = parameters; }
    // The parameters file they were read from, which no output may be; none when empty.
    void SetParametersPath(const std::string& path) { m_parametersPath = path; }
    // The configuration file read at the start of each job; by default the file beside the
    // executable, none when empty.
    void SetConfigurationPath(const std::string& path) { m_configurationPath = path; }
    // Remote (the default), every job ends with progress 100, one refused before its start
    // included: the line protocol's end of a job. On a console only a job that started shows
    // progress; a refused one shows its messages alone.
    void SetRemote(bool remote) { m_remote = remote; }

    // Starts a job (see CThread::Start). When no thread can be created, reports it and ends the
    // standard input, like a job that could not start.
    bool Start() override;
    bool InitInstance() override;
    int Run() override;
    // Asks for a stop (RequestStop), yields once, then answers as CThread::Stop.
    bool Stop() override;
    // Asks the running job to stop: true when it will see the stop and end aborted; false once
    // the job settles its result, past its last look at a stop: the request is refused and the
    // job ends as it would have. Without a running job the answer means nothing.
    bool RequestStop();

    // Blocks until a running job has ended, without asking it to stop. Main thread only.
    void WaitForEnd();

    // For the stages, on the worker thread: true once a stop request has been seen (the event
    // is consumed, the answer stays true until the next job).
    bool IsStopRequested();
    void SendMessage(int level, const std::string& text);
    void SendProgress(float value);

    Communication_Interfaces::IKalfusNotification* GetNotifier() const { return m_notifier; }
    CKalfusManager* GetManager() const { return m_manager; }
    const Metier_Velmar::CVlmSimulationParameters* GetParameters() const { return m_parameters; }
    Application_Kalfus_Configuration::CKlfCnfConfigFile* GetConfiguration() const { return m_configuration.get(); }
    int GetImuRate() const { return m_imuRate; }
    int GetMaxConsecutivMissed() const { return m_maxConsecutivMissed; }
    std::int64_t GetFlushIntervalMs() const { return m_flushIntervalMs; }
    bool IsTwoPass() const;

protected:
    // Creates the job's thread (CThread::Start).
    virtual bool StartThread();
    // Builds the sensor processors and the period managers.
    virtual void BuildJobObjects();
    // Opens the input packet files and binds the processors; reports its own failures.
    virtual bool OpenInputFiles();
    // The IMU rate of the input data file: true when accepted; `rate` stays 0 when none could
    // be measured.
    virtual bool DetectImuRate(int& rate);
    // Version text of the estimation core's algorithm.
    virtual std::string GetAlgorithmVersion();
    // Configures the estimation core and opens the result writers for a pass; the passes.
    // Each reports its own failures.
    virtual bool SetUpForwardPass();
    virtual bool RunForwardPass();
    virtual bool SetUpBackwardPass();
    virtual bool RunBackwardPass();
    virtual bool RunMergePass();
    // Deletes the result writers, closing their files.
    virtual void DeleteWriters();
    // Deletes the processors and closes the input files.
    virtual void ReleaseJobObjects();
    // Per-sample steps of a pass.
    bool PushSensorsForward(const Outils_Temps::CDateTimeSpan& previous, const Outils_Temps::CDateTimeSpan& current,
                            COutputRequestList& requests);
    bool PushSensorsBackward(const Outils_Temps::CDateTimeSpan& current, COutputRequestList& requests);
    // Takes the INS ZUPT and altitude modes from the INS navigation record due at the date.
    bool ReadInsModes(const Outils_Temps::CDateTimeSpan& date, bool backward);
    // Two-pass forward pass: logs an epoch written at `current` and the output requests.
    bool LogOutputDates(const Outils_Temps::CDateTimeSpan& current, const COutputRequestList& requests, bool output);
    // Progress of a pass at the date, between the simulation's begin and end dates.
    void SendDateProgress(const Outils_Temps::CDateTimeSpan& date);
    bool ProcessImuSample(const Outils_Temps::CDateTimeSpan& date,
                          const Persistance_Kvf_Velin::CKvfVelinImuPacketV2& packet);
    // The wall clock (seconds); a test may replace it.
    virtual std::time_t Now() const;

    // Before the result's first write: the file the new result is written to is made beside
    // the result; `fd` is a descriptor of it for the writer. Reports its failure.
    bool OpenResultFile(int& fd);

private:
    bool RunStages(bool twoPass);
    // The end of a job for its result: a completed job that wrote a result puts it in place; any
    // other leaves the previous one as it was. False when the completed job left no result;
    // `incomplete` when its result took its place but a kept file could not take its own.
    bool SettleResult(bool succeeded, bool& incomplete);

    Communication_Interfaces::IKalfusNotification* m_notifier;
    platform::Event m_stopEvent; // auto-reset
    // Orders a stop request with the job's point of no return: once m_settling is set, no stop
    // is taken any more.
    std::mutex m_stopLock;
    bool m_settling = false;
    CKalfusManager* m_manager;
    const Metier_Velmar::CVlmSimulationParameters* m_parameters = nullptr;
    std::string m_parametersPath;
    std::unique_ptr<Application_Kalfus_Configuration::CKlfCnfConfigFile> m_configuration;
    std::string m_configurationPath;
    platform::WakeableReader* m_input;
    platform::Event m_ended{true, true}; // manual reset; clear while a job runs

    int m_imuRate = 100;
    int m_maxConsecutivMissed = 10;
    std::int64_t m_flushIntervalMs = 10000;
    bool m_stopSeen = false;
    bool m_started = false;
    bool m_remote = true;
    std::shared_ptr<S_klfJob> m_job;
};

} // namespace Application_Kalfus
