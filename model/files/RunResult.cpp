#include "model/files/RunResult.h"

#include "model/files/PathUtils.h"
#include "platform/File.h"
#include "platform/LinkTarget.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace Metier_Velmar {

namespace {

enum class EKind { missing, regular, other };

EKind KindOf(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return EKind::missing;
    return S_ISREG(status.st_mode) ? EKind::regular : EKind::other;
}

bool IsEmptyFile(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0;
}

void RemoveRegularFile(const std::string& path)
{
    if (KindOf(path) == EKind::regular)
        ::unlink(path.c_str());
}

// A previous result that is the result itself under a second name was being set aside when its
// run died: the second name goes. True when that was so.
bool DropSecondName(const std::string& previous, const std::string& result)
{
    if (!platform::IsSameFile(previous, result))
        return false;
    ::unlink(previous.c_str());
    return true;
}

// Puts the previous result back over the result; false with the reason.
bool PutBack(const std::string& previous, const std::string& result, std::string& note)
{
    if (std::rename(previous.c_str(), result.c_str()) == 0)
        return true;
    note = previous + ": " + std::strerror(errno);
    return false;
}

} // namespace

std::string PreviousResultName(const std::string& resultPath)
{
    return resultPath + ".previous";
}

CRunResult::~CRunResult()
{
    std::string ignored;
    if (!m_done && m_lock.IsLocked())
        RollBack(ignored);
}

CRunResult::EBegin CRunResult::Begin(const std::string& resultPath, std::string& message)
{
    message.clear();
    m_lock.Release();
    m_leftover = false;
    m_aside = false;
    m_done = false;
    m_path = platform::LinkTarget(resultPath);
    switch (m_lock.Lock(m_path, true)) {
    case platform::CFileLock::Result::Locked:
        break;
    case platform::CFileLock::Result::Busy:
        message = "The output file is being written by another run: " + resultPath;
        return EBegin::busy;
    case platform::CFileLock::Result::Failed:
        return EBegin::unlocked;
    }
    const std::string previous = PreviousResultName(m_path);
    switch (KindOf(previous)) {
    case EKind::missing:
        break;
    case EKind::regular:
        if (DropSecondName(previous, m_path))
            break;
        m_leftover = true;
        message = "A previous result left by an interrupted run is kept until this run completes: " + previous;
        break;
    case EKind::other:
        message = "The previous result cannot be kept aside, " + previous + " is in the way";
        m_lock.RemoveCreatedEmptyFile();
        m_done = true;
        return EBegin::failed;
    }
    return EBegin::ready;
}

bool CRunResult::SetPreviousAside(std::string& error)
{
    error.clear();
    // Nothing to keep: the result is empty, or it is what an interrupted run left while the
    // previous result waits.
    if (!m_lock.IsLocked() || m_leftover || m_aside || IsEmptyFile(m_path))
        return true;
    const std::string previous = PreviousResultName(m_path);
    if (!m_lock.SetAside(previous, error)) {
        error = "The previous result " + m_path + " cannot be moved aside: " + error;
        return false;
    }
    m_aside = true;
    return true;
}

bool CRunResult::HasResult() const
{
    struct stat status {};
    return ::stat(m_path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

void CRunResult::Commit()
{
    if (m_lock.IsLocked() && (m_aside || m_leftover))
        RemoveRegularFile(PreviousResultName(m_path));
    m_done = true;
    m_lock.Release();
}

CRunResult::ERollBack CRunResult::RollBack(std::string& note)
{
    note.clear();
    m_done = true;
    if (!m_lock.IsLocked())
        return ERollBack::nothing;
    ERollBack result = ERollBack::nothing;
    if (m_aside || m_leftover) {
        const std::string previous = PreviousResultName(m_path);
        if (PutBack(previous, m_path, note)) {
            note = m_path;
            result = ERollBack::putBack;
        } else {
            result = ERollBack::keptAside;
        }
        m_lock.Release();
    } else {
        m_lock.RemoveCreatedEmptyFile();
    }
    m_aside = false;
    m_leftover = false;
    return result;
}

ERecoverResult RecoverResult(const std::string& resultPath, bool deadRun, std::string& note)
{
    note.clear();
    const std::string path = platform::LinkTarget(resultPath);
    if (path.empty())
        return ERecoverResult::nothing;
    const std::string previous = PreviousResultName(path);
    const bool waiting = KindOf(previous) == EKind::regular;
    if (!waiting && !deadRun)
        return ERecoverResult::nothing;
    platform::CFileLock lock;
    switch (lock.Lock(path, waiting)) {
    case platform::CFileLock::Result::Busy:
        return ERecoverResult::busy;
    case platform::CFileLock::Result::Failed:
        if (!waiting)
            break; // nothing at the path: nothing to put back, leftovers may still go
        note = previous + ": " + path + " cannot be opened";
        return ERecoverResult::failed;
    case platform::CFileLock::Result::Locked:
        break;
    }
    // What only a dead holder of the lock leaves.
    if (lock.IsLocked())
        RemoveRegularFile(platform::CFileLock::SetAsideScratchName(path));
    if (deadRun) {
        for (const char* suffix : {"_FW", "_BW"})
            RemoveRegularFile(IntermediateFileName(path, suffix));
    }
    ERecoverResult result = ERecoverResult::nothing;
    if (waiting && !DropSecondName(previous, path)) {
        if (PutBack(previous, path, note)) {
            note = path;
            result = ERecoverResult::putBack;
        } else {
            result = ERecoverResult::failed;
        }
    } else if (deadRun && lock.IsLocked() && IsEmptyFile(path)) {
        ::unlink(path.c_str());
    }
    if (result != ERecoverResult::putBack)
        lock.RemoveCreatedEmptyFile();
    return result;
}

} // namespace Metier_Velmar
