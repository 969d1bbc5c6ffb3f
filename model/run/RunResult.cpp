#include "model/run/RunResult.h"

#include "model/files/PathUtils.h"
#include "model/run/ResultNames.h"
#include "model/run/ResultSettlement.h"
#include "platform/FileReplacement.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace Metier_Velmar {

namespace {

using EState = SResultJournal::EState;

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
    SFileMark mark;
    platform::QueryOpenStatus(fd, mark);
    return mark;
}

void SyncKeepingErrno(const platform::CFolder& folder)
{
    const int saved = errno;
    std::string ignored;
    folder.Sync(ignored);
    errno = saved;
}

// Nothing of a run is left to settle in it: the lock file may go.
bool IsClear(const SResultJournal& journal)
{
    return journal.state == EState::idle && journal.scratch.empty() && !journal.created.exists &&
           journal.intermediate.empty() && !journal.owner.IsKnown();
}

} // namespace

std::string ResultPlaceProblem(const std::string& resultPath)
{
    SResultPlace place;
    std::string problem;
    if (!CheckResultPlace(resultPath, place, problem))
        return problem;
    // Read without the lock: the run looks again under it.
    CResultLockFile lock;
    switch (lock.Take(place.folder, place.name, ETakeLock::look)) {
    case ELockFile::none:
        problem = PreviousResultProblem(place.folder, place.name, nullptr);
        return problem.empty() ? RewriteInPlaceProblem(place.folder, place.name) : problem;
    case ELockFile::dead:
        return PreviousResultProblem(place.folder, place.name, &lock.Found());
    default:
        return lock.Problem(place.folder, place.name, resultPath);
    }
}

bool IsResultBusy(const std::string& resultPath)
{
    SResultPlace place;
    std::string ignored;
    if (resultPath.empty() || !OpenResultPlace(resultPath, place, ignored))
        return false;
    CResultLockFile lock;
    return lock.Take(place.folder, place.name, ETakeLock::look) == ELockFile::busy;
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
    m_place.folder.Close();
    m_place.path.clear();
    m_place.name.clear();
    m_journal = SResultJournal();
    m_held = false;
    m_aside = false;
    m_told.clear();
}

bool CRunResult::WriteJournal()
{
    return m_lock.Write(m_journal);
}

void CRunResult::EndJournal(bool leftToSettle)
{
    if (!leftToSettle) {
        m_lock.Remove(m_place.folder);
        return;
    }
    // No run goes on with it: its owner is gone.
    m_journal.owner = {};
    WriteJournal();
    m_lock.Release();
}

CRunResult::EBegin CRunResult::Begin(const std::string& resultPath, std::string& error,
                                     std::vector<std::string>& warnings, bool intermediateFiles)
{
    error.clear();
    warnings.clear();
    Reset();
    if (!CheckResultPlace(resultPath, m_place, error)) {
        m_place.folder.Close();
        m_place.path = resultPath;
        return EBegin::failed;
    }
    const platform::CFolder& folder = m_place.folder;
    const std::string& name = m_place.name;
    SResultJournal mine;
    mine.owner = platform::CurrentProcessMark();
    const ELockFile kind = m_lock.Take(folder, name, ETakeLock::make, mine);
    switch (kind) {
    case ELockFile::made:
    case ELockFile::dead:
        break;
    case ELockFile::busy:
        error = m_lock.Problem(folder, name, resultPath);
        return EBegin::busy;
    default:
        error = m_lock.Problem(folder, name, resultPath);
        return EBegin::failed;
    }
    RemoveLeftLockFiles(folder, name);
    if (m_lock.Unlocked())
        warnings.push_back("Runs on this result are not excluded, its lock file cannot be locked: " + m_lock.Path() +
                           ": " + Reason(m_lock.Error()));

    // A dead run's journal, claimed: this run its owner while it settles it.
    SResultJournal found = kind == ELockFile::dead ? m_lock.Found() : SResultJournal();
    found.owner = mine.owner;
    if (kind == ELockFile::dead) {
        SStep stopped;
        bool restored = false;
        const FWriteJournal write = [this](const SResultJournal& journal) { return m_lock.Write(journal); };
        if (!SettleDeadRun(folder, name, found, EWaiting::keep, write, stopped, restored))
            error = stopped.error;
        else if (found.state == EState::aside) {
            // Its file at the path, or none: this run writes there in its place.
            m_aside = true;
            m_journal = found;
            m_journal.scratch.clear();
            m_journal.scratchFile = SFileMark();
            warnings.push_back("A previous result left by an interrupted run is kept until this run completes: " +
                               folder.PathOf(PreviousName(name)));
        }
    }
    if (error.empty() && !m_aside)
        error = PreviousResultProblem(folder, name, nullptr);
    if (error.empty() && !m_aside)
        error = RewriteInPlaceProblem(folder, name);
    if (error.empty() && intermediateFiles)
        error = MakeWayForIntermediateFiles(folder, name);
    if (error.empty()) {
        m_journal.state = m_aside ? EState::aside : EState::idle;
        m_journal.owner = mine.owner;
        if (kind == ELockFile::dead && !WriteJournal())
            error = "The result's lock file cannot be written: " + m_lock.Path() + ": " + Reason(errno);
    }
    if (!error.empty()) {
        // Nothing of this run stays; a dead run's journal stays as far as it was settled.
        found.owner = {};
        const bool clear = IsClear(found);
        found.owner = m_lock.Found().owner;
        if (kind == ELockFile::made || clear)
            m_lock.Remove(folder);
        else
            m_lock.Write(found);
        m_lock.Release();
        m_aside = false;
        m_journal = SResultJournal();
        return EBegin::failed;
    }
    m_held = true;
    return EBegin::ready;
}

int CRunResult::CreateScratch(std::string& scratch, mode_t mode, SFileMark* mark)
{
    const int folder = m_place.folder.Descriptor();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = ScratchName(m_place.folder, m_place.name);
        m_journal.scratch = name;
        m_journal.scratchFile = SFileMark();
        if (mark != nullptr)
            *mark = SFileMark();
        if (!WriteJournal())
            return -1;
        const int fd = platform::OpenEntry(folder, name, O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        scratch = name;
        m_journal.scratchFile = MarkOf(fd);
        if (mark != nullptr)
            *mark = m_journal.scratchFile;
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

bool CRunResult::NameScratchAsResult(const std::string& scratch)
{
    const int folder = m_place.folder.Descriptor();
    if (!platform::RenameNoReplace(folder, scratch, m_place.name)) {
        const int cause = errno;
        ::unlinkat(folder, scratch.c_str(), 0);
        SyncKeepingErrno(m_place.folder);
        errno = cause;
        return false;
    }
    SyncKeepingErrno(m_place.folder);
    m_journal.scratch.clear();
    m_journal.scratchFile = SFileMark();
    return true;
}

int CRunResult::MakeResultFile(mode_t mode, SFileMark& mark, int attributesFrom)
{
    std::string scratch;
    int fd = CreateScratch(scratch, mode, &mark);
    if (fd >= 0 && attributesFrom >= 0)
        platform::CopyFileAttributes(attributesFrom, fd);
    if (fd >= 0 && !NameScratchAsResult(scratch)) {
        const int cause = errno;
        Close(fd);
        errno = cause;
    }
    const int cause = errno;
    if (fd < 0) {
        m_journal.scratch.clear();
        m_journal.scratchFile = SFileMark();
        mark = SFileMark();
    }
    WriteJournal();
    errno = cause;
    return fd;
}

bool CRunResult::CreateResult(std::string& error)
{
    const int fd = MakeResultFile(0666, m_journal.created, -1);
    if (fd < 0) {
        error = "The result file cannot be opened: " + m_place.path + ": " + Reason(errno);
        return false;
    }
    m_result = fd;
    return true;
}

bool CRunResult::OpenKeptResult(bool exists, std::string& error)
{
    const int folder = m_place.folder.Descriptor();
    int fd = -1;
    if (exists) {
        fd = platform::OpenEntry(folder, m_place.name, O_RDWR);
        if (fd >= 0 && !IsTheFileTheRunWrote(folder, m_place.name, m_journal, fd)) {
            // Put there since the run died, or meanwhile: kept, and so is the previous result.
            Close(fd);
            error = m_told = BothKept(m_place.folder, m_place.name);
            return false;
        }
        if (fd >= 0 && !Truncate(fd))
            Close(fd);
    } else {
        // Made anew, with the previous result's permissions.
        int source = platform::OpenEntry(folder, PreviousName(m_place.name), O_RDONLY);
        fd = MakeResultFile(0600, m_journal.writing, source);
        const int cause = errno;
        Close(source);
        if (fd < 0 && cause == EEXIST) {
            error = m_told = BothKept(m_place.folder, m_place.name);
            return false;
        }
        errno = cause;
    }
    if (fd < 0) {
        error = "The result file cannot be opened: " + m_place.path + ": " + Reason(errno);
        return false;
    }
    // Empty now, or new: the run's whatever the journal still says of a copy back.
    m_journal.copyingBack = false;
    m_result = fd;
    return true;
}

bool CRunResult::OpenResult(std::string& error)
{
    error.clear();
    if (m_result >= 0)
        return true;
    if (!m_held) {
        error = "The result file is not held by this run: " + m_place.path;
        return false;
    }
    const int folder = m_place.folder.Descriptor();
    platform::SPathStatus status;
    const bool exists = platform::QueryEntryStatus(folder, m_place.name, status);
    if (exists && !status.IsRegular()) {
        error = "The result file is not a regular file: " + m_place.path;
        return false;
    }
    if (m_aside)
        return OpenKeptResult(exists, error);
    if (!exists)
        return CreateResult(error);
    if (status.size == 0) {
        int fd = platform::OpenEntry(folder, m_place.name, O_RDWR);
        if (fd >= 0 && !Truncate(fd))
            Close(fd);
        if (fd < 0) {
            error = "The result file cannot be opened: " + m_place.path + ": " + Reason(errno);
            return false;
        }
        m_result = fd;
        return true;
    }
    int cause = 0;
    if (platform::MayReplaceEntry(folder, status, cause))
        return SetAsideByNames(error);
    if (cause == EPERM)
        return SetAsideAsCopy(error);
    error = "The previous result " + m_place.path + " cannot be moved aside: " + Reason(cause);
    return false;
}

bool CRunResult::AbandonSetAside(int cause, const std::string& scratch, const std::string& what, std::string& error)
{
    // The scratch file leaves the journal once it is gone from the disk.
    if (scratch.empty() || ::unlinkat(m_place.folder.Descriptor(), scratch.c_str(), 0) == 0 || errno == ENOENT) {
        SyncKeepingErrno(m_place.folder);
        m_journal.scratch.clear();
        m_journal.scratchFile = SFileMark();
    }
    m_journal.state = EState::idle;
    m_journal.copied = false;
    m_journal.previous = SFileMark();
    m_journal.writing = SFileMark();
    WriteJournal();
    error = "The previous result " + m_place.path + " cannot be " + what + " aside: " + Reason(cause);
    return false;
}

bool CRunResult::SetAsideByNames(std::string& error)
{
    const int folder = m_place.folder.Descriptor();
    int source = platform::OpenEntry(folder, m_place.name, O_RDONLY);
    if (source < 0)
        return AbandonSetAside(errno, {}, "moved", error);
    // The journal tells the previous result before it moves.
    m_journal.state = EState::aside;
    m_journal.copied = false;
    m_journal.previous = MarkOf(source);
    m_journal.headerLength = 0;
    m_journal.headerDigest = 0;
    std::string scratch;
    int fd = CreateScratch(scratch, 0600, &m_journal.writing);
    const int cause = errno;
    if (fd >= 0)
        platform::CopyFileAttributes(source, fd);
    Close(source);
    if (fd < 0)
        return AbandonSetAside(cause, scratch, "moved", error);
    if (!platform::ReplaceKeepingAside(folder, m_place.name, PreviousName(m_place.name), scratch)) {
        const int failure = errno;
        Close(fd);
        return AbandonSetAside(failure, scratch, "moved", error);
    }
    SyncKeepingErrno(m_place.folder);
    m_journal.scratch.clear();
    m_journal.scratchFile = SFileMark();
    WriteJournal();
    m_result = fd;
    m_aside = true;
    return true;
}

bool CRunResult::SetAsideAsCopy(std::string& error)
{
    const int folder = m_place.folder.Descriptor();
    const std::string previous = PreviousName(m_place.name);
    int source = platform::OpenEntry(folder, m_place.name, O_RDONLY);
    if (source < 0)
        return AbandonSetAside(errno, {}, "copied", error);
    // The copy is made under a name of its own and takes the previous result's name once it is
    // whole on disk; the result itself is rewritten only once that name has left the journal.
    m_journal.state = EState::idle;
    m_journal.headerLength = 0;
    m_journal.headerDigest = 0;
    std::string scratch;
    int fd = CreateScratch(scratch, 0600, nullptr);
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
    SyncKeepingErrno(m_place.folder);
    m_journal.scratch.clear();
    m_journal.scratchFile = SFileMark();
    fd = WriteJournal() ? platform::OpenEntry(folder, m_place.name, O_RDWR) : -1;
    platform::SPathStatus opened;
    if (fd >= 0 && (!platform::QueryOpenStatus(fd, opened) || !m_journal.writing.IsSameFile(opened))) {
        Close(fd);
        errno = ESTALE;
    }
    if (fd < 0 || !Truncate(fd)) {
        const int failure = errno;
        Close(fd);
        if (::unlinkat(folder, previous.c_str(), 0) == 0)
            SyncKeepingErrno(m_place.folder);
        AbandonSetAside(failure, {}, "copied", error);
        error = "The result file cannot be opened: " + m_place.path + ": " + Reason(failure);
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
    m_journal.headerLength = std::min<std::size_t>(header.size(), 64 * 1024);
    m_journal.headerDigest = HeaderDigest(header.substr(0, m_journal.headerLength));
    return WriteJournal();
}

int CRunResult::CreateIntermediateFile(const std::string& suffix, std::string& error)
{
    if (!m_held) {
        error = "The result file is not held by this run: " + m_place.path;
        return -1;
    }
    const std::string entry = IntermediateFileName(m_place.name, suffix);
    const int folder = m_place.folder.Descriptor();
    m_journal.intermediate.push_back({entry, SFileMark()});
    int fd = WriteJournal() ? platform::OpenEntry(folder, entry, O_RDWR | O_CREAT | O_EXCL, 0666) : -1;
    const int cause = errno;
    if (fd >= 0) {
        m_journal.intermediate.back().file = MarkOf(fd);
        if (WriteJournal())
            return fd;
        Close(fd);
        ::unlinkat(folder, entry.c_str(), 0);
        SyncKeepingErrno(m_place.folder);
    }
    m_journal.intermediate.pop_back();
    WriteJournal();
    error = m_place.folder.PathOf(entry) + ": " + Reason(cause);
    return -1;
}

int CRunResult::OpenIntermediateFile(const std::string& suffix, std::string& error)
{
    const std::string entry = IntermediateFileName(m_place.name, suffix);
    const auto made = std::find_if(m_journal.intermediate.begin(), m_journal.intermediate.end(),
                                   [&](const SResultJournal::SNamedFile& file) { return file.name == entry; });
    if (!m_held || made == m_journal.intermediate.end()) {
        error = m_place.folder.PathOf(entry) + ": not made by this run";
        return -1;
    }
    int fd = platform::OpenEntry(m_place.folder.Descriptor(), entry, O_RDONLY);
    platform::SPathStatus opened;
    if (fd >= 0 && (!platform::QueryOpenStatus(fd, opened) || !made->file.IsSameFile(opened))) {
        Close(fd);
        errno = ESTALE;
    }
    if (fd < 0)
        error = m_place.folder.PathOf(entry) + ": " + Reason(errno);
    return fd;
}

void CRunResult::RemoveIntermediateFiles()
{
    if (!m_held || m_journal.intermediate.empty())
        return;
    const SStep removed = SettleIntermediateFiles(m_place.folder, m_journal);
    if (removed.renamed)
        SyncKeepingErrno(m_place.folder);
    WriteJournal();
}

bool CRunResult::HasResult() const
{
    platform::SPathStatus opened;
    return m_result >= 0 && platform::QueryOpenStatus(m_result, opened) && opened.links > 0 && opened.size > 0 &&
           platform::IsEntry(m_result, m_place.folder.Descriptor(), m_place.name);
}

bool CRunResult::Commit(std::string& error, std::string& warning)
{
    error.clear();
    warning.clear();
    if (!m_held)
        return true;
    if (m_result >= 0 && !platform::SyncFile(m_result)) {
        error = "The result file could not be written to disk: " + m_place.path + ": " + Reason(errno);
        return false;
    }
    const int folder = m_place.folder.Descriptor();
    bool stale = false;
    // Kept or removed by now: no longer the run's to settle.
    m_journal.intermediate.clear();
    if (m_aside) {
        const std::string previous = PreviousName(m_place.name);
        platform::SPathStatus status;
        if (platform::QueryEntryStatus(folder, previous, status) && status.IsRegular() &&
            m_journal.previous.IsUnchanged(status)) {
            // The run is complete once its journal says so: from then on, whatever happens, the
            // previous result is never put back over this one.
            m_journal.state = EState::stale;
            if (!WriteJournal()) {
                error = "The result's lock file cannot be written: " + m_lock.Path() + ": " + Reason(errno);
                m_journal.state = EState::aside;
                return false;
            }
            if (::unlinkat(folder, previous.c_str(), 0) != 0) {
                warning = "The previous result could not be removed: " + m_place.folder.PathOf(previous) + ": " +
                          Reason(errno);
                stale = true;
            } else {
                SyncKeepingErrno(m_place.folder);
            }
        }
    }
    Close(m_result);
    m_held = false;
    m_aside = false;
    // A stale previous result is left for whoever holds the lock next, who removes it.
    EndJournal(stale);
    return true;
}

CRunResult::ERollBack CRunResult::RollBack(std::string& note)
{
    note.clear();
    if (!m_held)
        return ERollBack::nothing;
    ERollBack result = ERollBack::nothing;
    if (m_aside) {
        const FWriteJournal write = [this](const SResultJournal& journal) { return m_lock.Write(journal); };
        const SStep step = SettlePrevious(m_place.folder, m_place.name, m_journal, EWaiting::putBack, write, m_result);
        if (step.renamed)
            SyncKeepingErrno(m_place.folder);
        if (step.outcome == EStep::done && step.restored) {
            note = m_place.path;
            result = ERollBack::putBack;
        } else if (step.outcome == EStep::couldNot && step.error != m_told) {
            note = step.error;
            result = step.keptAside ? ERollBack::keptAside : ERollBack::bothKept;
        }
    } else if (m_journal.created.exists && m_result >= 0) {
        platform::SPathStatus opened;
        if (platform::QueryOpenStatus(m_result, opened) && opened.size == 0 &&
            platform::IsEntry(m_result, m_place.folder.Descriptor(), m_place.name) &&
            ::unlinkat(m_place.folder.Descriptor(), m_place.name.c_str(), 0) == 0)
            SyncKeepingErrno(m_place.folder);
    }
    Close(m_result);
    m_held = false;
    m_aside = false;
    m_journal.created = SFileMark();
    // Forward and backward files still named are kept (the configuration says so).
    m_journal.intermediate.clear();
    // What could not be settled is left for whoever holds the lock next.
    EndJournal(m_journal.state != EState::idle || !m_journal.scratch.empty());
    return result;
}

ERecoverResult RecoverResult(const std::string& resultPath, std::string& note)
{
    note.clear();
    SResultPlace place;
    std::string problem;
    bool refusedLink = false;
    if (resultPath.empty())
        return ERecoverResult::nothing;
    if (!OpenResultPlace(resultPath, place, problem, &refusedLink)) {
        if (!refusedLink)
            return ERecoverResult::nothing;
        note = problem;
        return ERecoverResult::unsettled;
    }
    SResultJournal mine;
    mine.owner = platform::CurrentProcessMark();
    CResultLockFile lock;
    switch (lock.Take(place.folder, place.name, ETakeLock::settle, mine)) {
    case ELockFile::none:
        RemoveLeftLockFiles(place.folder, place.name);
        return ERecoverResult::nothing;
    case ELockFile::made:
        return ERecoverResult::nothing;
    case ELockFile::foreign:
        // A file of the user's under that name is the user's; anything else is told.
        if (lock.IsTheUsersOwnFile())
            return ERecoverResult::nothing;
        note = lock.Problem(place.folder, place.name, resultPath);
        return ERecoverResult::unsettled;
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
    // Everything below is what a run of this user's that died left, claimed by this opening.
    RemoveLeftLockFiles(place.folder, place.name);
    SResultJournal journal = lock.Found();
    journal.owner = mine.owner;
    SStep stopped;
    bool restored = false;
    const FWriteJournal write = [&lock](const SResultJournal& written) { return lock.Write(written); };
    const bool settled = SettleDeadRun(place.folder, place.name, journal, EWaiting::putBack, write, stopped, restored);
    journal.owner = settled ? platform::SProcessMark() : lock.Found().owner;
    if (settled && IsClear(journal))
        lock.Remove(place.folder);
    else
        lock.Write(journal);
    if (!settled) {
        note = stopped.error;
        return stopped.keptAside ? ERecoverResult::failed : ERecoverResult::unsettled;
    }
    if (!restored)
        return ERecoverResult::nothing;
    note = place.path;
    return ERecoverResult::putBack;
}

} // namespace Metier_Velmar
