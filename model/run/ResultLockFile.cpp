#include "model/run/ResultLockFile.h"

#include "model/run/ResultNames.h"
#include "model/run/ResultSettlement.h"
#include "platform/FileReplacement.h"
#include "platform/UserName.h"

#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Metier_Velmar {

namespace {

constexpr mode_t kLockMode = 0644; // readable by all: it tells whose run holds the result

std::string ModeText(unsigned mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode & 07777);
    return text;
}

// The file system cannot exchange names.
bool NoExchange(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

} // namespace

ELockFile CResultLockFile::Take(const platform::CFolder& folder, const std::string& name, ETakeLock how,
                                const SResultJournal& journal)
{
    using platform::CFileLock;
    m_lock.Release();
    m_kind = ELockFile::none;
    m_found = SResultJournal();
    m_status = {};
    m_error = 0;
    m_unreadable = false;
    m_name = LockName(name);
    m_path = folder.PathOf(m_name);
    const int at = folder.Descriptor();
    // A lock file that goes or is replaced between the calls is looked at again, a few times.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (how == ETakeLock::make) {
            if (m_lock.Create(at, m_name, FormatResultJournal(journal), kLockMode) != CFileLock::Result::Failed) {
                platform::QueryOpenStatus(m_lock.Descriptor(), m_status);
                m_found = journal;
                m_error = m_lock.Error();
                std::string ignored;
                folder.Sync(ignored);
                return m_kind = ELockFile::made;
            }
            // ENOENT: the name of its own went (RemoveLeftLockFiles) before it was linked.
            if (m_lock.Error() == ENOENT)
                continue;
            if (m_lock.Error() != EEXIST) {
                m_error = m_lock.Error();
                return m_kind = ELockFile::failed;
            }
        }
        if (!platform::QueryEntryStatus(at, m_name, m_status)) {
            m_error = errno;
            if (m_error == ENOENT && how == ETakeLock::make)
                continue;
            return m_kind = m_error == ENOENT ? ELockFile::none : ELockFile::failed;
        }
        if (!m_status.IsRegular())
            return m_kind = ELockFile::foreign;
        // Read without a lock: looking must not refuse a run that starts meanwhile.
        const int fd = platform::OpenEntry(at, m_name, O_RDONLY);
        if (fd < 0) {
            m_error = errno;
            if (m_error == ENOENT)
                continue;
            return m_kind = ELockFile::failed;
        }
        m_kind = Read(folder, name, fd);
        ::close(fd);
        if (m_kind == ELockFile::none)
            continue;
        if (m_kind != ELockFile::dead || how == ETakeLock::look)
            return m_kind;
        // To settle it: locked a moment (which tells a holder on another machine), read again,
        // and claimed.
        CFileLock opened;
        const CFileLock::Result taken = opened.Lock(at, m_name, CFileLock::EAccess::read);
        if (taken == CFileLock::Result::Busy)
            return m_kind = ELockFile::busy;
        if (taken == CFileLock::Result::Failed) {
            m_error = opened.Error();
            if (m_error == ENOENT)
                continue;
            return m_kind = ELockFile::failed;
        }
        m_kind = Read(folder, name, opened.Descriptor());
        if (m_kind == ELockFile::none)
            continue;
        if (m_kind != ELockFile::dead)
            return m_kind;
        m_kind = Claim(folder, journal, opened);
        if (m_kind != ELockFile::none)
            return m_kind;
    }
    m_error = EAGAIN;
    return m_kind = ELockFile::failed;
}

ELockFile CResultLockFile::Read(const platform::CFolder& folder, const std::string& name, int fd)
{
    platform::SPathStatus read;
    if (!platform::QueryOpenStatus(fd, read) || !read.IsSameFile(m_status))
        return ELockFile::none;
    m_status = read;
    std::string text;
    if (!ReadResultJournal(fd, text)) {
        m_error = errno;
        m_unreadable = true;
        return ELockFile::failed;
    }
    return Judge(folder, name, text);
}

ELockFile CResultLockFile::Judge(const platform::CFolder& folder, const std::string& name, const std::string& text)
{
    platform::SPathStatus previous;
    const EJournalText kind = ParseResultJournal(text, m_found);
    // A run that still runs holds it, whether or not this run could lock it.
    if ((kind == EJournalText::ours || kind == EJournalText::torn) && platform::IsRunningProcess(m_found.owner))
        return ELockFile::busy;
    switch (kind) {
    case EJournalText::empty:
        // Never one of a run's (a run's lock file appears with its journal): a user's own, or
        // one emptied since; with a previous result waiting, the latter.
        return platform::QueryEntryStatus(folder.Descriptor(), PreviousName(name), previous) ? ELockFile::damaged
                                                                                             : ELockFile::foreign;
    case EJournalText::foreign:
        return ELockFile::foreign;
    case EJournalText::torn:
        return ELockFile::damaged;
    case EJournalText::ours:
        break;
    }
    // Acted on only by the one user who alone could have written it.
    const bool trusted = m_status.owner == ::geteuid() && (m_status.mode & 022) == 0;
    return trusted ? ELockFile::dead : ELockFile::others;
}

ELockFile CResultLockFile::Claim(const platform::CFolder& folder, const SResultJournal& mine,
                                 platform::CFileLock& dead)
{
    using platform::CFileLock;
    const int at = folder.Descriptor();
    SResultJournal claimed = m_found;
    claimed.owner = mine.owner;
    const std::string text = FormatResultJournal(claimed);
    std::string ignored;
    switch (m_lock.Exchange(at, m_name, text, kLockMode, m_status.identity)) {
    case CFileLock::Result::Locked:
    case CFileLock::Result::Unsupported:
        m_error = m_lock.Error();
        folder.Sync(ignored);
        return ELockFile::dead;
    case CFileLock::Result::Busy:
        return ELockFile::busy;
    case CFileLock::Result::Failed:
        break;
    }
    m_error = m_lock.Error();
    if (m_error == ENOENT)
        return ELockFile::none; // gone meanwhile: looked at again
    if (!NoExchange(m_error))
        return ELockFile::failed;
    // Taken over in place: this run's journal goes into the dead run's lock file, under its lock.
    dead.Release();
    const CFileLock::Result taken = m_lock.Lock(at, m_name, CFileLock::EAccess::write);
    if (taken == CFileLock::Result::Busy)
        return ELockFile::busy;
    platform::SPathStatus now;
    if (taken == CFileLock::Result::Failed || !platform::QueryOpenStatus(m_lock.Descriptor(), now) ||
        !now.IsSameFile(m_status)) {
        m_lock.Release();
        m_error = taken == CFileLock::Result::Failed ? m_lock.Error() : EAGAIN;
        return taken == CFileLock::Result::Failed && m_error != ENOENT ? ELockFile::failed : ELockFile::none;
    }
    m_error = m_lock.Error();
    if (!Write(claimed)) {
        m_error = errno;
        m_lock.Release();
        return ELockFile::failed;
    }
    if (m_lock.IsLocked())
        return ELockFile::dead;
    // Without locks, two runs may take it over at once: the one whose journal stays there goes on.
    std::string read;
    SResultJournal stays;
    if (ReadResultJournal(m_lock.Descriptor(), read) && ParseResultJournal(read, stays) == EJournalText::ours &&
        stays.owner.pid == mine.owner.pid && stays.owner.start == mine.owner.start)
        return ELockFile::dead;
    m_lock.Release();
    return ELockFile::busy;
}

bool CResultLockFile::Write(const SResultJournal& journal)
{
    return WriteResultJournal(m_lock.Descriptor(), journal);
}

bool CResultLockFile::Remove(const platform::CFolder& folder)
{
    const bool removed = m_lock.IsOpen() && platform::IsEntry(m_lock.Descriptor(), folder.Descriptor(), m_name) &&
                         ::unlinkat(folder.Descriptor(), m_name.c_str(), 0) == 0;
    std::string ignored;
    if (removed)
        folder.Sync(ignored);
    else if (m_lock.IsOpen())
        WriteResultJournal(m_lock.Descriptor(), SResultJournal());
    m_lock.Release();
    return removed;
}

std::string CResultLockFile::Problem(const platform::CFolder& folder, const std::string& name,
                                     const std::string& resultPath) const
{
    const std::string owner = platform::UserName(m_status.owner);
    const bool mine = m_status.owner == ::geteuid();
    switch (m_kind) {
    case ELockFile::foreign:
        if (IsTheUsersOwnFile())
            return "The result's lock file is in the way: " + m_path;
        return "The result's lock file is in the way: " + m_path + WhatIsThere(folder, m_name);
    case ELockFile::damaged:
        return "The result's lock file cannot be read: " + m_path + ": it holds no complete journal" +
               WhereThePreviousResultIs(folder, name, nullptr);
    case ELockFile::others: {
        if (!mine) {
            const std::string removal = MayRemove(folder, m_status)
                                            ? ", or remove it by hand"
                                            : "; only " + OthersWhoMayRemove(folder, m_status) + " can remove it";
            return "The result's lock file is another user's, left by a run that did not end: " + m_path + " (owner " +
                   owner + "). It goes with that user's next run or opening of the project" + removal +
                   WhereThePreviousResultIs(folder, name, &m_found);
        }
        return "The result's lock file may be written by other users, its journal is not followed: " + m_path +
               " (mode " + ModeText(m_status.mode) + "). Remove it by hand once no run writes the result" +
               WhereThePreviousResultIs(folder, name, &m_found);
    }
    case ELockFile::failed:
        if (m_unreadable)
            return "The result's lock file cannot be read: " + m_path + ": " + Reason(m_error);
        if ((m_error != EACCES && m_error != EPERM) || !m_status.exists || mine)
            return "The result's lock file cannot be opened: " + m_path + ": " + Reason(m_error);
        // Another user's that this user may not read: a run of that user's may still hold it.
        return "The result's lock file cannot be opened: " + m_path + ": " + Reason(m_error) + " (owner " + owner +
               "). It may be held by a run that still goes: it goes when that run ends, or with that user's next "
               "run or opening of the project" +
               WhereThePreviousResultIs(folder, name, nullptr);
    case ELockFile::busy:
        return "The output file is being written by another run: " + resultPath;
    case ELockFile::none:
    case ELockFile::made:
    case ELockFile::dead:
        break;
    }
    return {};
}

void RemoveLeftLockFiles(const platform::CFolder& folder, const std::string& name)
{
    const int at = folder.Descriptor();
    const int listed = ::fcntl(at, F_DUPFD_CLOEXEC, 0);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    ::rewinddir(entries);
    const std::string lock = LockName(name);
    while (const struct dirent* entry = ::readdir(entries)) {
        const std::string candidate = entry->d_name;
        if (!platform::CFileLock::IsOwnName(lock, candidate))
            continue;
        platform::SPathStatus status;
        if (!platform::QueryEntryStatus(at, candidate, status) || !status.IsRegular() || status.owner != ::geteuid())
            continue;
        // Killed before it held its content: made without permissions, which a file of the
        // user's never has by chance.
        bool dead = status.size == 0 && (status.mode & 07777) == 0;
        if (!dead && status.size != 0 && (status.mode & 022) == 0) {
            const int fd = platform::OpenEntry(at, candidate, O_RDONLY);
            std::string text;
            SResultJournal journal;
            dead = fd >= 0 && ReadResultJournal(fd, text) && ParseResultJournal(text, journal) == EJournalText::ours &&
                   journal.owner.IsKnown() && !platform::IsRunningProcess(journal.owner);
            if (fd >= 0)
                ::close(fd);
        }
        if (dead)
            ::unlinkat(at, candidate.c_str(), 0);
    }
    ::closedir(entries);
}

} // namespace Metier_Velmar
