#include "model/run/RunResult.h"

#include "model/files/PathUtils.h"
#include "model/run/ResultSettlement.h"
#include "platform/FileReplacement.h"
#include "platform/LinkTarget.h"
#include "platform/UserName.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Metier_Velmar {

namespace {

constexpr const char* kPreviousEnd = ".previous";
constexpr const char* kLockEnd = ".lock";
// The most of a result's first bytes that tell it from another result.
constexpr std::size_t kMaxHeader = 64 * 1024;

using EState = SResultJournal::EState;

std::string Reason(int error) { return std::strerror(error); }

void Close(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool Truncate(int fd)
{
    int result = 0;
    do
        result = ::ftruncate(fd, 0);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

SFileMark MarkOf(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? SFileMark::Of(status) : SFileMark();
}

// Nothing of a run is left to settle in it: the lock file may go.
bool IsClear(const SResultJournal& journal)
{
    return journal.state == EState::idle && journal.scratch.empty() && !journal.created.IsKnown() &&
           !journal.owner.IsKnown();
}

// The result's place: the file its path finally names, and its folder held open.
struct SPlace {
    platform::CFolder folder;
    std::string path; // links followed
    std::string name;
};

bool OpenPlace(const std::string& resultPath, platform::CFolder& folderHeld, std::string& path, std::string& name,
               std::string& problem)
{
    std::string reason;
    if (!platform::FollowLinks(resultPath, path, reason)) {
        problem = "The result file cannot be reached: " + resultPath + ": " + reason;
        return false;
    }
    const std::filesystem::path file(path);
    name = file.filename().string();
    if (name.empty() || name == "." || name == "..") {
        problem = "Output data file is a folder: " + resultPath;
        return false;
    }
    const std::string folder = file.parent_path().string();
    if (!folderHeld.Open(folder, reason)) {
        problem = "The result's folder cannot be opened: " + (folder.empty() ? std::string(".") : folder) + ": " + reason;
        return false;
    }
    return true;
}

bool OpenPlace(const std::string& resultPath, SPlace& place, std::string& problem)
{
    return OpenPlace(resultPath, place.folder, place.path, place.name, problem);
}

// What Begin refuses before it touches anything.
bool CheckPlace(const std::string& resultPath, platform::CFolder& folderHeld, std::string& path, std::string& name,
                std::string& problem)
{
    if (!OpenPlace(resultPath, folderHeld, path, name, problem))
        return false;
    const int folder = folderHeld.Descriptor();
    const std::string previous = name + kPreviousEnd;
    if (static_cast<long>(previous.size()) > folderHeld.NameMax()) {
        problem = "The result file's name is too long to keep its previous result beside it: " +
                  folderHeld.PathOf(previous) + ": " + Reason(ENAMETOOLONG);
        return false;
    }
    const std::string intermediate = IntermediateFileName(path, "_FW");
    if (intermediate.size() >= PATH_MAX) {
        problem = "The result file's path is too long for the files written beside it: " + intermediate + ": " +
                  Reason(ENAMETOOLONG);
        return false;
    }
    if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        const std::string shown = folderHeld.Path().empty() ? std::string(".") : folderHeld.Path();
        problem = "The result's folder cannot be written: " + shown + ": " + Reason(errno);
        return false;
    }
    struct stat status {};
    if (!platform::StatEntry(folder, name, status)) {
        if (errno == ENOENT)
            return true;
        problem = "The result file cannot be reached: " + path + ": " + Reason(errno);
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        problem = "Output data file is a folder: " + resultPath;
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        problem = "The result file is not a regular file: " + path;
        return false;
    }
    if (platform::IsWriteProtected(folder, name, status)) {
        problem = "The result file is write-protected: " + path + ": " + Reason(EACCES);
        return false;
    }
    return true;
}

std::string InTheWay(const platform::CFolder& folder, const std::string& name)
{
    return "The previous result cannot be kept aside, " + folder.PathOf(name + kPreviousEnd) + " is in the way";
}

// A file under the previous result's name that `journal` (of a run that died) does not account
// for, or a file at the path that is not the one that run was writing: empty when none.
std::string PreviousResultProblem(const platform::CFolder& folder, const std::string& name,
                                  const SResultJournal* journal)
{
    struct stat status {};
    if (!platform::StatEntry(folder.Descriptor(), name + kPreviousEnd, status))
        return {};
    switch (journal != nullptr ? FindPrevious(folder.Descriptor(), name, *journal) : EPrevious::none) {
    case EPrevious::none:
        return InTheWay(folder, name);
    case EPrevious::otherFile:
        // While the journal names a scratch file, its first step may still change that.
        return journal->scratch.empty() ? BothKept(folder, name) : std::string();
    case EPrevious::stale:
    case EPrevious::secondName:
    case EPrevious::waits:
        break;
    }
    return {};
}

// Makes way for the run's forward and backward files: another user's go where this user may
// replace them; one this user may not is refused here, before the first pass, rather than
// failing the pass that opens it. Empty when the way is clear.
std::string MakeWayForIntermediateFiles(const platform::CFolder& folder, const std::string& name)
{
    const int at = folder.Descriptor();
    for (const char* suffix : {"_FW", "_BW"}) {
        const std::string entry = IntermediateFileName(name, suffix);
        struct stat status {};
        if (!platform::StatEntry(at, entry, status) || !S_ISREG(status.st_mode) || status.st_uid == ::geteuid())
            continue;
        int cause = 0;
        if (platform::MayReplaceEntry(at, status, cause)) {
            if (::unlinkat(at, entry.c_str(), 0) == 0 || errno == ENOENT)
                continue;
            cause = errno;
        }
        return "The intermediate file " + folder.PathOf(entry) + " is another user's (owner " +
               platform::UserName(status.st_uid) + ") and cannot be replaced: " + Reason(cause) +
               ". That user's next run replaces it, or remove it by hand";
    }
    return {};
}

// Settles what a dead run left (ResultSettlement.h), writing the journal after each step done;
// false with the step that could not be done. `restored`: a previous result came back.
bool SettleDeadRun(const platform::CFolder& folder, const std::string& name, CResultLockFile& lock,
                   SResultJournal& journal, EWaiting waiting, SStep& stopped, bool& restored)
{
    restored = false;
    bool settled = false;
    const std::function<SStep()> steps[] = {
        [&] { return SettleScratch(folder, name, journal); },
        [&] { return SettlePrevious(folder, name, journal, waiting); },
        [&] { return SettleCreated(folder, name, journal); },
        [&] { return SettleIntermediateFiles(folder, name, journal); },
    };
    for (const auto& step : steps) {
        SStep outcome = step();
        if (outcome.outcome == EStep::couldNot) {
            stopped = std::move(outcome);
            break;
        }
        if (outcome.outcome != EStep::done)
            continue;
        settled = true;
        restored = restored || outcome.restored;
        if (!lock.Write(journal)) {
            stopped.outcome = EStep::couldNot;
            stopped.error = "The result's lock file cannot be written: " + lock.Path() + ": " + Reason(errno);
            break;
        }
    }
    std::string ignored;
    if (settled)
        folder.Sync(ignored);
    return stopped.outcome != EStep::couldNot;
}

} // namespace

std::string ResultLockName(const std::string& resultPath)
{
    return platform::LinkTarget(resultPath) + kLockEnd;
}

std::string ResultPlaceProblem(const std::string& resultPath)
{
    SPlace place;
    std::string problem;
    if (!CheckPlace(resultPath, place.folder, place.path, place.name, problem))
        return problem;
    // Read without the lock: the run looks again under it.
    CResultLockFile lock;
    switch (lock.Take(place.folder, place.name, ETakeLock::look)) {
    case ELockFile::none:
        return PreviousResultProblem(place.folder, place.name, nullptr);
    case ELockFile::dead:
        return PreviousResultProblem(place.folder, place.name, &lock.Found());
    case ELockFile::made:
    case ELockFile::busy:
    case ELockFile::foreign:
    case ELockFile::damaged:
    case ELockFile::others:
    case ELockFile::failed:
        break;
    }
    return lock.Problem(place.folder, place.name, resultPath);
}

bool IsResultBusy(const std::string& resultPath)
{
    SPlace place;
    std::string ignored;
    if (resultPath.empty() || !OpenPlace(resultPath, place, ignored))
        return false;
    CResultLockFile lock;
    return lock.Take(place.folder, place.name, ETakeLock::settle) == ELockFile::busy;
}

CRunResult::~CRunResult()
{
    std::string ignored;
    if (m_held)
        RollBack(ignored);
}

void CRunResult::Reset()
{
    if (m_held) {
        std::string ignored;
        RollBack(ignored);
    }
    Close(m_result);
    m_lock.Release();
    m_folder.Close();
    m_journal = SResultJournal();
    m_held = false;
    m_aside = false;
    m_createdResult = false;
}

bool CRunResult::WriteJournal()
{
    return m_lock.Write(m_journal);
}

void CRunResult::EndJournal()
{
    m_lock.Remove(m_folder);
}

CRunResult::EBegin CRunResult::Begin(const std::string& resultPath, std::string& error,
                                     std::vector<std::string>& warnings, bool intermediateFiles)
{
    error.clear();
    warnings.clear();
    Reset();
    m_path = resultPath;

    if (!CheckPlace(resultPath, m_folder, m_path, m_name, error)) {
        m_folder.Close();
        m_path = resultPath;
        return EBegin::failed;
    }
    SResultJournal mine;
    mine.owner = platform::CurrentProcessMark();
    const ELockFile kind = m_lock.Take(m_folder, m_name, ETakeLock::make, mine);
    switch (kind) {
    case ELockFile::made:
    case ELockFile::dead:
        break;
    case ELockFile::busy:
        error = "The output file is being written by another run: " + resultPath;
        return EBegin::busy;
    case ELockFile::none:
    case ELockFile::foreign:
    case ELockFile::damaged:
    case ELockFile::others:
    case ELockFile::failed:
        error = m_lock.Problem(m_folder, m_name, resultPath);
        return EBegin::failed;
    }
    RemoveLeftLockFiles(m_folder, m_name);
    if (m_lock.Unlocked())
        warnings.push_back("Runs on this result are not excluded, its lock file cannot be locked: " + m_lock.Path() +
                           ": " + Reason(m_lock.Error()));

    SResultJournal found = m_lock.Found();
    if (kind == ELockFile::dead) {
        SStep stopped;
        bool restored = false;
        if (!SettleDeadRun(m_folder, m_name, m_lock, found, EWaiting::keep, stopped, restored))
            error = stopped.error;
        else if (found.state == EState::aside) {
            // Its file at the path, or none: this run writes there in its place.
            m_aside = true;
            m_journal.copied = found.copied;
            m_journal.previous = found.previous;
            m_journal.writing = found.writing;
            warnings.push_back("A previous result left by an interrupted run is kept until this run completes: " +
                               m_folder.PathOf(m_name + kPreviousEnd));
        }
    }
    if (error.empty() && !m_aside)
        error = PreviousResultProblem(m_folder, m_name, nullptr);
    if (error.empty() && intermediateFiles)
        error = MakeWayForIntermediateFiles(m_folder, m_name);
    if (error.empty()) {
        m_journal.state = m_aside ? EState::aside : EState::idle;
        m_journal.owner = mine.owner;
        if (kind == ELockFile::dead && !WriteJournal())
            error = "The result's lock file cannot be written: " + m_lock.Path() + ": " + Reason(errno);
    }
    if (error.empty() && kind == ELockFile::dead && m_lock.Unlocked()) {
        // Without locks, two runs may take the same dead run's lock file at once: the one whose
        // journal stays there goes on.
        std::string text;
        SResultJournal read;
        if (!ReadResultJournal(m_lock.Descriptor(), text) || ParseResultJournal(text, read) != EJournalText::ours ||
            read.owner.pid != mine.owner.pid || read.owner.start != mine.owner.start) {
            m_lock.Release();
            m_aside = false;
            error = "The output file is being written by another run: " + resultPath;
            return EBegin::busy;
        }
    }
    if (!error.empty()) {
        // Nothing of this run stays; a dead run's journal stays as far as it was settled.
        if (kind == ELockFile::made || IsClear(found))
            m_lock.Remove(m_folder);
        m_lock.Release();
        m_aside = false;
        m_journal = SResultJournal();
        return EBegin::failed;
    }
    m_held = true;
    return EBegin::ready;
}

int CRunResult::CreateResult(mode_t mode)
{
    const int fd = platform::OpenEntry(m_folder.Descriptor(), m_name, O_RDWR | O_CREAT | O_EXCL, mode);
    if (fd >= 0) {
        const int saved = errno;
        std::string ignored;
        m_folder.Sync(ignored);
        errno = saved;
    }
    return fd;
}

bool CRunResult::OpenResult(std::string& error)
{
    error.clear();
    if (m_result >= 0)
        return true;
    if (!m_held) {
        error = "The result file is not held by this run: " + m_path;
        return false;
    }
    const int folder = m_folder.Descriptor();
    struct stat status {};
    const bool exists = platform::StatEntry(folder, m_name, status);
    if (exists && !S_ISREG(status.st_mode)) {
        error = "The result file is not a regular file: " + m_path;
        return false;
    }
    const auto opened = [&](int fd) {
        if (fd < 0) {
            error = "The result file cannot be opened: " + m_path + ": " + Reason(errno);
            return false;
        }
        m_result = fd;
        return true;
    };
    if (m_aside) {
        // The previous result waits from an interrupted run: the file at the path is the one that
        // run was writing (Begin made sure), rewritten in place, or made anew.
        int fd = -1;
        if (exists) {
            fd = platform::OpenEntry(folder, m_name, O_RDWR);
            if (fd >= 0 && !Truncate(fd))
                Close(fd);
        } else {
            fd = CreateResult(0600);
            int source = fd >= 0 ? platform::OpenEntry(folder, m_name + kPreviousEnd, O_RDONLY) : -1;
            if (source >= 0)
                platform::CopyFileAttributes(source, fd);
            Close(source);
        }
        if (fd >= 0) {
            m_journal.writing = MarkOf(fd);
            m_journal.headerLength = 0;
            m_journal.headerDigest = 0;
            WriteJournal();
        }
        return opened(fd);
    }
    if (!exists) {
        if (!opened(CreateResult(0666)))
            return false;
        m_createdResult = true;
        m_journal.created = MarkOf(m_result);
        WriteJournal();
        return true;
    }
    if (status.st_size == 0) {
        int fd = platform::OpenEntry(folder, m_name, O_RDWR);
        if (fd >= 0 && !Truncate(fd))
            Close(fd);
        return opened(fd);
    }
    int cause = 0;
    if (platform::MayReplaceEntry(folder, status, cause))
        return SetAsideByNames(error);
    if (cause == EPERM)
        return SetAsideAsCopy(error);
    error = "The previous result " + m_path + " cannot be moved aside: " + Reason(cause);
    return false;
}

int CRunResult::CreateScratch(std::string& scratch, bool written)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = ScratchName(m_folder, m_name);
        m_journal.scratch = name;
        m_journal.scratchFile = SFileMark();
        if (!WriteJournal())
            return -1;
        const int fd = platform::OpenEntry(m_folder.Descriptor(), name, O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        scratch = name;
        m_journal.scratchFile = MarkOf(fd);
        if (written)
            m_journal.writing = m_journal.scratchFile;
        if (WriteJournal())
            return fd;
        const int cause = errno;
        ::close(fd);
        errno = cause;
        return -1;
    }
    errno = EEXIST;
    return -1;
}

bool CRunResult::AbandonSetAside(int cause, const std::string& scratch, const std::string& what, std::string& error)
{
    // The scratch file leaves the journal once it is gone.
    if (scratch.empty() || ::unlinkat(m_folder.Descriptor(), scratch.c_str(), 0) == 0 || errno == ENOENT) {
        m_journal.scratch.clear();
        m_journal.scratchFile = SFileMark();
    }
    m_journal.state = EState::idle;
    m_journal.copied = false;
    m_journal.previous = SFileMark();
    m_journal.writing = SFileMark();
    WriteJournal();
    error = "The previous result " + m_path + " cannot be " + what + " aside: " + Reason(cause);
    return false;
}

bool CRunResult::SetAsideByNames(std::string& error)
{
    const int folder = m_folder.Descriptor();
    int source = platform::OpenEntry(folder, m_name, O_RDONLY);
    if (source < 0)
        return AbandonSetAside(errno, {}, "moved", error);
    // The journal tells the previous result before it moves.
    m_journal.state = EState::aside;
    m_journal.copied = false;
    m_journal.previous = MarkOf(source);
    std::string scratch;
    int fd = CreateScratch(scratch, true);
    const int cause = errno;
    if (fd >= 0)
        platform::CopyFileAttributes(source, fd);
    Close(source);
    if (fd < 0)
        return AbandonSetAside(cause, scratch, "moved", error);
    if (!platform::ReplaceKeepingAside(folder, m_name, m_name + kPreviousEnd, scratch)) {
        const int failure = errno;
        Close(fd);
        return AbandonSetAside(failure, scratch, "moved", error);
    }
    std::string ignored;
    m_folder.Sync(ignored);
    m_journal.scratch.clear();
    m_journal.scratchFile = SFileMark();
    WriteJournal();
    m_result = fd;
    m_aside = true;
    return true;
}

bool CRunResult::SetAsideAsCopy(std::string& error)
{
    const int folder = m_folder.Descriptor();
    const std::string previous = m_name + kPreviousEnd;
    int source = platform::OpenEntry(folder, m_name, O_RDONLY);
    if (source < 0)
        return AbandonSetAside(errno, {}, "copied", error);
    // The copy is made under a name of its own and takes the previous result's name once it is
    // whole on disk; the result itself is rewritten only once that name has left the journal.
    m_journal.state = EState::idle;
    std::string scratch;
    int fd = CreateScratch(scratch, false);
    bool made = fd >= 0 && platform::CopyFileAttributes(source, fd) && platform::CopyFileContents(source, fd) &&
                platform::SyncFile(fd);
    if (made) {
        m_journal.state = EState::aside;
        m_journal.copied = true;
        m_journal.previous = MarkOf(fd);
        m_journal.writing = MarkOf(source);
        made = WriteJournal() && platform::RenameNoReplace(folder, scratch, previous);
    }
    const int cause = errno;
    Close(source);
    Close(fd);
    if (!made)
        return AbandonSetAside(cause, scratch, "copied", error);
    std::string ignored;
    m_folder.Sync(ignored);
    m_journal.scratch.clear();
    m_journal.scratchFile = SFileMark();
    fd = WriteJournal() ? platform::OpenEntry(folder, m_name, O_RDWR) : -1;
    if (fd < 0 || !Truncate(fd)) {
        const int failure = errno;
        Close(fd);
        ::unlinkat(folder, previous.c_str(), 0);
        AbandonSetAside(failure, {}, "copied", error);
        error = "The result file cannot be opened: " + m_path + ": " + Reason(failure);
        return false;
    }
    m_result = fd;
    m_aside = true;
    return true;
}

bool CRunResult::NoteResultStart(const std::string& header)
{
    if (!m_held || !m_aside || header.empty())
        return true;
    m_journal.headerLength = header.size();
    m_journal.headerDigest = HeaderDigest(header);
    return WriteJournal();
}

int CRunResult::CreateIntermediateFile(const std::string& suffix, std::string& error)
{
    const std::string entry = IntermediateFileName(m_name, suffix);
    const int fd = m_held ? platform::OpenEntry(m_folder.Descriptor(), entry, O_RDWR | O_CREAT | O_EXCL, 0666) : -1;
    if (fd < 0)
        error = m_folder.PathOf(entry) + ": " + Reason(m_held ? errno : EBADF);
    return fd;
}

int CRunResult::OpenIntermediateFile(const std::string& suffix, std::string& error)
{
    const std::string entry = IntermediateFileName(m_name, suffix);
    const int fd = m_held ? platform::OpenEntry(m_folder.Descriptor(), entry, O_RDONLY) : -1;
    if (fd < 0)
        error = m_folder.PathOf(entry) + ": " + Reason(m_held ? errno : EBADF);
    return fd;
}

bool CRunResult::HasResult() const
{
    struct stat opened {};
    return m_result >= 0 && ::fstat(m_result, &opened) == 0 && opened.st_nlink > 0 && opened.st_size > 0 &&
           platform::IsEntry(m_result, m_folder.Descriptor(), m_name);
}

bool CRunResult::Commit(std::string& error, std::string& warning)
{
    error.clear();
    warning.clear();
    if (!m_held)
        return true;
    if (m_result >= 0 && !platform::SyncFile(m_result)) {
        error = "The result file could not be written to disk: " + m_path + ": " + Reason(errno);
        return false;
    }
    const int folder = m_folder.Descriptor();
    bool stale = false;
    if (m_aside) {
        const std::string previous = m_name + kPreviousEnd;
        struct stat status {};
        if (platform::StatEntry(folder, previous, status) && S_ISREG(status.st_mode) &&
            m_journal.previous.Same(status)) {
            // The run is complete once its journal says so: from then on, whatever happens, the
            // previous result is never put back over this one.
            m_journal.state = EState::stale;
            if (!WriteJournal()) {
                error = "The result's lock file cannot be written: " + m_lock.Path() + ": " + Reason(errno);
                m_journal.state = EState::aside;
                return false;
            }
            if (::unlinkat(folder, previous.c_str(), 0) != 0) {
                warning = "The previous result could not be removed: " + m_folder.PathOf(previous) + ": " + Reason(errno);
                stale = true;
            } else {
                std::string ignored;
                m_folder.Sync(ignored);
            }
        }
    }
    Close(m_result);
    m_held = false;
    m_aside = false;
    if (stale) {
        // Left for whoever holds the lock next, who removes it.
        m_journal.owner = {};
        WriteJournal();
        m_lock.Release();
    } else {
        EndJournal();
    }
    return true;
}

CRunResult::ERollBack CRunResult::RollBack(std::string& note)
{
    note.clear();
    if (!m_held)
        return ERollBack::nothing;
    ERollBack result = ERollBack::nothing;
    if (m_aside) {
        const SStep step = PutBackPrevious(m_folder, m_name, m_journal, m_result);
        if (step.outcome == EStep::done && step.restored) {
            note = m_path;
            result = ERollBack::putBack;
        } else if (step.outcome == EStep::couldNot) {
            note = step.error;
            result = step.keptAside ? ERollBack::keptAside : ERollBack::bothKept;
        }
    } else if (m_createdResult && m_result >= 0) {
        struct stat opened {};
        if (::fstat(m_result, &opened) == 0 && opened.st_size == 0 &&
            platform::IsEntry(m_result, m_folder.Descriptor(), m_name))
            ::unlinkat(m_folder.Descriptor(), m_name.c_str(), 0);
    }
    Close(m_result);
    m_held = false;
    m_aside = false;
    m_journal.created = SFileMark();
    if (m_journal.state != EState::idle || !m_journal.scratch.empty()) {
        // Left for whoever holds the lock next; no run goes on with it.
        m_journal.owner = {};
        WriteJournal();
        m_lock.Release();
    } else {
        EndJournal();
    }
    return result;
}

void CRunResult::RemoveIntermediateFiles()
{
    if (m_folder.IsOpen())
        Metier_Velmar::RemoveIntermediateFiles(m_folder.Descriptor(), m_name);
}

ERecoverResult RecoverResult(const std::string& resultPath, std::string& note)
{
    note.clear();
    SPlace place;
    std::string ignored;
    if (resultPath.empty() || !OpenPlace(resultPath, place, ignored))
        return ERecoverResult::nothing;
    RemoveLeftLockFiles(place.folder, place.name);
    CResultLockFile lock;
    switch (lock.Take(place.folder, place.name, ETakeLock::settle)) {
    case ELockFile::none:
    case ELockFile::made:
    case ELockFile::foreign: // a file of the user's under that name
        return ERecoverResult::nothing;
    case ELockFile::busy:
        return ERecoverResult::busy;
    case ELockFile::damaged:
    case ELockFile::others:
    case ELockFile::failed:
        note = lock.Problem(place.folder, place.name, resultPath);
        return ERecoverResult::unsettled;
    case ELockFile::dead:
        break;
    }
    // Everything below is what a run of this user's that died left, seen under its lock.
    SResultJournal journal = lock.Found();
    SStep stopped;
    bool restored = false;
    if (!SettleDeadRun(place.folder, place.name, lock, journal, EWaiting::putBack, stopped, restored)) {
        note = stopped.error;
        return stopped.keptAside ? ERecoverResult::failed : ERecoverResult::unsettled;
    }
    journal.owner = {};
    if (IsClear(journal))
        lock.Remove(place.folder);
    else
        lock.Write(journal);
    if (!restored)
        return ERecoverResult::nothing;
    note = place.path;
    return ERecoverResult::putBack;
}

} // namespace Metier_Velmar
