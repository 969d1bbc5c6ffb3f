// The job's stages. Until the processing itself is linked in, a job checks its main input
// file and then refuses to start: it never reports a run it did not make.

#include "engine/worker/KalfusWorkerThread.h"

#include "estimation/facade/Ins.h"
#include "model/parameters/SimulationParameters.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Application_Kalfus {

namespace {

bool CanReadRegularFile(const std::string& path)
{
    if (path.empty())
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

} // namespace

void CKalfusWorkerThread::BuildJobObjects()
{
}

bool CKalfusWorkerThread::OpenInputFiles()
{
    const auto* parameters = GetParameters();
    if (parameters == nullptr || parameters->m_inputDataFile == nullptr ||
        !CanReadRegularFile(parameters->m_inputDataFile->m_path)) {
        SendMessage(Communication_Interfaces::kLevelError, "Failed to open main input data file");
        return false;
    }
    return true;
}

bool CKalfusWorkerThread::DetectImuRate(int& rate)
{
    rate = 0;
    return false;
}

std::string CKalfusWorkerThread::GetAlgorithmVersion()
{
    const char* version = ins_get_version_algorithme();
    return version != nullptr ? version : "";
}

bool CKalfusWorkerThread::SetUpForwardPass()
{
    return false;
}

bool CKalfusWorkerThread::RunForwardPass()
{
    return false;
}

bool CKalfusWorkerThread::SetUpBackwardPass()
{
    return false;
}

bool CKalfusWorkerThread::RunBackwardPass()
{
    return false;
}

bool CKalfusWorkerThread::RunMergePass()
{
    return false;
}

void CKalfusWorkerThread::DeleteWriters()
{
}

void CKalfusWorkerThread::ReleaseJobObjects()
{
}

} // namespace Application_Kalfus
