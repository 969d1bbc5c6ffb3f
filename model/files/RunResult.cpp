/*
 * Guards a run's output data file. A lock file beside the result, "<name>.lock", admits one run at
 * a time, and its contents are a journal of what the run has done. Before a run writes over an
 * existing result, the result is kept as "<name>.previous", either by swapping names around a
 * fresh scratch file or, where names may not be replaced, by copying it. Commit drops the kept
 * result and RollBack puts it back. A dead run leaves its journal, and the next lock holder (Begin
 * or RecoverResult) settles it through SettleDeadRun. Calls go Begin, OpenResult, then Commit or
 * RollBack.
 */
#include "model/files/RunResult.h"

#include "model/files/PathUtils.h"
#include "platform/FileReplacement.h"
#include "platform/LinkTarget.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Metier_Velmar {

namespace {

constexpr const char* kPreviousEnd = ".previous";
constexpr const char* kLockEnd = ".lock";
// Scratch files start with the result's name and this end; ScratchName asks UniqueFileName for the
// rest.
constexpr const char* kScratchEnd = ".new.";

std::string Reason(int error) { return std::strerror(error); }

// Closes only an open descriptor and always leaves -1, so a second call does nothing.
void Close(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Empties the file, retrying while a signal interrupts the call.
bool Truncate(int fd)
{
    int result = 0;
    do
        result = ::ftruncate(fd, 0);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool IsRegular(int folder, const std::string& name, struct stat& status)
{
    return platform::StatEntry(folder, name, status) && S_ISREG(status.st_mode);
}

// Only a regular file is removed; anything else under the name stays.
void RemoveRegular(int folder, const std::string& name)
{
    struct stat status {};
    if (IsRegular(folder, name, status))
        ::unlinkat(folder, name.c_str(), 0);
}

// The result's place: the file its path finally names, and its folder held open.
struct SPlace {
    platform::CFolder folder;
    std::string path; // links followed
    std::string name;
};

// Follows links in the result path first, so the lock, previous and scratch names sit beside the
// file that is actually written. Then holds its folder open, so every later step works by names
// relative to that descriptor. Fails for a path whose last component is empty, "." or "..", such
// as "/out/".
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
    // Checks in order: the names fit (the previous name within the folder's limit, the
    // intermediate path under PATH_MAX), the folder can be written and searched, and any entry at
    // the name is a regular, writable file. A missing result passes.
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
    // Checked with "_FW", which has the same length as the "_BW" name also written beside the
    // result.
    if (intermediate.size() >= PATH_MAX) {
        problem = "The result file's path is too long for the files written beside it: " + intermediate + ": " +
                  Reason(ENAMETOOLONG);
        return false;
    }
    // AT_EACCESS tests with the effective ids, the ones the run writes with.
    if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        const std::string shown = folderHeld.Path().empty() ? std::string(".") : folderHeld.Path();
        problem = "The result's folder cannot be written: " + shown + ": " + Reason(errno);
        return false;
    }
    struct stat status {};
    if (!platform::StatEntry(folder, name, status)) {
        // No result yet, so there is nothing more to check.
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

std::string ScratchName(const platform::CFolder& folder, const std::string& name)
{
    const std::string base = name + kScratchEnd;
    // A name near the limit takes a short hidden one.
    return platform::UniqueFileName(static_cast<long>(base.size()) + 6 <= folder.NameMax() ? base : kScratchEnd);
}

enum class EWaiting {
    none,     // no previous result waits
    waiting,  // the previous result a dead run set aside waits under its name
    inTheWay, // a file under that name that no run of ours set aside, or one that cannot go
};

// What a run that died left, as its journal tells it, settled by the holder of its lock file:
// the name it was making goes (or, when it holds the previous result, takes the previous
// result's name), a previous result that is still the result itself loses its second name, and a
// stale one goes. Tells whether a previous result waits.
EWaiting SettleDeadRun(const platform::CFolder& held, const std::string& name, SResultJournal& journal,
                       std::string& problem)
{
    using EState = SResultJournal::EState;
    const int folder = held.Descriptor();
    const std::string previous = name + kPreviousEnd;
    struct stat status {};
    // A scratch named in the journal is what the dead run was making when it died.
    if (!journal.scratch.empty()) {
        if (IsRegular(folder, journal.scratch, status)) {
            struct stat ignored {};
            // It takes the previous name only when the journal was aside, its content matches the
            // recorded previous result and nothing holds that name yet. Otherwise it is removed.
            if (journal.state == EState::aside && journal.previous.SameContent(status) &&
                !platform::StatEntry(folder, previous, ignored))
                platform::RenameNoReplace(folder, journal.scratch, previous);
            else
                ::unlinkat(folder, journal.scratch.c_str(), 0);
        }
        journal.scratch.clear();
    }
    // Idle: the dead run had kept nothing aside.
    if (journal.state == EState::idle)
        return EWaiting::none;
    // The previous result is gone, so nothing waits and the journal turns idle.
    if (!platform::StatEntry(folder, previous, status)) {
        journal.state = EState::idle;
        return EWaiting::none;
    }
    // A file under that name that is not the recorded one is not the run's to touch.
    if (!S_ISREG(status.st_mode) || !journal.previous.SameContent(status))
        return EWaiting::inTheWay;
    // Stale: the dead run had committed, so its previous result is only removed, never put back.
    if (journal.state == EState::stale) {
        if (::unlinkat(folder, previous.c_str(), 0) != 0) {
            problem = "A previous result that could not be removed is in the way: " + held.PathOf(previous) + ": " +
                      Reason(errno);
            return EWaiting::inTheWay;
        }
        journal.state = EState::idle;
        return EWaiting::none;
    }
    struct stat result {};
    if (platform::StatEntry(folder, name, result) && result.st_dev == status.st_dev && result.st_ino == status.st_ino) {
        // Set aside up to its second name only: the result is still in place.
        ::unlinkat(folder, previous.c_str(), 0);
        journal.state = EState::idle;
        return EWaiting::none;
    }
    // The result was replaced or rewritten, so the recorded previous result is what should come
    // back.
    return EWaiting::waiting;
}

enum class EPutBack { missing, putBack, failed };

// The previous result back at the result's name: by a rename, or where this user may not
// replace names there (or it was set aside as a copy), by copying its bytes over the result
// (`result`: the result's open file, -1 to open it). `previousLeft`: put back as a copy, but the
// previous result could not be removed.
EPutBack PutBackPrevious(const platform::CFolder& folder, const std::string& name, const SResultJournal& journal,
                         int result, std::string& reason, bool& previousLeft)
{
    previousLeft = false;
    const int fd = folder.Descriptor();
    const std::string previous = name + kPreviousEnd;
    struct stat status {};
    // Only the very file the journal recorded is put back.
    if (!IsRegular(fd, previous, status) || !journal.previous.SameContent(status))
        return EPutBack::missing;
    if (!journal.copied) {
        // A rename puts it over whatever is at the name in one step.
        if (::renameat(fd, previous.c_str(), fd, name.c_str()) == 0) {
            std::string ignored;
            folder.Sync(ignored);
            return EPutBack::putBack;
        }
        // Only a permission refusal falls back to copying; any other error fails.
        if (errno != EPERM && errno != EACCES) {
            reason = Reason(errno);
            return EPutBack::failed;
        }
    }
    int source = platform::OpenEntry(fd, previous, O_RDONLY);
    // A dup, so that the Close below leaves the caller's descriptor open.
    int target = result >= 0 ? ::dup(result) : platform::OpenEntry(fd, name, O_RDWR);
    bool made = false;
    // With no open result and nothing at the name, the result is made afresh and takes the
    // previous result's attributes.
    if (target < 0 && result < 0 && errno == ENOENT) {
        target = platform::OpenEntry(fd, name, O_RDWR | O_CREAT | O_EXCL, 0600);
        made = target >= 0;
    }
    bool copied = source >= 0 && target >= 0 && (!made || platform::CopyFileAttributes(source, target)) &&
                  platform::CopyFileContents(source, target) && platform::SyncFile(target);
    // errno is saved before the closes, which may change it.
    const int cause = errno;
    Close(source);
    Close(target);
    if (!copied) {
        reason = Reason(cause);
        return EPutBack::failed;
    }
    // The copy still counts as put back; previousLeft lets the caller mark the journal stale.
    if (::unlinkat(fd, previous.c_str(), 0) != 0)
        previousLeft = true;
    std::string ignored;
    folder.Sync(ignored);
    return EPutBack::putBack;
}

} // namespace

// Built from the path as given, while ResultLockName follows the link first.
std::string PreviousResultName(const std::string& resultPath)
{
    return resultPath + kPreviousEnd;
}

std::string ResultLockName(const std::string& resultPath)
{
    return platform::LinkTarget(resultPath) + kLockEnd;
}

// Empty when Begin would find nothing in the way. It runs Begin's checks, then accepts an existing
// previous name only when a journal of ours that is not idle records that very file.
std::string ResultPlaceProblem(const std::string& resultPath)
{
    SPlace place;
    std::string problem;
    if (!CheckPlace(resultPath, place.folder, place.path, place.name, problem))
        return problem;
    // A file under the previous result's name that no run of ours set aside. Read without the
    // lock: the run looks again under it.
    const int folder = place.folder.Descriptor();
    const std::string previous = place.name + kPreviousEnd;
    struct stat status {};
    if (!platform::StatEntry(folder, previous, status))
        return {};
    std::string text;
    SResultJournal journal;
    const int fd = platform::OpenEntry(folder, place.name + kLockEnd, O_RDONLY);
    const bool ours = fd >= 0 && ReadResultJournal(fd, text) && ParseResultJournal(text, journal) == EJournalText::ours;
    if (fd >= 0)
        ::close(fd);
    if (ours && journal.state != SResultJournal::EState::idle && S_ISREG(status.st_mode) &&
        journal.previous.SameContent(status))
        return {};
    return "The previous result cannot be kept aside, " + place.folder.PathOf(previous) + " is in the way";
}

// A read lock that cannot be had means a run holds the lock file. Where locks are unsupported, the
// answer is busy only when a journal of ours names a process that is still running. An unplaceable
// path, a lock obtained, or a lock file that cannot be opened all count as not busy.
bool IsResultBusy(const std::string& resultPath)
{
    SPlace place;
    std::string ignored;
    if (resultPath.empty() || !OpenPlace(resultPath, place, ignored))
        return false;
    platform::CFileLock lock;
    switch (lock.Lock(place.folder.Descriptor(), place.name + kLockEnd, platform::CFileLock::EAccess::read)) {
    case platform::CFileLock::Result::Busy:
        return true;
    case platform::CFileLock::Result::Unsupported: {
        std::string text;
        SResultJournal journal;
        return ReadResultJournal(lock.Descriptor(), text) && ParseResultJournal(text, journal) == EJournalText::ours &&
               platform::IsRunningProcess(journal.owner);
    }
    case platform::CFileLock::Result::Locked:
    case platform::CFileLock::Result::Failed:
        break;
    }
    return false;
}

// A run still held at destruction is rolled back, so a kept previous result goes back.
CRunResult::~CRunResult()
{
    std::string ignored;
    if (m_held)
        RollBack(ignored);
}

// Returns to the unheld state. A held run is rolled back first, so its previous result is not
// lost.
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
    m_lockOurs = false;
    m_aside = false;
    m_createdResult = false;
}

bool CRunResult::WriteJournal()
{
    return WriteResultJournal(m_lock.Descriptor(), m_journal);
}

// Ends the journal once a run is over: a lock file this run made or wrote is removed, and one
// found empty is only emptied and released.
void CRunResult::EndJournal()
{
    if (!m_lockOurs) {
        // Found empty under its name: left as it was.
        Truncate(m_lock.Descriptor());
        m_lock.Release();
        return;
    }
    // Idle first: a lock file that cannot be removed (another user's, in a sticky folder) then
    // tells nothing.
    m_journal = SResultJournal();
    WriteJournal();
    m_lock.Remove();
}

// Takes the lock, settles what a dead run left and writes this run's journal. It returns ready
// only with the lock held and nothing in the way. On any failure nothing of this run stays, and a
// lock file it made is removed.
CRunResult::EBegin CRunResult::Begin(const std::string& resultPath, std::string& error,
                                     std::vector<std::string>& warnings)
{
    error.clear();
    warnings.clear();
    Reset();
    m_path = resultPath;

    // On success, CheckPlace puts the link-followed path in m_path; on failure, m_path goes back
    // to the given path for later messages.
    if (!CheckPlace(resultPath, m_folder, m_path, m_name, error)) {
        m_folder.Close();
        m_path = resultPath;
        return EBegin::failed;
    }
    const int folder = m_folder.Descriptor();
    const std::string lockName = m_name + kLockEnd;
    const std::string lockPath = m_folder.PathOf(lockName);
    // Busy means another run holds the lock. Unsupported lets the run go on with a warning, and
    // exclusion then rests only on the journal owner check below.
    switch (m_lock.Lock(folder, lockName, platform::CFileLock::EAccess::create)) {
    case platform::CFileLock::Result::Locked:
        break;
    case platform::CFileLock::Result::Busy:
        error = "The output file is being written by another run: " + resultPath;
        return EBegin::busy;
    case platform::CFileLock::Result::Failed:
        error = "The result's lock file cannot be opened: " + lockPath + ": " + Reason(m_lock.Error());
        return EBegin::failed;
    case platform::CFileLock::Result::Unsupported:
        warnings.push_back("Runs on this result are not excluded, its lock file cannot be locked: " + lockPath + ": " +
                           Reason(m_lock.Error()));
        break;
    }
    struct stat result {};
    // Only a lock file just made beside an existing result takes the result's group and read/write
    // bits, with the owner always able to read and write. Example: mode 0664 gives 0664, and 0444
    // gives 0644.
    if (m_lock.Created() && IsRegular(folder, m_name, result)) {
        // Whoever may write the result may take its lock.
        (void)::fchown(m_lock.Descriptor(), static_cast<uid_t>(-1), result.st_gid);
        (void)::fchmod(m_lock.Descriptor(), (result.st_mode & 0666) | 0600);
    }

    std::string text;
    SResultJournal found;
    const bool read = ReadResultJournal(m_lock.Descriptor(), text);
    // Text that cannot be read counts as torn, never as empty.
    const EJournalText kind = read ? ParseResultJournal(text, found) : EJournalText::torn;
    if (!read) {
        error = "The result's lock file cannot be read: " + lockPath + ": " + Reason(errno);
    } else if (kind == EJournalText::foreign) {
        error = "The result's lock file is in the way: " + lockPath;
    } else if (kind == EJournalText::ours && !m_lock.IsLocked() && !(found.owner.boot == platform::CurrentProcessMark().boot &&
                                                                     found.owner.pid == ::getpid()) &&
               platform::IsRunningProcess(found.owner)) {
        error = "The output file is being written by another run: " + resultPath;
        m_lock.Release();
        return EBegin::busy;
    }
    if (!error.empty()) {
        if (m_lock.Created())
            m_lock.Remove();
        m_lock.Release();
        return EBegin::failed;
    }
    // A lock file found empty and not made here is not this run's to remove later. One holding our
    // journal or torn text is overwritten and removed at the end.
    m_lockOurs = m_lock.Created() || kind != EJournalText::empty;
    // Empty or torn text is settled as an idle journal.
    if (kind != EJournalText::ours)
        found = SResultJournal();

    const std::string previousPath = m_folder.PathOf(m_name + kPreviousEnd);
    struct stat status {};
    // Settling runs first, so a stale previous result recorded by the dead run is gone before the
    // previous name is checked.
    switch (SettleDeadRun(m_folder, m_name, found, error)) {
    case EWaiting::none:
        // Nothing waits, so whatever is still under the previous name is not ours.
        if (platform::StatEntry(folder, m_name + kPreviousEnd, status))
            error = "The previous result cannot be kept aside, " + previousPath + " is in the way";
        break;
    case EWaiting::inTheWay:
        if (error.empty())
            error = "The previous result cannot be kept aside, " + previousPath + " is in the way";
        break;
    case EWaiting::waiting:
        // A waiting previous result must at least be readable to be put back later. This run then
        // takes over its record and starts out aside.
        if (::faccessat(folder, (m_name + kPreviousEnd).c_str(), R_OK, AT_EACCESS) != 0) {
            error = "The previous result left by an interrupted run cannot be put back: " + previousPath + ": " +
                    Reason(errno);
            break;
        }
        m_aside = true;
        m_journal.copied = found.copied;
        m_journal.previous = found.previous;
        warnings.push_back("A previous result left by an interrupted run is kept until this run completes: " +
                           previousPath);
        break;
    }
    if (error.empty()) {
        m_journal.state = m_aside ? SResultJournal::EState::aside : SResultJournal::EState::idle;
        m_journal.owner = platform::CurrentProcessMark();
        if (!WriteJournal())
            error = "The result's lock file cannot be written: " + lockPath + ": " + Reason(errno);
    }
    if (!error.empty()) {
        // Nothing of this run stays; a dead run's journal stays as settled.
        if (m_lock.Created())
            m_lock.Remove();
        else if (kind == EJournalText::ours)
            WriteResultJournal(m_lock.Descriptor(), found);
        m_lock.Release();
        m_aside = false;
        return EBegin::failed;
    }
    // Set last: only from here do Reset, RollBack and the destructor act on the run.
    m_held = true;
    return EBegin::ready;
}

// Opens, once, the descriptor the run writes to; later calls return true at once. If a previous
// result already waits, the name is reopened or remade. A missing result is created and its
// identity recorded. An empty result is rewritten in place. Any other result is set aside, by
// names or by a copy.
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
        // The previous result waits from an interrupted run: what is at the path is what that
        // run left, rewritten in place.
        if (exists) {
            int fd = platform::OpenEntry(folder, m_name, O_RDWR);
            if (fd >= 0 && !Truncate(fd))
                Close(fd);
            return opened(fd);
        }
        // Nothing at the name: it is made with mode 0600 and given the previous result's
        // attributes when that file opens.
        int fd = platform::OpenEntry(folder, m_name, O_RDWR | O_CREAT | O_EXCL, 0600);
        int source = fd >= 0 ? platform::OpenEntry(folder, m_name + kPreviousEnd, O_RDONLY) : -1;
        if (source >= 0)
            platform::CopyFileAttributes(source, fd);
        Close(source);
        return opened(fd);
    }
    if (!exists) {
        // A new result is created with 0666, reduced by the process umask.
        if (!opened(platform::OpenEntry(folder, m_name, O_RDWR | O_CREAT | O_EXCL, 0666)))
            return false;
        struct stat made {};
        if (::fstat(m_result, &made) == 0) {
            m_createdResult = true;
            // Recorded so that recovery after a death removes this result only while it is still
            // the same empty file.
            m_journal.created = SFileMark::Of(made);
            WriteJournal();
        }
        return true;
    }
    // An empty result holds nothing worth keeping, so it is rewritten in place.
    if (status.st_size == 0) {
        int fd = platform::OpenEntry(folder, m_name, O_RDWR);
        if (fd >= 0 && !Truncate(fd))
            Close(fd);
        return opened(fd);
    }
    int cause = 0;
    // Where names in the folder may be replaced, the result is set aside by names; an EPERM
    // refusal falls back to a copy; any other cause fails.
    if (platform::MayReplaceEntry(folder, status, cause))
        return SetAsideByNames(status, error);
    if (cause == EPERM)
        return SetAsideAsCopy(error);
    error = "The previous result " + m_path + " cannot be moved aside: " + Reason(cause);
    return false;
}

int CRunResult::CreateScratch(std::string& scratch)
{
    // The journal names the file before it is made, so that the next holder removes it if this
    // run dies.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = ScratchName(m_folder, m_name);
        m_journal.scratch = name;
        if (!WriteJournal())
            return -1;
        const int fd = platform::OpenEntry(m_folder.Descriptor(), name, O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0)
            scratch = name;
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Undoes a failed set-aside: removes the scratch, writes the journal back as idle and builds the
// error from `cause`. It always returns false, so callers can return its result.
bool CRunResult::AbandonSetAside(int cause, const std::string& scratch, const std::string& what, std::string& error)
{
    if (!scratch.empty())
        ::unlinkat(m_folder.Descriptor(), scratch.c_str(), 0);
    m_journal.state = SResultJournal::EState::idle;
    m_journal.scratch.clear();
    WriteJournal();
    error = "The previous result " + m_path + " cannot be " + what + " aside: " + Reason(cause);
    return false;
}

// ReplaceKeepingAside leaves the old result's bytes under the previous name and the fresh scratch
// at the result's name. The run then writes through the scratch's open descriptor, as HasResult
// expects.
bool CRunResult::SetAsideByNames(const struct stat& status, std::string& error)
{
    const int folder = m_folder.Descriptor();
    int source = platform::OpenEntry(folder, m_name, O_RDONLY);
    struct stat marked = status;
    // The mark comes from the opened file when it opens, and from the status passed in otherwise.
    if (source >= 0)
        ::fstat(source, &marked);
    // The journal tells the previous result before it moves.
    m_journal.state = SResultJournal::EState::aside;
    m_journal.copied = false;
    m_journal.previous = SFileMark::Of(marked);
    std::string scratch;
    int fd = CreateScratch(scratch);
    // Saved before the attribute copy and close, which can change errno.
    const int cause = errno;
    if (fd >= 0 && source >= 0)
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
    // The folder is synced so the swap is on disk before the journal drops the scratch name.
    m_folder.Sync(ignored);
    m_journal.scratch.clear();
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
    // whole on disk.
    m_journal.state = SResultJournal::EState::idle;
    std::string scratch;
    int fd = CreateScratch(scratch);
    struct stat copied {};
    bool made = fd >= 0 && platform::CopyFileAttributes(source, fd) && platform::CopyFileContents(source, fd) &&
                platform::SyncFile(fd) && ::fstat(fd, &copied) == 0;
    if (made) {
        m_journal.state = SResultJournal::EState::aside;
        m_journal.copied = true;
        m_journal.previous = SFileMark::Of(copied);
        // The journal records the copy as aside before the rename. A death between the two lets
        // SettleDeadRun give the scratch the previous name.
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
    WriteJournal();
    // The result itself is rewritten only once its copy is on disk under its name.
    fd = platform::OpenEntry(folder, m_name, O_RDWR);
    if (fd < 0 || !Truncate(fd)) {
        const int failure = errno;
        Close(fd);
        ::unlinkat(folder, previous.c_str(), 0);
        AbandonSetAside(failure, {}, "copied", error);
        // Replaces the message AbandonSetAside built with one naming the open failure.
        error = "The result file cannot be opened: " + m_path + ": " + Reason(failure);
        return false;
    }
    m_result = fd;
    m_aside = true;
    return true;
}

// True only while the open result still has a link, holds bytes, and is the file now at the
// result's name.
bool CRunResult::HasResult() const
{
    struct stat opened {};
    return m_result >= 0 && ::fstat(m_result, &opened) == 0 && opened.st_nlink > 0 && opened.st_size > 0 &&
           platform::IsEntry(m_result, m_folder.Descriptor(), m_name);
}

// Makes the result final: syncs it, marks the journal stale before removing the previous result,
// then ends the journal. A run that is not held returns true without doing anything.
bool CRunResult::Commit(std::string& error, std::string& warning)
{
    error.clear();
    warning.clear();
    if (!m_held)
        return true;
    // Synced first, so the new result is on disk before the previous one is dropped.
    if (m_result >= 0 && !platform::SyncFile(m_result)) {
        error = "The result file could not be written to disk: " + m_path + ": " + Reason(errno);
        return false;
    }
    const int folder = m_folder.Descriptor();
    bool stale = false;
    if (m_aside) {
        const std::string previous = m_name + kPreviousEnd;
        struct stat status {};
        if (IsRegular(folder, previous, status) && m_journal.previous.SameContent(status)) {
            // The run is complete once its journal says so: from then on, whatever happens, the
            // previous result is never put back over this one.
            m_journal.state = SResultJournal::EState::stale;
            m_journal.owner = {};
            // If the journal cannot be written, emptying the lock file also keeps the previous
            // result from being put back. Only when both fail does Commit fail and stay aside.
            if (!WriteJournal() && !Truncate(m_lock.Descriptor())) {
                error = "The result's lock file cannot be written: " + m_folder.PathOf(m_name + kLockEnd) + ": " +
                        Reason(errno);
                m_journal.state = SResultJournal::EState::aside;
                return false;
            }
            if (::unlinkat(folder, previous.c_str(), 0) != 0) {
                warning = "The previous result could not be removed: " + m_folder.PathOf(previous) + ": " + Reason(errno);
                // The stale journal must stay to tell the next holder to remove the previous
                // result, so the lock is released rather than ended.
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
    if (stale)
        m_lock.Release();
    else
        EndJournal();
    return true;
}

// Undoes a held run. It puts a kept previous result back, or removes an empty result this run
// created. The return value tells what was done, and `note` names the path or the failure.
CRunResult::ERollBack CRunResult::RollBack(std::string& note)
{
    note.clear();
    if (!m_held)
        return ERollBack::nothing;
    ERollBack result = ERollBack::nothing;
    if (m_aside) {
        std::string reason;
        bool previousLeft = false;
        switch (PutBackPrevious(m_folder, m_name, m_journal, m_result, reason, previousLeft)) {
        // Nothing recorded is left to put back, so the journal turns idle.
        case EPutBack::missing:
            m_journal.state = SResultJournal::EState::idle;
            break;
        case EPutBack::putBack:
            note = m_path;
            result = ERollBack::putBack;
            // Copied back, but still there: never to be put back again.
            m_journal.state = previousLeft ? SResultJournal::EState::stale : SResultJournal::EState::idle;
            break;
        case EPutBack::failed:
            note = m_folder.PathOf(m_name + kPreviousEnd) + ": " + reason;
            // The journal stays aside, so a later holder can try again.
            result = ERollBack::keptAside;
            break;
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
    if (m_journal.state != SResultJournal::EState::idle) {
        // Left for whoever holds the lock next; no run goes on with it.
        m_journal.owner = {};
        WriteJournal();
        m_lock.Release();
    } else {
        EndJournal();
    }
    return result;
}

// Removes the "_FW" and "_BW" files beside the result, such as "result_FW.velout" for
// "result.velout", regular files only. Does nothing when no folder is held.
void CRunResult::RemoveIntermediateFiles()
{
    if (!m_folder.IsOpen())
        return;
    for (const char* suffix : {"_FW", "_BW"})
        RemoveRegular(m_folder.Descriptor(), IntermediateFileName(m_name, suffix));
}

// Settles what a dead run left, under a write lock. It returns busy while a run holds the lock,
// and nothing when no journal of ours is found. `deadRun` also removes the intermediate files.
ERecoverResult RecoverResult(const std::string& resultPath, bool deadRun, std::string& note)
{
    note.clear();
    SPlace place;
    std::string ignored;
    if (resultPath.empty() || !OpenPlace(resultPath, place, ignored))
        return ERecoverResult::nothing;
    const int folder = place.folder.Descriptor();
    platform::CFileLock lock;
    switch (lock.Lock(folder, place.name + kLockEnd, platform::CFileLock::EAccess::write)) {
    case platform::CFileLock::Result::Failed:
        return ERecoverResult::nothing; // no run left anything
    case platform::CFileLock::Result::Busy:
        return ERecoverResult::busy;
    case platform::CFileLock::Result::Locked:
    case platform::CFileLock::Result::Unsupported:
        break;
    }
    std::string text;
    SResultJournal journal;
    if (!ReadResultJournal(lock.Descriptor(), text) || ParseResultJournal(text, journal) != EJournalText::ours)
        return ERecoverResult::nothing;
    // Without a real lock, a live owner in the journal means a run is still going on.
    if (!lock.IsLocked() && platform::IsRunningProcess(journal.owner))
        return ERecoverResult::busy;

    // Everything below is what a run that died left, seen under its lock.
    if (deadRun)
        for (const char* suffix : {"_FW", "_BW"})
            RemoveRegular(folder, IntermediateFileName(place.name, suffix));
    std::string problem;
    const EWaiting waiting = SettleDeadRun(place.folder, place.name, journal, problem);
    ERecoverResult result = ERecoverResult::nothing;
    // Something in the way keeps the journal, so the next holder sees it again.
    bool keepJournal = waiting == EWaiting::inTheWay;
    if (waiting == EWaiting::waiting) {
        std::string reason;
        bool previousLeft = false;
        switch (PutBackPrevious(place.folder, place.name, journal, -1, reason, previousLeft)) {
        case EPutBack::missing:
            journal.state = SResultJournal::EState::idle;
            break;
        case EPutBack::putBack:
            result = ERecoverResult::putBack;
            note = place.path;
            journal.state = previousLeft ? SResultJournal::EState::stale : SResultJournal::EState::idle;
            // Copied back but still present: the journal stays stale, so the file is later removed
            // and never put back.
            keepJournal = previousLeft;
            break;
        case EPutBack::failed:
            result = ERecoverResult::failed;
            note = place.folder.PathOf(place.name + kPreviousEnd) + ": " + reason;
            keepJournal = true;
            break;
        }
    }
    // An empty result that the dead run made where there was none.
    struct stat status {};
    // Not after a put-back, which has just placed the previous result at the name.
    if (result != ERecoverResult::putBack && journal.created.IsKnown() &&
        platform::StatEntry(folder, place.name, status) && journal.created.SameFile(status) && status.st_size == 0)
        ::unlinkat(folder, place.name.c_str(), 0);
    journal.created = SFileMark();
    journal.owner = {};
    // A kept journal is written without owner or creation mark, and the lock file stays. Otherwise
    // the journal is emptied before the lock file is removed, so a lock file that cannot be
    // removed tells nothing.
    if (keepJournal) {
        WriteResultJournal(lock.Descriptor(), journal);
        lock.Release();
    } else {
        WriteResultJournal(lock.Descriptor(), SResultJournal());
        lock.Remove();
    }
    return result;
}

} // namespace Metier_Velmar
