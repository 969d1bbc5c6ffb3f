/*
 * Carries out the engine's job control: reading the parameters file, starting and stopping the
 * worker thread, and turning the last start into an exit code. Start loads the parameters on first
 * use, hands the worker a pointer to them and their path, then records in m_last whether the
 * thread started. GetResult reads m_last and the worker's state. Failures are reported through the
 * notifier as error messages; Start, Pause, Resume and Stop return 0 in every case.
 */
#include "engine/manager/KalfusManager.h"

#include "engine/manager/KalfusMessage.h"
#include "engine/manager/KalfusStrings.h"
#include "model/parameters/ParametersFile.h"
#include "model/parameters/SimulationParameters.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Application_Kalfus {

using Communication_Interfaces::CKalfusMessage;
using Communication_Interfaces::kLevelError;

namespace {

std::string ErrorText(int error)
{
    return std::strerror(error);
}

// Reads a whole regular file of bounded size. An open failure sets `openFailed`.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason, bool& openFailed)
{
    // Stays true through the fstat and regular-file checks, so those failures are reported as open
    // failures. Only a size or read failure counts as a read failure.
    openFailed = true;
    // O_NONBLOCK keeps the open from waiting on a FIFO path; such a file is then rejected as not
    // regular.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = ErrorText(errno);
        return false;
    }
    struct stat info {};
    const bool statted = ::fstat(fd, &info) == 0;
    if (!statted || !S_ISREG(info.st_mode)) {
        reason = statted ? "not a regular file" : ErrorText(errno);
        ::close(fd);
        return false;
    }
    openFailed = false;
    // Checked before allocating, so an oversized file is never read into memory.
    if (static_cast<std::uintmax_t>(info.st_size) > Metier_Velmar::kMaxParametersFileSize) {
        reason = "file too large";
        ::close(fd);
        return false;
    }
    // Sized from fstat; the loop below must fill every byte.
    bytes.assign(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes before the expected size means the file shrank after fstat.
        if (n <= 0) {
            reason = n < 0 ? ErrorText(errno) : "unexpected end of file";
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return true;
}

} // namespace

CKalfusManager::CKalfusManager(Communication_Interfaces::IKalfusNotification* notifier,
                               const std::string& parametersPath, const WorkerFactory& factory)
    : m_notifier(notifier), m_parametersPath(parametersPath)
{
    // A supplied factory builds the worker; otherwise the standard worker gets the same notifier
    // and this manager.
    m_worker = factory ? factory(notifier, this) : std::make_unique<CKalfusWorkerThread>(notifier, this);
}

CKalfusManager::~CKalfusManager()
{
    // Stops only a running worker, but always waits, so the thread has ended before the manager's
    // members go.
    if (m_worker->IsRunning())
        m_worker->Stop();
    m_worker->WaitForEnd();
}

int CKalfusManager::Start()
{
    if (m_worker->IsRunning()) {
        // Code 0 with no reason. Start still returns 0 and leaves m_last as it was.
        const CKalfusMessage message(0, IDS_ALREADY_RUNNING);
        m_notifier->OnMessage(kLevelError, message.GetCode(), message.GetText());
        return 0;
    }
    // Parameters are read once; a later Start reuses them without rereading the file.
    if (m_parameters == nullptr && !LoadParameters(m_parametersPath)) {
        m_last = E_last::startFailed;
        return 0;
    }
    // The worker keeps this pointer, which stays valid only while m_parameters is not reset.
    m_worker->SetParameters(m_parameters.get());
    m_worker->SetParametersPath(m_parametersPath);
    m_last = m_worker->Start() ? E_last::jobStarted : E_last::startFailed;
    return 0;
}

int CKalfusManager::Pause()
{
    return 0;
}

int CKalfusManager::Resume()
{
    return 0;
}

int CKalfusManager::Stop()
{
    if (m_worker->IsRunning())
        m_worker->Stop();
    return 0;
}

bool CKalfusManager::StopJob()
{
    // Short-circuits, so RequestStop is never called on an idle worker.
    return m_worker->IsRunning() && m_worker->RequestStop();
}

bool CKalfusManager::LoadParameters(const std::string& path)
{
    std::string bytes;
    std::string reason;
    bool openFailed = false;
    if (!ReadWholeFile(path, bytes, reason, openFailed)) {
        // Code 1 with the open-failed text, or code 2 with the read-failed text, the reason in
        // place of %1.
        const CKalfusMessage message(reason, openFailed ? 1 : 2,
                                     openFailed ? IDS_OPEN_PARAMETERS_FAILED : IDS_READ_PARAMETERS_FAILED);
        m_notifier->OnMessage(kLevelError, message.GetCode(), message.GetText());
        return false;
    }
    // Dropped before parsing, so a parse failure leaves no parameters and the next Start rereads
    // the file. A file that cannot be read keeps the previous ones.
    m_parameters.reset();
    std::unique_ptr<Metier_Velmar::CVlmSimulationParameters> parameters;
    try {
        // The loader may return null with `reason` set, or throw.
        parameters = Metier_Velmar::LoadSimulationParameters(bytes, path, reason);
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        // An unknown exception leaves an empty reason, so %1 becomes empty text.
        reason.clear();
    }
    if (parameters == nullptr) {
        const CKalfusMessage message(reason, 2, IDS_READ_PARAMETERS_FAILED);
        m_notifier->OnMessage(kLevelError, message.GetCode(), message.GetText());
        return false;
    }
    m_parameters = std::move(parameters);
    return true;
}

void CKalfusManager::WaitForJob()
{
    m_worker->WaitForEnd();
}

int CKalfusManager::GetResult() const
{
    // Example: never started gives kJobCompleted; a start that failed gives kJobFailed; a started
    // job gives kJobAborted while its thread runs and the worker's exit code once it has ended.
    switch (m_last) {
    case E_last::nothing: return kJobCompleted;
    case E_last::startFailed: return kJobFailed;
    case E_last::jobStarted: break;
    }
    return m_worker->IsRunning() ? kJobAborted : m_worker->GetExitCode();
}

} // namespace Application_Kalfus
