#pragma once

#include "model/run/ResultJournal.h"
#include "platform/FileLock.h"
#include "platform/Folder.h"

#include <string>

#include <sys/stat.h>

namespace Metier_Velmar {

// What the lock file beside a result is, once taken.
enum class ELockFile {
    none,    // no lock file (only when not asked to make one)
    made,    // made by this run, holding the journal it was given
    dead,    // a journal of this user's that no live run holds: this user settles it
    busy,    // a live run holds it
    foreign, // no journal: empty, or a file of the user's under its name
    damaged, // begins as a journal but cannot be read whole (cut short)
    others,  // a journal this user may not act on: another user's, or one that others may write
    failed,  // it cannot be opened, made or read: `error` says why
};

enum class ETakeLock {
    make,   // made holding `journal` where there is none, else opened and locked to settle
    settle, // opened and locked to settle, never made
    look,   // opened for reading, not locked: what it tells, for the window
};

// The lock file of the result `name` in `folder`: "<name>.lock".
class CResultLockFile {
public:
    ELockFile Take(const platform::CFolder& folder, const std::string& name, ETakeLock how,
                   const SResultJournal& journal = {});

    ELockFile Kind() const { return m_kind; }
    // The journal found in it (for `made`, the one it was made with).
    const SResultJournal& Found() const { return m_found; }
    // The lock file's status when it was taken.
    const struct stat& Status() const { return m_status; }
    // True when its file system cannot lock it: runs are then told apart by the journal's owner.
    bool Unlocked() const { return m_lock.IsOpen() && !m_lock.IsLocked(); }
    int Error() const { return m_error; }
    const std::string& Path() const { return m_path; }
    int Descriptor() const { return m_lock.Descriptor(); }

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
    ELockFile Judge(const platform::CFolder& folder, const std::string& name, const std::string& text, bool writable);

    platform::CFileLock m_lock;
    ELockFile m_kind = ELockFile::none;
    SResultJournal m_found;
    struct stat m_status {};
    int m_error = 0;
    bool m_unreadable = false; // opened, but its text could not be read
    std::string m_path;
    std::string m_name; // in its folder
};

// Where the file system cannot link a file without a name, a lock file is written under a name
// of its own first ("<name>.lock.XXXXXX", or ".lock.XXXXXX" near the name limit): those that a
// run of this user's killed at that point left go: empty, or whose journal names a run that no
// longer runs. A run that loses its own that way makes another.
void RemoveLeftLockFiles(const platform::CFolder& folder, const std::string& name);

// Where a run that did not end left the last complete result, as far as its journal tells (null:
// a journal that cannot be read): the end of a sentence for the user, empty when nothing tells.
std::string WhereThePreviousResultIs(const platform::CFolder& folder, const std::string& name,
                                     const SResultJournal* journal);

} // namespace Metier_Velmar
