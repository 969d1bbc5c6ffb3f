/*
 * Runs one processing job on its own thread and settles its result. Start clears an earlier stop
 * and launches the thread. Run reads limits from the configuration, runs the stages through
 * RunStages and closes any writer left open. Then, under m_stopLock, it fixes whether a stop
 * counts before SettleResult commits or abandons the result. A stop travels through m_stopEvent,
 * is latched in m_stopSeen by IsStopRequested, and is refused once m_settling is set. Waiters
 * learn of the end from m_ended and the woken input reader.
 */
#include "engine/worker/KalfusWorkerThread.h"

#include "engine/worker/JobTexts.h"
#include "engine/worker/KalfusJob.h"
#include "model/parameters/SimulationParameters.h"
#include "platform/ModulePath.h"
#include "platform/StandardInput.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include <fcntl.h>

namespace Application_Kalfus {

using Communication_Interfaces::kLevelError;
using Communication_Interfaces::kLevelInformation;
using Communication_Interfaces::kLevelWarning;

// Without a reader given, platform::StandardInput is used. The configuration path comes from
// platform::ConfigFilePath.
CKalfusWorkerThread::CKalfusWorkerThread(Communication_Interfaces::IKalfusNotification* notifier,
                                         CKalfusManager* manager, platform::WakeableReader* input)
    : m_notifier(notifier), m_manager(manager), m_configurationPath(platform::ConfigFilePath()),
      m_input(input != nullptr ? input : &platform::StandardInput())
{
}

CKalfusWorkerThread::~CKalfusWorkerThread()
{
    // Our Stop is not reachable from the base destructor.
    Terminate();
}

// Returns false while a job runs. A failed thread start ends the way Run ends a job that never
// started: an error, 100% progress for a remote job, m_ended set and the input woken.
bool CKalfusWorkerThread::Start()
{
    if (IsRunning())
        return false;
    // A stop aimed at a job that ended meanwhile must not stop this one; a stop sent once this
    // job is started (on this thread too) must, even before its thread runs.
    {
        // Clearing the stop and m_settling under m_stopLock keeps a concurrent RequestStop from
        // landing between them. The previous Run leaves m_settling true.
        const std::lock_guard<std::mutex> lock(m_stopLock);
        m_stopEvent.Wait(std::chrono::milliseconds(0));
        m_settling = false;
    }
    m_ended.Reset();
    if (StartThread())
        return true;
    // No job runs: end as a job that failed before its start would.
    SendMessage(kLevelError, "Simulation can't start : the processing thread can't be created");
    if (m_remote)
        SendProgress(100.0f);
    m_ended.Set();
    m_input->Wake();
    return false;
}

bool CKalfusWorkerThread::StartThread()
{
    return CThread::Start();
}

bool CKalfusWorkerThread::InitInstance()
{
    m_configuration = std::make_unique<Application_Kalfus_Configuration::CKlfCnfConfigFile>();
    // A missing or malformed file leaves every default in place.
    if (!m_configurationPath.empty())
        m_configuration->Load(m_configurationPath);
    return true;
}

bool CKalfusWorkerThread::Stop()
{
    // Even when RequestStop is refused during settling, the thread is still stopped.
    RequestStop();
    platform::YieldThread();
    return CThread::Stop();
}

// Refused with false once Run has reached its point of no return.
bool CKalfusWorkerThread::RequestStop()
{
    const std::lock_guard<std::mutex> lock(m_stopLock);
    if (m_settling)
        return false;
    m_stopEvent.Set();
    return true;
}

void CKalfusWorkerThread::WaitForEnd()
{
    // The 50 ms timeout rechecks IsRunning until the thread ends.
    while (IsRunning())
        m_ended.Wait(std::chrono::milliseconds(50));
    CThread::Stop(); // joins the ended thread
}

bool CKalfusWorkerThread::IsStopRequested()
{
    // Latches: once seen, the stop stays seen for the rest of the job, and Run clears it at the
    // next start.
    if (!m_stopSeen && m_stopEvent.Wait(std::chrono::milliseconds(0)))
        m_stopSeen = true;
    return m_stopSeen;
}

void CKalfusWorkerThread::SendMessage(int level, const std::string& text)
{
    m_notifier->OnMessage(level, 0, text);
}

void CKalfusWorkerThread::SendProgress(float value)
{
    m_notifier->OnProgress(value);
}

bool CKalfusWorkerThread::IsTwoPass() const
{
    // Processing mode 1 selects the two-pass job. Any other value, or no parameters, runs a single
    // pass.
    return m_parameters != nullptr && m_parameters->m_processingMode == 1;
}

int CKalfusWorkerThread::Run()
{
    m_stopSeen = false;
    m_started = false;
    // This default holds until RunStages detects the input's rate.
    m_imuRate = 100;
    const std::time_t startTime = Now();

    if (m_configuration == nullptr)
        m_configuration = std::make_unique<Application_Kalfus_Configuration::CKlfCnfConfigFile>();
    m_configuration->SetProblemHandler([this](const std::string& text) { SendMessage(kLevelWarning, text); });
    const auto* general = m_configuration->m_general;
    m_maxConsecutivMissed = general->m_maxConsecutivMissed->GetLong();
    const std::int32_t flushSeconds = general->m_fileFlushInterval->GetLong();
    // Converts seconds to milliseconds: 5 gives 5000, and 0 or below gives 0.
    m_flushIntervalMs = flushSeconds > 0 ? static_cast<std::int64_t>(flushSeconds) * 1000 : 0;

    const bool twoPass = IsTwoPass();
    bool succeeded = false;
    if (m_parameters != nullptr)
        succeeded = RunStages(twoPass);

    // Writers are closed before the result is settled.
    DeleteWriters();
    // The point of no return: a stop asked until now is seen, a later one is refused. A stopped
    // job completed nothing, whatever its stages answered.
    {
        const std::lock_guard<std::mutex> lock(m_stopLock);
        IsStopRequested();
        m_settling = true;
    }
    bool incomplete = false;
    const bool completed = SettleResult(succeeded && !m_stopSeen, incomplete);

    if (m_started) {
        const std::string elapsed = FormatElapsedTime(std::difftime(Now(), startTime));
        if (completed)
            SendMessage(kLevelInformation, "Simulation completed in " + elapsed);
        else
            SendMessage(kLevelInformation, "Simulation aborted (" + elapsed + ")");
    }
    ReleaseJobObjects();
    m_configuration.reset();
    if (m_started || m_remote)
        SendProgress(100.0f);

    // A committed result with warnings reports completion but returns kJobFailed. A seen stop
    // always gives kJobAborted.
    const int result = m_stopSeen ? kJobAborted : (completed && !incomplete ? kJobCompleted : kJobFailed);
    m_ended.Set();
    m_input->Wake();
    return result;
}

// Stages run in order with stop checks between them. m_started is set only after the start
// message, so Run reports elapsed time only for jobs that got that far.
bool CKalfusWorkerThread::RunStages(bool twoPass)
{
    BuildJobObjects();
    if (!OpenInputFiles())
        return false;

    int rate = 0;
    if (!DetectImuRate(rate)) {
        // A nonzero rate here means a frequency was read but refused.
        if (rate != 0)
            SendMessage(kLevelError,
                        "Simulation can't start : bad imu data frequency (" + std::to_string(rate) + " Hz)");
        else
            SendMessage(kLevelError, "Simulation can't start : can not detect imu data frequency");
        return false;
    }
    m_imuRate = rate;
    if (rate < 50)
        SendMessage(kLevelWarning, "Low imu data frequency (" + std::to_string(rate) +
                                       " Hz). The result of the processing will be degraded");

    SendMessage(kLevelInformation, "Starting simulation (" + std::to_string(rate) + " Hz) at " +
                                       FormatLocalDateTime(Now()) + "...");
    SendProgress(0.0f);
    m_started = true;
    SendMessage(kLevelInformation, "Algorithm version: " + GetAlgorithmVersion());

    if (twoPass)
        SendMessage(kLevelInformation, "...starting forward stage...");
    if (!SetUpForwardPass() || IsStopRequested() || !RunForwardPass())
        return false;
    if (!twoPass)
        return true;

    if (IsStopRequested() || !SetUpBackwardPass() || IsStopRequested())
        return false;
    SendMessage(kLevelInformation, "...starting backward stage...");
    if (!RunBackwardPass() || IsStopRequested())
        return false;
    SendMessage(kLevelInformation, "...starting merging stage...");
    return RunMergePass();
}

// The held result's descriptor is duplicated with close-on-exec, so the writer owns a copy and
// closing it leaves job.result's descriptor open. fd stays -1 on any failure.
bool CKalfusWorkerThread::OpenResultFile(int& fd)
{
    fd = -1;
    std::string error;
    if (m_job == nullptr || !m_job->result.OpenResult(error)) {
        SendMessage(kLevelError, error.empty() ? "Failed to open result file" : error);
        return false;
    }
    fd = ::fcntl(m_job->result.ResultFile(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        SendMessage(kLevelError, "Failed to open result file: " + m_job->result.Path() + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

// A held result that has gone missing is abandoned with its reason. A successful commit returns
// true and sets incomplete when it gave warnings. A failed commit or failed run abandons the
// result, adding the reason when it was removed meanwhile.
bool CKalfusWorkerThread::SettleResult(bool succeeded, bool& incomplete)
{
    incomplete = false;
    if (m_job == nullptr)
        return succeeded;
    Metier_Velmar::CRunResult& result = m_job->result;
    if (succeeded && result.IsHeld() && !result.HasResult()) {
        // Removed or emptied behind the job's back, say: no result, and the previous one stays.
        SendMessage(kLevelError, result.NoResultReason());
        result.Abandon();
        return false;
    }
    if (succeeded) {
        std::string error;
        std::vector<std::string> warnings;
        const bool committed = result.Commit(error, warnings);
        for (const std::string& warning : warnings)
            SendMessage(kLevelWarning, warning);
        if (committed) {
            incomplete = !warnings.empty();
            return true;
        }
        SendMessage(kLevelError, error);
    } else if (const std::string removed = result.RemovedMeanwhile(); !removed.empty()) {
        // Why the run failed, where another run took it for a dead one (through another mount, say).
        SendMessage(kLevelError, removed);
    }
    result.Abandon();
    return false;
}

std::time_t CKalfusWorkerThread::Now() const
{
    return std::time(nullptr);
}

} // namespace Application_Kalfus
