#include "model/run/ResultLockFile.h"

#include "platform/FileReplacement.h"
#include "platform/UserName.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace Metier_Velmar {

namespace {

constexpr const char* kLockEnd = ".lock";
constexpr const char* kPreviousEnd = ".previous";

std::string Reason(int error) { return std::strerror(error); }

std::string ModeText(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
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
    const std::string lockName = name + kLockEnd;
    m_name = lockName;
    m_path = folder.PathOf(lockName);
    const int at = folder.Descriptor();
    // A lock file removed between the tries is looked for again, a few times at most.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (how == ETakeLock::make) {
            const CFileLock::Result made = m_lock.Create(at, lockName, FormatResultJournal(journal), 0644);
            if (made != CFileLock::Result::Failed) {
                ::fstat(m_lock.Descriptor(), &m_status);
                m_found = journal;
                m_error = m_lock.Error();
                std::string ignored;
                folder.Sync(ignored);
                return m_kind = ELockFile::made;
            }
            // ENOENT: its scratch name went (RemoveLeftLockFiles) before it was linked.
            if (m_lock.Error() == ENOENT)
                continue;
            if (m_lock.Error() != EEXIST) {
                m_error = m_lock.Error();
                return m_kind = ELockFile::failed;
            }
        }
        std::string text;
        if (how == ETakeLock::look) {
            const int fd = platform::OpenEntry(at, lockName, O_RDONLY);
            if (fd < 0) {
                m_error = errno;
                return m_kind = errno == ENOENT ? ELockFile::none : ELockFile::failed;
            }
            const bool read = ::fstat(fd, &m_status) == 0 && S_ISREG(m_status.st_mode) && ReadResultJournal(fd, text);
            m_error = S_ISREG(m_status.st_mode) ? errno : EINVAL;
            ::close(fd);
            if (!read) {
                m_unreadable = S_ISREG(m_status.st_mode);
                return m_kind = ELockFile::failed;
            }
            return m_kind = Judge(folder, name, text, false);
        }
        // Opened for writing where this user may, else for reading: enough to lock it, and to
        // tell whose it is.
        CFileLock::Result taken = m_lock.Lock(at, lockName, CFileLock::EAccess::write);
        if (taken == CFileLock::Result::Failed && (m_lock.Error() == EACCES || m_lock.Error() == EPERM))
            taken = m_lock.Lock(at, lockName, CFileLock::EAccess::read);
        if (taken == CFileLock::Result::Busy)
            return m_kind = ELockFile::busy;
        if (taken == CFileLock::Result::Failed) {
            m_error = m_lock.Error();
            if (m_error == ENOENT && how == ETakeLock::make)
                continue;
            return m_kind = m_error == ENOENT ? ELockFile::none : ELockFile::failed;
        }
        const bool writable = (::fcntl(m_lock.Descriptor(), F_GETFL) & O_ACCMODE) == O_RDWR;
        if (::fstat(m_lock.Descriptor(), &m_status) != 0 || !ReadResultJournal(m_lock.Descriptor(), text)) {
            m_error = errno;
            m_unreadable = true;
            m_lock.Release();
            return m_kind = ELockFile::failed;
        }
        m_error = m_lock.Error();
        m_kind = Judge(folder, name, text, writable);
        if (m_kind != ELockFile::dead)
            m_lock.Release();
        return m_kind;
    }
    m_error = EAGAIN;
    return m_kind = ELockFile::failed;
}

ELockFile CResultLockFile::Judge(const platform::CFolder& folder, const std::string& name, const std::string& text,
                                 bool writable)
{
    const EJournalText kind = ParseResultJournal(text, m_found);
    // Without locks, a run is known by its journal's owner still running.
    if ((kind == EJournalText::ours || kind == EJournalText::torn) && platform::IsRunningProcess(m_found.owner) &&
        !m_lock.IsLocked())
        return ELockFile::busy;
    struct stat previous {};
    switch (kind) {
    case EJournalText::empty:
        // Never one of a run's (a run's lock file appears with its journal): a user's own, or
        // one emptied since; with a previous result waiting, the latter.
        return platform::StatEntry(folder.Descriptor(), name + kPreviousEnd, previous) ? ELockFile::damaged
                                                                                        : ELockFile::foreign;
    case EJournalText::foreign:
        return ELockFile::foreign;
    case EJournalText::torn:
        return ELockFile::damaged;
    case EJournalText::ours:
        break;
    }
    // Acted on only by the one user who alone could have written it.
    const bool trusted = m_status.st_uid == ::geteuid() && (m_status.st_mode & 022) == 0;
    if (!trusted)
        return ELockFile::others;
    if (m_lock.IsOpen() && !writable) {
        m_error = EACCES; // this user's own, made read-only
        return ELockFile::failed;
    }
    return ELockFile::dead;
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
    const std::string owner = platform::UserName(m_status.st_uid);
    switch (m_kind) {
    case ELockFile::foreign:
        return "The result's lock file is in the way: " + m_path;
    case ELockFile::damaged:
        return "The result's lock file cannot be read: " + m_path + ": it holds no complete journal" +
               WhereThePreviousResultIs(folder, name, nullptr);
    case ELockFile::others:
        if (m_status.st_uid != ::geteuid())
            return "The result's lock file is another user's, left by a run that did not end: " + m_path + " (owner " +
                   owner + "). It goes with that user's next run or opening of the project, or remove it by hand" +
                   WhereThePreviousResultIs(folder, name, &m_found);
        return "The result's lock file may be written by other users, its journal is not followed: " + m_path +
               " (mode " + ModeText(m_status.st_mode) + "). Remove it by hand once no run writes the result" +
               WhereThePreviousResultIs(folder, name, &m_found);
    case ELockFile::failed: {
        if (m_unreadable)
            return "The result's lock file cannot be read: " + m_path + ": " + Reason(m_error);
        if (m_error != EACCES && m_error != EPERM)
            return "The result's lock file cannot be opened: " + m_path + ": " + Reason(m_error);
        struct stat status {};
        const bool known = platform::StatEntry(folder.Descriptor(), name + kLockEnd, status);
        if (!known || status.st_uid == ::geteuid())
            return "The result's lock file cannot be opened: " + m_path + ": " + Reason(m_error);
        return "The result's lock file cannot be opened: " + m_path + ": " + Reason(m_error) + " (owner " +
               platform::UserName(status.st_uid) +
               "). It goes with that user's next run or opening of the project, or remove it by hand" +
               WhereThePreviousResultIs(folder, name, nullptr);
    }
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
    const std::string base = name + kLockEnd + ".";
    while (const struct dirent* entry = ::readdir(entries)) {
        const std::string candidate = entry->d_name;
        if (!platform::IsUniqueFileName(base, candidate) && !platform::IsUniqueFileName(".lock.", candidate))
            continue;
        struct stat status {};
        if (!platform::StatEntry(at, candidate, status) || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
            (status.st_mode & 022) != 0)
            continue;
        const int fd = platform::OpenEntry(at, candidate, O_RDONLY);
        std::string text;
        SResultJournal journal;
        // Empty: killed before it was written (or about to be: that run makes another).
        const bool dead = fd >= 0 && ReadResultJournal(fd, text) &&
                          (text.empty() || (ParseResultJournal(text, journal) == EJournalText::ours &&
                                            journal.owner.IsKnown() && !platform::IsRunningProcess(journal.owner)));
        if (fd >= 0)
            ::close(fd);
        if (dead)
            ::unlinkat(at, candidate.c_str(), 0);
    }
    ::closedir(entries);
}

std::string WhereThePreviousResultIs(const platform::CFolder& folder, const std::string& name,
                                     const SResultJournal* journal)
{
    const int at = folder.Descriptor();
    const std::string previous = name + kPreviousEnd;
    struct stat status {};
    if (journal != nullptr && journal->state == SResultJournal::EState::aside) {
        struct stat result {};
        const bool hasResult = platform::StatEntry(at, name, result);
        for (const std::string& candidate : {previous, journal->scratch}) {
            if (candidate.empty() || !platform::StatEntry(at, candidate, status) || !S_ISREG(status.st_mode) ||
                !journal->previous.Same(status))
                continue;
            if (hasResult && platform::IsSameFile(result, status))
                return "; " + folder.PathOf(name) + " is the complete result";
            return "; the previous complete result is " + folder.PathOf(candidate) + ", and " + folder.PathOf(name) +
                   " may be partial";
        }
        return {};
    }
    if (journal != nullptr)
        return journal->state == SResultJournal::EState::stale ? "; " + folder.PathOf(name) + " is the complete result"
                                                               : std::string();
    if (platform::StatEntry(at, previous, status))
        return "; " + folder.PathOf(name) + " may be partial, and " + folder.PathOf(previous) +
               " may hold the last complete result";
    return {};
}

} // namespace Metier_Velmar
