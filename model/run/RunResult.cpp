/*
 * Drives one run's result file. Begin checks the result's place, writes the run's record into a
 * new lock file, and notes what stood at the result's name and the intermediate names. OpenResult
 * and CreateIntermediateFile then make each file under a fresh name beside the result, recording
 * the name in the lock file before the file is created. Commit syncs what was made, records the
 * commit, and renames the result and any kept forward and backward files to their names, or keeps
 * them under new names when they cannot go there. Abandon, which the destructor and the end of
 * Commit also run, removes the made files still under their names and then the lock file; the free
 * functions look at or settle the lock file of a run this process does not hold.
 */
#include "model/run/RunResult.h"

#include "model/files/PathUtils.h"
#include "model/run/ResultNames.h"
#include "platform/FolderEntry.h"
#include "platform/UserName.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Metier_Velmar {

namespace {

// The new result takes the permissions of the file at the path (its owner and group as far as
// this user may), read without opening it where it cannot be read, while it is `previous`.
void TakeAttributes(int folder, const std::string& name, const platform::SPathStatus& previous, int to)
{
    // If the file cannot be opened for reading, an O_PATH descriptor still gives its status; with
    // O_NOFOLLOW, a symbolic link at the path is opened as the link itself.
    int from = platform::OpenEntry(folder, name, O_RDONLY);
    if (from < 0)
        from = ::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    platform::SPathStatus status;
    // Attributes are copied only from a regular file that is still the one the run began over; a
    // file that took the path meanwhile gives nothing.
    if (from >= 0 && platform::QueryOpenStatus(from, status) && status.IsRegular() && status.IsSameFile(previous))
        platform::CopyFileAttributes(from, to);
    if (from >= 0)
        ::close(from);
}

// What is at the result's path now, as a record tells it.
SRunRecord::SPrevious ResultAt(const SResultPlace& place)
{
    SRunRecord::SPrevious at;
    // Always known. A failed look counts as no file, with size and time zero, which is exactly
    // what a record's "previous none" parses to, so the two compare equal.
    at.known = true;
    platform::SPathStatus status;
    if (platform::QueryEntryStatus(place.folder.Descriptor(), place.name, status)) {
        at.exists = true;
        at.size = status.size;
        at.modifiedNanoseconds = status.modifiedNanoseconds;
    }
    return at;
}

std::string JoinLeft(const std::vector<std::string>& left)
{
    // Joins the files that were left, for a note: {"a", "b"} gives "a; b", and no files give an
    // empty note.
    std::string text;
    for (const std::string& file : left)
        text += (text.empty() ? "" : "; ") + file;
    return text;
}

} // namespace

std::string ResultPlaceProblem(const std::string& resultPath)
{
    SResultPlace place;
    std::string problem;
    // Empty when the place passes its checks and the lock file is missing or belongs to a dead
    // run; any other lock file state is told with its problem sentence.
    if (!CheckResultPlace(resultPath, EIntermediateFiles::none, place, problem))
        return problem;
    CResultLockFile lock;
    switch (lock.Look(place.folder, place.name)) {
    case ELockFile::none:
    case ELockFile::dead:
        return {};
    default:
        return lock.Problem(place.folder, resultPath);
    }
}

std::string ResultBeingWritten(const std::string& resultPath)
{
    SResultPlace place;
    std::string ignored;
    if (resultPath.empty() || !OpenResultPlace(resultPath, place, ignored))
        return {};
    CResultLockFile lock;
    // Only a live run's file is told. The last result-role name in its record is taken, because
    // each retry in Make records a fresh name and only the last was created. That name must be one
    // of this result's own names, and a regular file must stand there.
    if (lock.Look(place.folder, place.name) != ELockFile::busy)
        return {};
    const std::vector<SRunRecord::SFile>& files = lock.Found().files;
    const auto last = std::find_if(files.rbegin(), files.rend(), [](const SRunRecord::SFile& file) {
        return file.role == kResultRole;
    });
    platform::SPathStatus status;
    if (last == files.rend() || !IsOwnFileName(place.folder, place.name, last->name) ||
        !platform::QueryEntryStatus(place.folder.Descriptor(), last->name, status) || !status.IsRegular())
        return {};
    return place.folder.PathOf(last->name);
}

CRunResult::~CRunResult() { Abandon(); }

CRunResult::EBegin CRunResult::Begin(const std::string& resultPath, EIntermediateFiles intermediate,
                                     std::string& error, std::vector<std::string>& warnings)
{
    error.clear();
    warnings.clear();
    // Abandon runs first, so a second Begin drops what an earlier one made and releases its lock
    // file.
    Abandon();
    m_intermediate = intermediate;
    if (!CheckResultPlace(resultPath, intermediate, m_place, error)) {
        // The folder is closed but the path is kept, so later messages can still name the result.
        m_place.folder.Close();
        m_place.path = resultPath;
        return EBegin::failed;
    }
    // The record tells the process mark, the effective user and its name, the file the run began
    // over, and the folder's device. ResultSince later compares that previous entry with the path.
    SRunRecord mine;
    mine.owner = platform::CurrentProcessMark();
    mine.user = ::geteuid();
    mine.userName = platform::UserName(::geteuid());
    mine.previous = ResultAt(m_place);
    platform::SPathStatus folder;
    if (platform::QueryOpenStatus(m_place.folder.Descriptor(), folder))
        mine.device = folder.identity.device;
    switch (m_lock.Make(m_place.folder, m_place.name, mine)) {
    case ELockFile::made:
        break;
    // Busy and settling both mean another process holds the lock file; any answer other than made
    // is a failure.
    case ELockFile::busy:
    case ELockFile::settling:
        error = m_lock.Problem(m_place.folder, resultPath);
        return EBegin::busy;
    default:
        error = m_lock.Problem(m_place.folder, resultPath);
        return EBegin::failed;
    }
    // What stood at the result's name and the two intermediate names at the start. OpenResult
    // takes attributes only from that result, and ArrivedProblem is given these statuses.
    m_began.clear();
    for (const char* role : {kResultRole, "_FW", "_BW"})
        platform::QueryEntryStatus(m_place.folder.Descriptor(), FinalName(m_place.name, role), m_began[role]);
    // The run goes on without the lock; the user is only warned.
    if (m_lock.Unlocked())
        warnings.push_back("Runs on this result are not excluded, its lock file cannot be locked: " + m_lock.Path() +
                           ": " + Reason(m_lock.Error()));
    for (const std::string& left : m_lock.Left())
        warnings.push_back("A file an interrupted run named beside the result is not its own, it is left: " + left +
                           m_lock.NamedBy());
    for (const std::string& unfinished : m_lock.Unfinished())
        warnings.push_back(unfinished);
    // The run is held only from here. A failed Begin therefore leaves m_held false, and Abandon
    // does not remove a lock file through it.
    m_held = true;
    return EBegin::ready;
}

int CRunResult::Make(const std::string& role, mode_t mode, std::string& error)
{
    const std::string final = FinalName(m_place.name, role);
    // Each try records a new name in the lock file before creating the file with O_EXCL, so
    // nothing that exists is opened. A name taken meanwhile (EEXIST) is retried under another, up
    // to 100 times, and its entry stays in the record.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = OwnFileName(m_place.folder, final);
        if (!m_lock.Add({role, name})) {
            error = "The result's lock file cannot be written: " + m_lock.Path() + ": " + Reason(errno);
            return -1;
        }
        const int fd = platform::OpenEntry(m_place.folder.Descriptor(), name, O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            error = m_place.folder.PathOf(final) + ": " + Reason(errno);
            return -1;
        }
        // m_made owns the descriptor; callers get it or a duplicate of it.
        m_made.push_back({role, name, fd});
        return fd;
    }
    error = m_place.folder.PathOf(final) + ": " + Reason(EEXIST);
    return -1;
}

std::size_t CRunResult::Index(const std::string& role) const
{
    // The position of the first made file with that role, or m_made.size() when none is made.
    return static_cast<std::size_t>(
        std::find_if(m_made.begin(), m_made.end(), [&role](const SMade& made) { return made.role == role; }) -
        m_made.begin());
}

bool CRunResult::OpenResult(std::string& error)
{
    error.clear();
    // Made once: a second call keeps the file already made.
    if (Index(kResultRole) < m_made.size())
        return true;
    if (!m_held) {
        error = "The result file is not held by this run: " + m_place.path;
        return false;
    }
    const int folder = m_place.folder.Descriptor();
    // The previous result the run began over, still at the path: not what came there meanwhile.
    const platform::SPathStatus& began = m_began[kResultRole];
    platform::SPathStatus status;
    // The previous result counts only while the path still holds the same regular file that was
    // seen at Begin.
    const bool previous = platform::QueryEntryStatus(folder, m_place.name, status) && status.IsRegular() &&
                          status.IsSameFile(began);
    std::string reason;
    // Over a previous result, the file starts at 0600 and then takes that result's attributes;
    // with none, it gets 0666 like any new file.
    const int fd = Make(kResultRole, previous ? 0600 : 0666, reason);
    if (fd < 0) {
        error = "The result file cannot be made: " + reason;
        return false;
    }
    if (previous)
        TakeAttributes(folder, m_place.name, began, fd);
    return true;
}

int CRunResult::ResultFile() const
{
    const std::size_t index = Index(kResultRole);
    // -1 until OpenResult has made the result file; the descriptor stays owned by the run.
    return index < m_made.size() ? m_made[index].fd : -1;
}

int CRunResult::CreateIntermediateFile(const std::string& suffix, std::string& error)
{
    if (!m_held) {
        error = "The result file is not held by this run: " + m_place.path;
        return -1;
    }
    std::string reason;
    const int fd = Make(suffix, 0666, reason);
    if (fd < 0)
        error = "The intermediate file cannot be made: " + reason;
    // The caller gets a close-on-exec duplicate and must close it; the original stays in m_made
    // for Commit and Abandon.
    return fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

int CRunResult::OpenIntermediateFile(const std::string& suffix, std::string& error) const
{
    const std::size_t index = Index(suffix);
    const bool made = index < m_made.size();
    // A fresh duplicate of a file made earlier. A suffix that was never made gives -1 and "not
    // made by this run".
    const int fd = made ? ::fcntl(m_made[index].fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (fd < 0)
        error = m_place.folder.PathOf(FinalName(m_place.name, suffix)) + ": " +
                (made ? Reason(errno) : "not made by this run");
    return fd;
}

bool CRunResult::Drop(SMade& made)
{
    const int folder = m_place.folder.Descriptor();
    // Unlinks only while the descriptor's file is still the entry under its name, so a file that
    // took the name meanwhile is left alone. The descriptor is closed either way; true means a
    // name was removed, which makes Abandon sync the folder.
    const bool removed = made.fd >= 0 && platform::IsEntry(made.fd, folder, made.name) &&
                         ::unlinkat(folder, made.name.c_str(), 0) == 0;
    if (made.fd >= 0)
        ::close(made.fd);
    made.fd = -1;
    return removed;
}

bool CRunResult::HasResult() const
{
    const std::size_t index = Index(kResultRole);
    platform::SPathStatus opened;
    // Counts only a result that was made, is still linked, is not empty and is still under its own
    // name.
    return index < m_made.size() && platform::QueryOpenStatus(m_made[index].fd, opened) && opened.links > 0 &&
           opened.size > 0 && platform::IsEntry(m_made[index].fd, m_place.folder.Descriptor(), m_made[index].name);
}

std::string CRunResult::NoResultReason() const
{
    // Removed with the lock file: its file may not even be looked at any more (through a FUSE mount).
    if (const std::string removed = RemovedMeanwhile(); !removed.empty())
        return removed;
    const std::size_t index = Index(kResultRole);
    platform::SPathStatus opened;
    // An unmade result, an unreadable status, or a result still linked under its name means
    // nothing was written. Otherwise the file lost its links or its name, and is told as removed
    // or replaced.
    if (index == m_made.size() || !platform::QueryOpenStatus(m_made[index].fd, opened) ||
        (opened.links > 0 && platform::IsEntry(m_made[index].fd, m_place.folder.Descriptor(), m_made[index].name)))
        return "The simulation ended without writing its result file " + m_place.path;
    return "The new result being written beside " + m_place.path + " was removed or replaced meanwhile";
}

std::string CRunResult::RemovedMeanwhile() const
{
    // Empty when this run holds nothing, or when its lock file still stands at its name.
    if (!m_held || m_lock.IsAtItsName(m_place.folder))
        return {};
    return "The files this run wrote beside the result were removed meanwhile, with its lock file, by another run "
           "that took it for an interrupted one or by hand: nothing of it is put in place: " +
           m_place.path;
}

std::vector<std::size_t> CRunResult::KeptFiles() const
{
    std::vector<std::size_t> kept;
    // Indexes into m_made of the forward and backward files still under their names, in that
    // order, and only when intermediate files are kept. The indexes hold only until m_made
    // changes.
    if (m_intermediate != EIntermediateFiles::kept)
        return kept;
    for (const char* suffix : {"_FW", "_BW"})
        if (const std::size_t index = Index(suffix);
            index < m_made.size() &&
            platform::IsEntry(m_made[index].fd, m_place.folder.Descriptor(), m_made[index].name))
            kept.push_back(index);
    return kept;
}

bool CRunResult::PutInPlace(const std::string& role, std::string& problem)
{
    const int folder = m_place.folder.Descriptor();
    const std::size_t index = Index(role);
    const std::string final = FinalName(m_place.name, role);
    // renameat replaces whatever holds the final name. The entry then leaves m_made, so Abandon no
    // longer removes the placed file. The role must name a made file.
    if (::renameat(folder, m_made[index].name.c_str(), folder, final.c_str()) != 0) {
        problem = m_place.folder.PathOf(final) + ": " + Reason(errno);
        return false;
    }
    ::close(m_made[index].fd);
    m_made.erase(m_made.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

std::vector<std::string> CRunResult::KeepAside(const std::vector<std::string>& roles)
{
    const int folder = m_place.folder.Descriptor();
    std::vector<SRunRecord::SFile> aside;
    for (const std::string& role : roles)
        aside.push_back({role, NewFileName(m_place.folder, FinalName(m_place.name, role))});
    // Named in the lock file before any leaves its name: what a run that dies meanwhile kept aside
    // is never taken for what took the path, and is named by the next run or opening.
    const bool recorded =
        std::none_of(aside.begin(), aside.end(), [](const SRunRecord::SFile& file) { return file.name.empty(); }) &&
        m_lock.AddAside(aside);
    std::vector<std::string> kept;
    for (const SRunRecord::SFile& file : aside) {
        const std::size_t index = Index(file.role);
        // Copied by value, because the erase below would leave a reference to the element
        // dangling.
        const SMade made = m_made[index];
        // Leaves m_made first, so Abandon neither removes it nor closes it a second time.
        m_made.erase(m_made.begin() + static_cast<std::ptrdiff_t>(index));
        // Whole, it is kept where nothing removes it: under a new name, else where it is.
        kept.push_back(recorded && platform::RenameToNewName(folder, made.name, file.name)
                           ? file.name
                           : KeepBeside(m_place.folder, made.name, FinalName(m_place.name, file.role)));
        ::close(made.fd);
    }
    return kept;
}

std::string CRunResult::ArrivedProblem(const std::string& role) const
{
    const auto began = m_began.find(role);
    // Passes the status seen at Begin for that name; the problem is empty unless
    // AnotherUsersFileAt tells of a file.
    const std::string file = AnotherUsersFileAt(m_place.folder, FinalName(m_place.name, role),
                                                began != m_began.end() ? &began->second : nullptr);
    return file.empty() ? file
                        : "Another user's file came to " +
                              std::string(role == kResultRole ? "the result's path" : "the intermediate file's name") +
                              " during the run: " + file;
}

bool CRunResult::Commit(std::string& error, std::vector<std::string>& warnings)
{
    error.clear();
    warnings.clear();
    if (!m_held) {
        error = "The result file is not held by this run: " + m_place.path;
        return false;
    }
    // The result and kept files are synced before anything is renamed, and the folder is synced so
    // their names are on disk before the commit line. The commit line is written before the result
    // takes the path.
    const int folder = m_place.folder.Descriptor();
    const std::size_t result = Index(kResultRole);
    const std::vector<std::size_t> kept = KeptFiles();
    platform::SPathStatus made;
    if (result == m_made.size())
        error = "The simulation ended without writing its result file " + m_place.path;
    else if (!platform::SyncFile(m_made[result].fd) || !platform::QueryOpenStatus(m_made[result].fd, made))
        error = "The result file could not be written to disk: " + m_place.path + ": " + Reason(errno);
    else if (!platform::IsEntry(m_made[result].fd, folder, m_made[result].name))
        error = NoResultReason();
    for (std::size_t i = 0; i < kept.size() && error.empty(); ++i)
        if (!platform::SyncFile(m_made[kept[i]].fd))
            error = "The intermediate file could not be written to disk: " +
                    m_place.folder.PathOf(FinalName(m_place.name, m_made[kept[i]].role)) + ": " + Reason(errno);
    // Any failure before the commit line abandons the run, removing its files and its lock file,
    // and leaves the path untouched.
    if (!error.empty()) {
        Abandon();
        return false;
    }
    // A problem with the result's name, or another user's file at the path, means nothing is
    // renamed over it and no commit line is written.
    std::string problem = ResultNameProblem(m_place, m_place.path);
    if (problem.empty())
        problem = ArrivedProblem(kResultRole);
    // The lock file tells that the result takes the path, its files their names, before they do:
    // a run that dies meanwhile is finished by the next.
    SRunRecord::SCommit commit{true, made.size, made.identity.inode, {}};
    for (const std::size_t index : kept)
        commit.kept.push_back(m_made[index].role);
    std::string ignored;
    if (problem.empty()) {
        std::string why;
        if (!m_place.folder.Sync(why))
            error = "The result's folder could not be written to disk: " + m_place.folder.Path() + ": " + why;
        else if (!m_lock.AddCommit(commit))
            error = "The result's lock file cannot be written: " + m_lock.Path() + ": " + Reason(errno);
        if (!error.empty()) {
            Abandon();
            return false;
        }
    }
    if (!problem.empty() || !PutInPlace(kResultRole, problem)) {
        // Kept whole beside it, its kept files too.
        std::vector<std::string> roles = {kResultRole};
        roles.insert(roles.end(), commit.kept.begin(), commit.kept.end());
        // names[0] is where the result is kept, and the rest follow the roles: with both files
        // kept, "_FW" comes before "_BW".
        const std::vector<std::string> names = KeepAside(roles);
        error = "The new result cannot be put in place (" + problem + "). It is kept whole as " +
                m_place.folder.PathOf(names[0]) + ": move it to " + m_place.path + " by hand";
        for (std::size_t i = 1; i < roles.size(); ++i)
            error += std::string("; its ") + (roles[i] == "_FW" ? "forward" : "backward") + " file is kept as " +
                     m_place.folder.PathOf(names[i]) + ": move it to " +
                     m_place.folder.PathOf(FinalName(m_place.name, roles[i])) + " by hand";
        Abandon();
        return false;
    }
    // Sync errors are ignored from here on, because the result has already taken the path.
    m_place.folder.Sync(ignored);
    // The forward and backward files an earlier run kept stay until the new result is in place;
    // theirs take their names before the lock file that names them goes.
    if (m_intermediate == EIntermediateFiles::kept) {
        for (const char* suffix : {"_FW", "_BW"}) {
            const std::size_t index = Index(suffix);
            const std::string final = m_place.folder.PathOf(FinalName(m_place.name, suffix));
            if (index == m_made.size())
                continue;
            // A kept file that is no longer under its name only gives a warning; the other file is
            // still put in place.
            if (!platform::IsEntry(m_made[index].fd, folder, m_made[index].name)) {
                warnings.push_back("The intermediate file " + final +
                                   " is not kept: what the run wrote for it beside the result was removed meanwhile");
                continue;
            }
            std::string reason = KeptNameProblem(m_place.folder, FinalName(m_place.name, suffix));
            if (reason.empty())
                reason = ArrivedProblem(suffix);
            // A problem with an intermediate file's name keeps that file aside with a warning; it
            // does not fail the commit.
            if (reason.empty() && PutInPlace(suffix, reason))
                continue;
            warnings.push_back("The intermediate file cannot be put in place (" + reason + "). It is kept whole as " +
                               m_place.folder.PathOf(KeepAside({suffix})[0]) + ": move it to " + final + " by hand");
        }
        m_place.folder.Sync(ignored);
    }
    // The placed files have already left m_made, so Abandon removes only leftovers and the lock
    // file.
    Abandon();
    return true;
}

void CRunResult::Abandon()
{
    // Removes each made file still under its name, syncs the folder only when a name went, and
    // then removes the lock file if this run holds it. A second call finds nothing to do.
    bool changed = false;
    for (SMade& made : m_made)
        changed = Drop(made) || changed;
    m_made.clear();
    std::string ignored;
    if (changed)
        m_place.folder.Sync(ignored);
    if (m_held)
        m_lock.Remove(m_place.folder);
    m_held = false;
}

namespace {

EResultSince ResultSince(const SResultPlace& place, const CResultLockFile& lock)
{
    const SRunRecord& record = lock.Found();
    // Placed means the dead run put something at the path.
    if (lock.Placed())
        return EResultSince::changed;
    // A run that died before its record made nothing.
    if (!record.owner.IsKnown() && record.files.empty())
        return EResultSince::unchanged;
    if (!record.previous.known)
        return EResultSince::unknown;
    // Compares known, existence, size and modification time: a record of "previous 4096 <t>"
    // against a path that is now missing gives changed.
    return ResultAt(place) == record.previous ? EResultSince::unchanged : EResultSince::changed;
}

} // namespace

ESettleDeadRun SettleDeadRun(const std::string& resultPath, std::string& note, EResultSince* since,
                             std::vector<std::string>* warnings)
{
    note.clear();
    if (since != nullptr)
        *since = EResultSince::unknown;
    if (warnings != nullptr)
        warnings->clear();
    SResultPlace place;
    std::string problem;
    bool refusedLink = false;
    // An empty path, or a place that cannot be opened, settles nothing; only a refused link is
    // told, as unsettled.
    if (resultPath.empty())
        return ESettleDeadRun::nothing;
    if (!OpenResultPlace(resultPath, place, problem, &refusedLink)) {
        if (!refusedLink)
            return ESettleDeadRun::nothing;
        note = problem;
        return ESettleDeadRun::unsettled;
    }
    CResultLockFile lock;
    switch (lock.Settle(place.folder, place.name)) {
    case ELockFile::none:
        return ESettleDeadRun::nothing;
    case ELockFile::settled:
        // The note lists the files left beside the result, followed by who named them; it is empty
        // when none were left.
        note = JoinLeft(lock.Left());
        if (!note.empty())
            note += lock.NamedBy();
        if (since != nullptr)
            *since = ResultSince(place, lock);
        if (warnings != nullptr)
            *warnings = lock.Unfinished();
        return ESettleDeadRun::settled;
    case ELockFile::busy:
    case ELockFile::settling: // another process of the user's settles it
        return ESettleDeadRun::busy;
    case ELockFile::foreign:
        // A file of the user's under that name is the user's; anything else is told.
        if (lock.IsTheUsersOwnFile())
            return ESettleDeadRun::nothing;
        break;
    default:
        break;
    }
    // Every other answer, and a foreign file that is not the user's own, is told with the lock
    // file's problem sentence.
    note = lock.Problem(place.folder, resultPath);
    return ESettleDeadRun::unsettled;
}

} // namespace Metier_Velmar
