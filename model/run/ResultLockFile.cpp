#include "model/run/ResultLockFile.h"

#include "model/run/ResultNames.h"
#include "platform/FolderEntry.h"
#include "platform/UserName.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Metier_Velmar {

namespace {

constexpr std::size_t kMaxRecord = 64 * 1024;
constexpr mode_t kLockMode = 0644; // readable by all: it tells whose run holds the result
// Until it holds its record: one of this user's found so was made by a run that died before it
// could write it, which a file of the user's never is by chance. Its maker may still lock it.
constexpr mode_t kUnfinishedMode = 0200;
constexpr int kMaxWaits = 40;
constexpr std::chrono::milliseconds kWait{50};

bool IsUnfinished(const platform::SPathStatus& status)
{
    return status.owner == ::geteuid() && (status.mode & 07777) == kUnfinishedMode;
}

std::string ModeText(unsigned mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode & 07777);
    return text;
}

} // namespace

bool CResultLockFile::IsTheUsersOwnFile() const { return m_status.IsRegular() && m_status.owner == ::geteuid(); }

ELockFile CResultLockFile::Take(const platform::CFolder& folder, const std::string& name, ETakeLock how)
{
    using platform::CFileLock;
    m_lock.Release();
    m_kind = ELockFile::none;
    m_found = SRunRecord();
    m_left.clear();
    m_status = {};
    m_size = 0;
    m_error = 0;
    m_unreadable = false;
    m_resultName = name;
    m_name = LockName(name);
    m_path = folder.PathOf(m_name);
    const int at = folder.Descriptor();
    bool settled = false;
    int waits = 0;
    // A lock file that goes or is replaced between the calls is looked at again, a few times.
    for (int attempt = 0; attempt < 16 + kMaxWaits; ++attempt) {
        if (how == ETakeLock::make) {
            m_kind = Make(folder);
            if (m_kind == ELockFile::made)
                return m_kind;
            if (m_kind == ELockFile::none)
                continue;
            if (m_kind == ELockFile::failed && m_error != EEXIST)
                return m_kind;
        }
        if (!platform::QueryEntryStatus(at, m_name, m_status)) {
            m_error = errno;
            if (m_error == ENOENT && how == ETakeLock::make)
                continue;
            // A name too long for the folder names no lock file: none can be there.
            if (m_error == ENOENT || m_error == ENAMETOOLONG)
                return m_kind = settled ? ELockFile::settled : ELockFile::none;
            return m_kind = ELockFile::failed;
        }
        if (!m_status.IsRegular())
            return m_kind = ELockFile::foreign;
        const bool unfinished = IsUnfinished(m_status);
        if (!unfinished) {
            // Read without a lock first: a live run's is told at once, and looking locks nothing.
            const int fd = platform::OpenEntry(at, m_name, O_RDONLY);
            if (fd < 0) {
                m_error = errno;
                if (m_error == ENOENT)
                    continue;
                return m_kind = ELockFile::failed;
            }
            m_kind = Read(folder, fd);
            ::close(fd);
            if (m_kind == ELockFile::none)
                continue;
            if (m_kind != ELockFile::settled)
                return m_kind;
        }
        if (how == ETakeLock::look)
            return m_kind = ELockFile::dead;
        // A dead run's, held while it is settled, which another run or opening may be doing for a
        // moment: waited for a little, unlike a live run's.
        CFileLock held;
        const CFileLock::Result taken =
            held.Lock(at, m_name, unfinished ? CFileLock::EAccess::writeOnly : CFileLock::EAccess::read);
        if (taken == CFileLock::Result::Busy) {
            if (++waits > kMaxWaits)
                return m_kind = ELockFile::busy;
            std::this_thread::sleep_for(kWait);
            continue;
        }
        if (taken == CFileLock::Result::Failed) {
            m_error = held.Error();
            if (m_error == ENOENT)
                continue;
            return m_kind = ELockFile::failed;
        }
        // Without locks, one still without its record may be a live run's that is writing it:
        // waited for a moment before it is taken for a dead run's.
        if (unfinished && !held.IsLocked() && ++waits <= kMaxWaits) {
            std::this_thread::sleep_for(kWait);
            continue;
        }
        // Looked at again under the lock: it may have been finished, settled or replaced meanwhile.
        platform::SPathStatus now;
        if (unfinished) {
            if (!platform::QueryOpenStatus(held.Descriptor(), now) || !now.IsSameFile(m_status) || !IsUnfinished(now) ||
                !platform::IsEntry(held.Descriptor(), at, m_name))
                continue;
            m_found = SRunRecord();
        } else {
            m_kind = Read(folder, held.Descriptor());
            if (m_kind == ELockFile::none)
                continue;
            if (m_kind != ELockFile::settled)
                return m_kind;
        }
        Settle(folder, name, held);
        settled = true;
        if (how == ETakeLock::settle)
            return m_kind = ELockFile::settled;
    }
    m_error = EAGAIN;
    return m_kind = ELockFile::failed;
}

ELockFile CResultLockFile::Make(const platform::CFolder& folder)
{
    using platform::CFileLock;
    const int at = folder.Descriptor();
    switch (m_lock.Create(at, m_name, kUnfinishedMode)) {
    case CFileLock::Result::Busy:
        return ELockFile::none;
    case CFileLock::Result::Failed:
        m_error = m_lock.Error();
        return ELockFile::failed;
    case CFileLock::Result::Locked:
    case CFileLock::Result::Unsupported:
        break;
    }
    SRunRecord mine;
    mine.owner = platform::CurrentProcessMark();
    const std::string text = FormatRunRecord(mine);
    if (!platform::WriteWhole(m_lock.Descriptor(), text) || ::fchmod(m_lock.Descriptor(), kLockMode) != 0) {
        m_error = errno;
        if (platform::IsEntry(m_lock.Descriptor(), at, m_name))
            ::unlinkat(at, m_name.c_str(), 0);
        m_lock.Release();
        return ELockFile::failed;
    }
    // Without locks, a run that took it for a dead one's may have removed it meanwhile.
    if (!platform::IsEntry(m_lock.Descriptor(), at, m_name)) {
        m_lock.Release();
        return ELockFile::none;
    }
    platform::QueryOpenStatus(m_lock.Descriptor(), m_status);
    m_error = m_lock.Error();
    m_found = mine;
    m_size = text.size();
    std::string ignored;
    folder.Sync(ignored);
    return ELockFile::made;
}

ELockFile CResultLockFile::Read(const platform::CFolder& folder, int fd)
{
    platform::SPathStatus read;
    if (!platform::QueryOpenStatus(fd, read) || !read.IsSameFile(m_status) ||
        !platform::IsEntry(fd, folder.Descriptor(), m_name))
        return ELockFile::none;
    m_status = read;
    const bool trusted = m_status.owner == ::geteuid() && (m_status.mode & 022) == 0;
    std::string text;
    if (!platform::ReadStart(fd, kMaxRecord + 1, text)) {
        m_error = errno;
        m_unreadable = true;
        return ELockFile::failed;
    }
    switch (text.size() > kMaxRecord ? ERecordText::foreign : ParseRunRecord(text, m_found)) {
    case ERecordText::empty:
    case ERecordText::foreign:
        return ELockFile::foreign;
    case ERecordText::damaged:
        return ELockFile::damaged;
    case ERecordText::ours:
        break;
    }
    // A run that still runs holds it, whether or not its file system could lock it.
    if (platform::IsRunningProcess(m_found.owner))
        return ELockFile::busy;
    if (m_found.earlier)
        return ELockFile::earlier;
    // Acted on only by the one user who alone could have written it.
    return trusted ? ELockFile::settled : ELockFile::others;
}

void CResultLockFile::Settle(const platform::CFolder& folder, const std::string& name, platform::CFileLock& held)
{
    const int at = folder.Descriptor();
    for (const SRunRecord::SFile& file : m_found.files) {
        platform::SPathStatus status;
        if (!platform::QueryEntryStatus(at, file.name, status))
            continue;
        // Only a name of the run's own form, holding a file of this user's with no other name.
        if (IsOwnFileName(folder, FinalName(name, file.role), file.name) && status.IsRegular() &&
            status.owner == ::geteuid() && status.links == 1 &&
            (::unlinkat(at, file.name.c_str(), 0) == 0 || errno == ENOENT))
            continue;
        // Named only: what it is may be anyone's (the result itself, in a record tampered with).
        m_left.push_back(folder.PathOf(file.name) + WhatIsAt(folder, file.name));
    }
    if (held.IsOpen() && platform::IsEntry(held.Descriptor(), at, m_name))
        ::unlinkat(at, m_name.c_str(), 0);
    held.Release();
    std::string ignored;
    folder.Sync(ignored);
}

bool CResultLockFile::Add(const SRunRecord::SFile& file)
{
    const std::string line = FormatRecordedFile(file);
    if (!platform::AppendSynced(m_lock.Descriptor(), m_size, line))
        return false;
    m_size += line.size();
    m_found.files.push_back(file);
    return true;
}

void CResultLockFile::Remove(const platform::CFolder& folder)
{
    if (m_lock.IsOpen() && platform::IsEntry(m_lock.Descriptor(), folder.Descriptor(), m_name) &&
        ::unlinkat(folder.Descriptor(), m_name.c_str(), 0) == 0) {
        std::string ignored;
        folder.Sync(ignored);
    }
    m_lock.Release();
}

std::string CResultLockFile::Problem(const platform::CFolder& folder, const std::string& resultPath) const
{
    const std::string owner = platform::UserName(m_status.owner);
    switch (m_kind) {
    case ELockFile::foreign:
        if (IsTheUsersOwnFile())
            return "The result's lock file is in the way: " + m_path;
        return "The result's lock file is in the way: " + m_path + WhatIsThere(folder, m_name);
    case ELockFile::damaged:
        return "The result's lock file cannot be read: " + m_path +
               ": it holds no complete record of a run. Remove it by hand once no run writes the result";
    case ELockFile::earlier: {
        std::string text = "The result's lock file was left by an earlier version of the engine, whose run did not "
                           "end: " +
                           m_path + ".";
        const std::string result = folder.PathOf(m_resultName);
        const std::string previous = folder.PathOf(m_resultName + ".previous");
        if (m_found.earlierState == "aside")
            text += " The last complete result may wait as " + previous + ": if so, rename it to " + result +
                    " to put it back.";
        else if (m_found.earlierState == "stale")
            text += " The result " + result + " is complete; " + previous + ", if there, is an older one.";
        return text + " Then remove the lock file";
    }
    case ELockFile::others: {
        if (m_status.owner != ::geteuid()) {
            const std::string removal = MayRemove(folder, m_status)
                                            ? ", or remove it by hand"
                                            : "; only " + OthersWhoMayRemove(folder, m_status) + " can remove it";
            return "The result's lock file is another user's, left by a run that did not end: " + m_path + " (owner " +
                   owner + "). It goes with that user's next run or opening of the project" + removal;
        }
        return "The result's lock file may be written by other users, its record is not followed: " + m_path +
               " (mode " + ModeText(m_status.mode) + "). Remove it by hand once no run writes the result";
    }
    case ELockFile::failed:
        if (m_unreadable)
            return "The result's lock file cannot be read: " + m_path + ": " + Reason(m_error);
        if ((m_error != EACCES && m_error != EPERM) || !m_status.exists || m_status.owner == ::geteuid())
            return "The result's lock file cannot be opened: " + m_path + ": " + Reason(m_error);
        // Another user's that this user may not read: a run of that user's may still hold it.
        return "The result's lock file cannot be opened: " + m_path + ": " + Reason(m_error) + " (owner " + owner +
               "). It may be held by a run that still goes: it goes when that run ends, or with that user's next "
               "run or opening of the project";
    case ELockFile::busy:
        return "The output file is being written by another run: " + resultPath;
    case ELockFile::none:
    case ELockFile::made:
    case ELockFile::dead:
    case ELockFile::settled:
        break;
    }
    return {};
}

} // namespace Metier_Velmar
