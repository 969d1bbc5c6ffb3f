#pragma once

#include "model/run/RunRecord.h"
#include "platform/FileIdentity.h"
#include "platform/FileLock.h"
#include "platform/Folder.h"

#include <string>
#include <vector>

namespace Metier_Velmar {

// What the lock file beside a result is, once looked at.
enum class ELockFile {
    none,     // no lock file
    made,     // made by this run, holding its record
    settled,  // a run of this user's that died left it: what that run made is gone, and so is it
    dead,     // the same, only looked at: the next run or opening settles it
    busy,     // a live run holds it
    settling, // a dead run's, held by another process of this user's that settles it
    unseen,   // this user's run on another machine or in a process space this one cannot see, on a file
              // system that locks nothing, or (on this machine) through another mount of the folder, whose
              // locks are not seen here: whether it still goes cannot be told
    foreign,  // no record: a file of the user's under its name, or anything else there
    earlier,  // a journal of the version before, left by a run that did not end
    damaged,  // begins as a record but cannot be read
    others,   // a record this user may not act on: another user's run that no lock or process shows
              // alive and whose process is not hidden from this user (or whose process has ended here,
              // whoever holds its lock), or this user's in a lock
              // file others may write in a folder that protects its entries
    held,     // a dead run's of this user's whose lock another user's process holds, which cannot be
              // replaced here: Error() says why
    failed,   // it cannot be opened, made, written or read: Error() says why
};

// The lock file of the result `name` in `folder`: "<name>.lock". It keeps one run at a time on
// the result and names the files the run makes, so that what a run that died made goes with its
// user's next run or opening, and only that.
//
// A record is a live run's while its lock is held, or while the process it names runs on this
// machine as the record's user and may have the lock file open, as a run has until its lock file
// goes (a lock taken through one FUSE mount is not seen through another); another user's, while a
// process this user may not look at (/proc mounted with hidepid) has its number. A free lock does
// not tell a run that cannot be seen (another process space's) ended where its record shows it saw
// the lock file on another device than this process does (through another mount of the folder). It is followed (what
// it names removed, or put in place when the run had completed) only for its own user, and only
// where following it gives nobody a power they lack: where the files show who owns each (a file
// system that keeps owners, or one whose entries show owners that differ), the lock file must be
// that user's (another user's lock file is that user's, whatever its record says) and no one else
// may write it, or the folder lets others remove or replace any entry anyway; where every entry
// shows one owner (a FAT, exFAT or SMB drive showing the mount's owner and mode), the user must be
// one who may remove the lock file. Of what the record names, only a regular file with no other
// name, of the lock file's owner and under a name of the run's own form, is removed or renamed;
// anything else stays and is told. A record of another machine's run is followed only where locks
// reach every machine that can reach the file (a local disk, a drive one machine mounts at a time).
//
// A dead run's lock file of this user's own whose lock no process of this user's holds (any user
// who may read a file may lock it) is replaced by a copy that takes its name in one step, and
// settled under the copy's lock.
//
// A lock file without its record (a run killed before it could write it) is a dead run's when it
// shows the mark a run gives it until then, or, where the file system keeps no mode, when it holds
// nothing and this user may remove it; its maker may still hold it meanwhile.
class CResultLockFile {
public:
    // What is there, read only: nothing is made or removed. Another user's lock file is locked
    // for a moment, to tell whether a run holds it.
    ELockFile Look(const platform::CFolder& folder, const std::string& name);
    // A dead run's of this user's settled (`settled`); never made.
    ELockFile Settle(const platform::CFolder& folder, const std::string& name);
    // Made holding `record` (`made`), a dead run's of this user's settled first.
    ELockFile Make(const platform::CFolder& folder, const std::string& name, const SRunRecord& record);

    // The record found (for `made`, this run's; for `settled`, the dead run's).
    const SRunRecord& Found() const { return m_found; }
    // Files a dead run named that were not its own: left where they are, told here.
    const std::vector<std::string>& Left() const { return m_left; }
    // True when its file system cannot lock it: runs are then told apart by the record's owner.
    bool Unlocked() const { return m_lock.IsOpen() && !m_lock.IsLocked(); }
    int Error() const { return m_error; }
    const std::string& Path() const { return m_path; }
    // A file of the user's own under its name (`foreign`): the user's business, not a run's.
    bool IsTheUsersOwnFile() const;
    // For `settled`: the dead run had put its new result in place; its kept forward and backward
    // files have taken their names.
    bool Placed() const { return m_placed; }
    // For `settled`: what of the dead run's cannot be finished, each a sentence.
    const std::vector<std::string>& Unfinished() const { return m_unfinished; }
    // For a Left() file, who made the record that named it, when it is not this user: " (named by
    // the lock file of user X)"; empty otherwise.
    std::string NamedBy() const;

    // Adds a file the run is about to make (on disk when it returns); false with errno kept.
    bool Add(const SRunRecord::SFile& file);
    // Adds that the run completed and puts its files in place (on disk when it returns); false
    // with errno kept.
    bool AddCommit(const SRunRecord::SCommit& commit);
    // Adds the names the run's files that cannot take theirs are kept under, before they are (on
    // disk when it returns); false with errno kept.
    bool AddAside(const std::vector<SRunRecord::SFile>& files);
    // True while the lock file this object made is still at its name.
    bool IsAtItsName(const platform::CFolder& folder) const;
    // The lock file goes while still held and at its name, then the folder is synced. Released
    // either way.
    void Remove(const platform::CFolder& folder);

    // Why a run cannot go on with what was found (`resultPath`: the result as the run names it).
    std::string Problem(const platform::CFolder& folder, const std::string& resultPath) const;

private:
    enum class EStep { open, read, write };

    void Reset(const platform::CFolder& folder, const std::string& name);
    // What is at its name now, without a lock of ours. `again` when it changed meanwhile;
    // `unfinished` for a dead run's that never held its record.
    ELockFile Inspect(const platform::CFolder& folder, bool& unfinished, bool& again);
    // What the lock file open at `fd` tells (m_status: what was found at its name); `ours` when
    // this object holds its lock.
    ELockFile Read(const platform::CFolder& folder, int fd, bool& unfinished, bool& again, bool ours = false);
    // What its record tells: a live run's, a dead one's of this user's, or one not to follow.
    // `fd` is the lock file, open; `ours` when this object holds its lock.
    ELockFile Judge(const platform::CFolder& folder, int fd, bool ours);
    // Whether the entries the record acts on show who owns each (see the class's comment), the
    // record's files among them once it is read.
    bool ShowsOwners(const platform::CFolder& folder, int fd) const;
    // The waits spent on one lock file, which another run may still be writing: counted anew for
    // each file met at its name.
    struct SWaits {
        int count = 0;
        platform::SFileIdentity on;
    };
    // Inspect, then SettleDead when it is a dead run's.
    ELockFile InspectAndSettle(const platform::CFolder& folder, SWaits& waits, bool& again);
    // The lock file open at `fd` read again before it is settled, with its lock or in its stead:
    // `dead` while it still is a dead run's; `none` with `again` when it changed meanwhile.
    ELockFile ReadAgain(const platform::CFolder& folder, int fd, bool& again);
    // A dead run's lock file, locked where its file system locks (with a lock held only by other
    // users' processes, or ended ones, a copy of it takes its name first and is locked: Supplant) and
    // read again, then its files settled (SettleFiles) and itself removed while still at its name:
    // `settled`. Held otherwise (another run or opening of this user's settles it, its run still
    // writes its record, or the holder is not shown): waited for a little, then `settling` (`busy`
    // without its record). `none` with `again` when it changed meanwhile; why not otherwise.
    ELockFile SettleDead(const platform::CFolder& folder, bool unfinished, SWaits& waits, bool& again);
    // Whether the lock file's lock is held by no live process of this user's, only by processes the
    // system lists (m_holders) that are other users' or have ended (their lock left to a child).
    bool HeldByOthers(const platform::SFileIdentity& file);
    // A dead run's lock file of this user's own that another user holds: a copy of it that this
    // object holds (m_lock) takes its name in one step (by a rename over it where names cannot be
    // exchanged), and the old one goes. `dead` then; why not otherwise.
    ELockFile Supplant(const platform::CFolder& folder, bool& again);
    // The dead run's files, under the lock: put in place when it had completed and put its result
    // in place, kept under the new names its record gives where it could not, else removed; the
    // result's own file last, so that a settle cut short is read the same way again.
    void SettleFiles(const platform::CFolder& folder);
    bool HadPutItsResultInPlace(const platform::CFolder& folder) const;
    // Whether `status`, under the name `file`, is a file the dead run made: a record may name anything.
    bool IsRunsOwnFile(const platform::CFolder& folder, const SRunRecord::SFile& file,
                       const platform::SPathStatus& status) const;
    // The name the record keeps the file of `role` under, when it could not take its own and the
    // name has the form of one; null otherwise.
    const SRunRecord::SFile* Aside(const std::string& role) const;
    // Renames the dead run's kept file `file` to the name it stands in for: never over another
    // user's file in a folder with the sticky bit, even for root.
    void PutKeptFileInPlace(const platform::CFolder& folder, const SRunRecord::SFile& file);
    // "kept whole as <kept>", and how it may take the name `final` by hand: for a run that settles
    // it before writing its own, as an older run's, only where that run puts nothing there.
    std::string KeptWhole(const platform::CFolder& folder, const std::string& kept, const std::string& final) const;
    // Keeps the dead run's file of `aside`'s role under the name its record gives (where it still is
    // under its own), and tells where it is.
    void KeepAside(const platform::CFolder& folder, const SRunRecord::SFile& aside);
    // Makes the lock file under `name` holding `record` (`made`), locked.
    ELockFile Create(const platform::CFolder& folder, const SRunRecord& record, const std::string& name);
    ELockFile Fail(int error, EStep step);

    // Whose run the record is, as far as the file system can tell.
    enum class EWhose {
        mine,    // this user's
        another, // another user's
        forged,  // a lock file of one user's holding a record of another's: the file's owner's
    };
    EWhose WhoseRecord() const;
    // The run's user, and its machine when it is another, as a message names them: "user root on box".
    std::string Whose() const;
    // ", and the files it names: <file>, <file>" for the files of the run's own form that the
    // record names and that are there; for a run that completed, ", after renaming <file> to
    // <name>" for those that are to take a name; empty when none.
    std::string Named(const platform::CFolder& folder) const;
    // Whether the process the record names runs here as another user than the record names.
    bool RunsAsAnotherUser() const;
    // "; the process it names runs as user Y" where that process runs here as another user than
    // the record's; empty otherwise.
    std::string ProcessOfAnotherUser() const;
    // Who holds the lock: "process N of user X, ...", or that this machine does not show it.
    std::string Holders() const;
    // "that user's next run or opening of the project", or its user's where no user is known.
    std::string NextOfItsUser() const;
    // Why a run cannot go on, for each kind of lock file that refuses it.
    std::string ProblemOfOthers(const platform::CFolder& folder) const;
    std::string ProblemOfForged(const platform::CFolder& folder) const;
    std::string ProblemOfFailure() const;

    platform::CFileLock m_lock;
    ELockFile m_kind = ELockFile::none;
    SRunRecord m_found;
    std::vector<std::string> m_left;
    platform::SPathStatus m_status; // of what was at its name
    std::uint64_t m_size = 0;       // of the record this run wrote
    int m_error = 0;
    EStep m_step = EStep::open;
    bool m_lockable = true;    // false when its file system was seen to lock nothing
    bool m_keepsOwners = true; // false where its file system shows the mount's owner and mode
    bool m_placed = false;
    bool m_forRun = false;          // settled for a run, which then writes its own result
    std::int64_t m_liveProcess = 0; // a process that may be a run, for a lock file no lock holds
    bool m_hiddenProcess = false;   // another user's, no lock held: only a process hidden from us tells it
    std::vector<long> m_holders;    // of its lock, as last looked at
    std::vector<std::string> m_unfinished;
    std::string m_path;
    std::string m_name; // in its folder
    std::string m_resultName;
};

} // namespace Metier_Velmar
