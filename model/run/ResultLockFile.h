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
    none,    // no lock file (only when not asked to make one)
    made,    // made by this run, holding its record
    settled, // a run of this user's that died left it: what that run made is gone, and so is it
    dead,    // the same, only looked at: the next run or opening settles it
    busy,    // a live run holds it
    foreign, // no record: a file of the user's under its name, or anything else there
    earlier, // a journal of the version before, left by a run that did not end
    damaged, // begins as a record but cannot be read
    others,  // a record this user may not act on: another user's, or one that others may write
    failed,  // it cannot be opened, made or read: Error() says why
};

enum class ETakeLock {
    make,   // made holding this run's record, a dead run's of this user's settled first
    settle, // a dead run's of this user's settled, never made
    look,   // read only: what it tells, for the window; nothing is locked, removed or made
};

// The lock file of the result `name` in `folder`: "<name>.lock". It keeps one run at a time on
// the result and names the files the run makes, so that what a run that died made goes with its
// user's next run or opening, and only that.
class CResultLockFile {
public:
    ELockFile Take(const platform::CFolder& folder, const std::string& name, ETakeLock how);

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

    // Adds a file the run is about to make (on disk when it returns); false with errno kept.
    bool Add(const SRunRecord::SFile& file);
    // The lock file goes while still held and at its name, then the folder is synced. Released
    // either way.
    void Remove(const platform::CFolder& folder);
    void Release() { m_lock.Release(); }

    // Why a run cannot go on with what was found (`resultPath`: the result as the run names it).
    std::string Problem(const platform::CFolder& folder, const std::string& resultPath) const;

private:
    ELockFile Make(const platform::CFolder& folder);
    // What the lock file open at `fd` tells: none when it is no longer the file at its name.
    ELockFile Read(const platform::CFolder& folder, int fd);
    // The dead run's files that are its own go, then its lock file, held at `held`.
    void Settle(const platform::CFolder& folder, const std::string& name, platform::CFileLock& held);

    platform::CFileLock m_lock;
    ELockFile m_kind = ELockFile::none;
    SRunRecord m_found;
    std::vector<std::string> m_left;
    platform::SPathStatus m_status; // of what was at its name
    std::uint64_t m_size = 0;       // of the record this run wrote
    int m_error = 0;
    bool m_unreadable = false; // opened, but its text could not be read
    std::string m_path;
    std::string m_name; // in its folder
    std::string m_resultName;
};

} // namespace Metier_Velmar
