#pragma once

#include "model/run/ResultJournal.h"
#include "platform/FileIdentity.h"
#include "platform/FileLock.h"
#include "platform/Folder.h"

#include <string>

#include <unistd.h>

namespace Metier_Velmar {

// What the lock file beside a result is, once taken.
enum class ELockFile {
    none,    // no lock file (only when not asked to make one)
    made,    // made by this run, holding the journal it was given
    dead,    // a journal of this user's that no live run holds: this run settles it
    busy,    // a live run holds it
    foreign, // no journal: empty, a file of the user's under its name, or anything else there
    damaged, // begins as a journal but cannot be read whole (cut short)
    others,  // a journal this user may not act on: another user's, or one that others may write
    failed,  // it cannot be opened, made or read: `error` says why
};

enum class ETakeLock {
    make,   // made holding `journal` where there is none, else a dead run's claimed to settle
    settle, // a dead run's claimed to settle, never made
    look,   // read only: what it tells, for the window; nothing is locked or claimed
};

// The lock file of the result `name` in `folder`: "<name>.lock".
//
// A dead run's journal is claimed by one call that only one run can win: a lock file of this run,
// holding that journal with this run as its owner, takes the dead one's name by an exchange of
// names, which succeeds for the run that finds the dead one there. Where the file system has no
// exchange of names, the dead lock file is taken over in place, under its lock.
class CResultLockFile {
public:
    ELockFile Take(const platform::CFolder& folder, const std::string& name, ETakeLock how,
                   const SResultJournal& journal = {});

    // The journal found in it (for `made`, the one it was made with; for `dead`, the dead run's).
    const SResultJournal& Found() const { return m_found; }
    // True when its file system cannot lock it: runs are then told apart by the journal's owner.
    bool Unlocked() const { return m_lock.IsOpen() && !m_lock.IsLocked(); }
    int Error() const { return m_error; }
    const std::string& Path() const { return m_path; }
    // A file of the user's own under its name (`foreign`): the user's business, not a run's.
    bool IsTheUsersOwnFile() const { return m_status.IsRegular() && m_status.owner == ::geteuid(); }

    // Rewrites the journal (on disk when it returns); false with errno kept.
    bool Write(const SResultJournal& journal);
    // The lock file goes while still held and at its name, then the folder is synced; one that
    // cannot go is left telling nothing. Released either way.
    bool Remove(const platform::CFolder& folder);
    void Release() { m_lock.Release(); }

    // Why a run cannot go on with what was found: `busy`, `foreign`, `damaged`, `others`,
    // `failed` (`resultPath`: the result as the run names it).
    std::string Problem(const platform::CFolder& folder, const std::string& name, const std::string& resultPath) const;

private:
    // What the lock file open at `fd` tells: none when it is no longer the file at its name.
    ELockFile Read(const platform::CFolder& folder, const std::string& name, int fd);
    ELockFile Judge(const platform::CFolder& folder, const std::string& name, const std::string& text);
    ELockFile Claim(const platform::CFolder& folder, const SResultJournal& mine, platform::CFileLock& dead);

    platform::CFileLock m_lock;
    ELockFile m_kind = ELockFile::none;
    SResultJournal m_found;
    platform::SPathStatus m_status; // of what was at its name
    int m_error = 0;
    bool m_unreadable = false; // opened, but its text could not be read
    std::string m_path;
    std::string m_name; // in its folder
};

// Where the file system cannot link a file without a name, or a dead run's journal is claimed,
// a lock file is first written under a name of its own ("<name>.lock.XXXXXX", or ".lock.XXXXXX"
// near the name limit). Those that a run of this user's killed at that point left hold a journal
// whose run no longer runs, or are still empty and without permissions: they go. Files of the
// user's that merely bear such names are never touched. Called while the result's lock file is
// held, or where there is none.
void RemoveLeftLockFiles(const platform::CFolder& folder, const std::string& name);

} // namespace Metier_Velmar
