#include "model/run/ResultLockFile.h"

#include "model/run/ResultNames.h"
#include "model/run/ResultPlace.h"
#include "platform/FolderEntry.h"
#include "platform/ProcessMark.h"
#include "platform/UserName.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Metier_Velmar {

namespace {

using platform::CFileLock;

constexpr std::size_t kMaxRecord = 64 * 1024;
constexpr mode_t kLockMode = 0644; // readable by all: it tells whose run holds the result
// Until it holds its record: one of this user's found so was made by a run that died before it
// could write it, which a file of the user's never is by chance. Its maker may still lock it.
// A file system that keeps no mode per file shows the mount's mode instead.
constexpr mode_t kUnfinishedMode = 0200;
constexpr int kAttempts = 16;
constexpr int kMaxWaits = 40;
constexpr std::chrono::milliseconds kWait{50};

bool IsMarkedUnfinished(const platform::SPathStatus& status)
{
    return status.owner == ::geteuid() && (status.mode & 07777) == kUnfinishedMode;
}

// Nothing but zeroes, if anything: what a run wrote before it was killed, or a power cut left.
bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '\0'; });
}

std::string ModeText(unsigned mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode & 07777);
    return text;
}

} // namespace

bool CResultLockFile::IsTheUsersOwnFile() const { return m_status.IsRegular() && m_status.owner == ::geteuid(); }

void CResultLockFile::Reset(const platform::CFolder& folder, const std::string& name)
{
    m_lock.Release();
    m_kind = ELockFile::none;
    m_found = SRunRecord();
    m_left.clear();
    m_status = {};
    m_size = 0;
    m_error = 0;
    m_step = EStep::open;
    m_lockable = true;
    m_keepsOwners = true;
    m_placed = false;
    m_forRun = false;
    m_liveProcess = 0;
    m_hiddenProcess = false;
    m_holders.clear();
    m_unfinished.clear();
    m_resultName = name;
    m_name = LockName(name);
    m_path = folder.PathOf(m_name);
}

ELockFile CResultLockFile::Fail(int error, EStep step)
{
    m_error = error;
    m_step = step;
    return ELockFile::failed;
}

ELockFile CResultLockFile::Look(const platform::CFolder& folder, const std::string& name)
{
    Reset(folder, name);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        bool unfinished = false;
        bool again = false;
        m_kind = Inspect(folder, unfinished, again);
        if (!again)
            return m_kind;
    }
    return m_kind = Fail(EAGAIN, EStep::open);
}

ELockFile CResultLockFile::Settle(const platform::CFolder& folder, const std::string& name)
{
    Reset(folder, name);
    SWaits waits;
    for (int attempt = 0; attempt < kAttempts + kMaxWaits; ++attempt) {
        bool again = false;
        m_kind = InspectAndSettle(folder, waits, again);
        if (!again)
            return m_kind;
    }
    return m_kind = Fail(EAGAIN, EStep::open);
}

ELockFile CResultLockFile::Make(const platform::CFolder& folder, const std::string& name, const SRunRecord& record)
{
    Reset(folder, name);
    m_forRun = true;
    SWaits waits;
    for (int attempt = 0; attempt < kAttempts + kMaxWaits; ++attempt) {
        m_kind = Create(folder, record, m_name);
        if (m_kind == ELockFile::made || (m_kind == ELockFile::failed && m_error != EEXIST))
            return m_kind;
        if (m_kind == ELockFile::none)
            continue; // another process locked it the moment it was made: looked at again
        bool again = false;
        m_kind = InspectAndSettle(folder, waits, again);
        if (!again && m_kind != ELockFile::none && m_kind != ELockFile::settled)
            return m_kind;
    }
    return m_kind = Fail(EAGAIN, EStep::open);
}

ELockFile CResultLockFile::InspectAndSettle(const platform::CFolder& folder, SWaits& waits, bool& again)
{
    bool unfinished = false;
    const ELockFile kind = Inspect(folder, unfinished, again);
    return !again && kind == ELockFile::dead ? SettleDead(folder, unfinished, waits, again) : kind;
}

ELockFile CResultLockFile::Inspect(const platform::CFolder& folder, bool& unfinished, bool& again)
{
    m_found = SRunRecord();
    const int at = folder.Descriptor();
    if (!platform::QueryEntryStatus(at, m_name, m_status)) {
        // A name too long for the folder names no lock file: none can be there.
        if (errno == ENOENT || errno == ENAMETOOLONG)
            return ELockFile::none;
        return Fail(errno, EStep::open);
    }
    if (!m_status.IsRegular())
        return ELockFile::foreign;
    if (IsMarkedUnfinished(m_status)) {
        unfinished = true;
        m_keepsOwners = true; // the mark is a mode
        return ELockFile::dead;
    }
    const int fd = platform::OpenEntry(at, m_name, O_RDONLY);
    if (fd < 0) {
        again = errno == ENOENT;
        return Fail(errno, EStep::open);
    }
    const ELockFile kind = Read(folder, fd, unfinished, again);
    ::close(fd);
    return kind;
}

ELockFile CResultLockFile::Read(const platform::CFolder& folder, int fd, bool& unfinished, bool& again, bool ours)
{
    platform::SPathStatus read;
    if (!platform::QueryOpenStatus(fd, read) || !read.IsSameFile(m_status) ||
        !platform::IsEntry(fd, folder.Descriptor(), m_name)) {
        again = true;
        return ELockFile::none;
    }
    m_status = read;
    m_keepsOwners = ShowsOwners(folder, fd);
    std::string text;
    if (!platform::ReadStart(fd, kMaxRecord + 1, text))
        return Fail(errno, EStep::read);
    if (IsBlank(text)) {
        // Where the mark cannot be kept, a lock file without its record is a dead run's too when
        // this user may remove it, unless a run still holds it while it writes it.
        if (!m_keepsOwners && MayRemove(folder, m_status)) {
            unfinished = true;
            return ELockFile::dead;
        }
        return ELockFile::foreign;
    }
    switch (text.size() > kMaxRecord ? ERecordText::foreign : ParseRunRecord(text, m_found)) {
    case ERecordText::foreign:
        return ELockFile::foreign;
    case ERecordText::damaged:
        return ELockFile::damaged;
    case ERecordText::ours:
        break;
    }
    m_keepsOwners = m_keepsOwners || ShowsOwners(folder, fd);
    return Judge(folder, fd, ours);
}

bool CResultLockFile::ShowsOwners(const platform::CFolder& folder, int fd) const
{
    // The lock file, the folder and the entries the record acts on.
    std::vector<std::string> names = {m_resultName, FinalName(m_resultName, "_FW"), FinalName(m_resultName, "_BW")};
    for (const std::vector<SRunRecord::SFile>* files : {&m_found.files, &m_found.aside})
        for (const SRunRecord::SFile& file : *files)
            names.push_back(file.name);
    return platform::ShowsOwners(fd, m_status.owner, folder.Descriptor(), folder.Descriptor(), names);
}

ELockFile CResultLockFile::Judge(const platform::CFolder& folder, int fd, bool ours)
{
    m_liveProcess = 0;
    m_hiddenProcess = false;
    const platform::EProcessState state = platform::ProcessState(m_found.owner);
    if (m_found.earlier)
        return state == platform::EProcessState::running ? ELockFile::busy : ELockFile::earlier;
    // Whether another holder has its lock: none when this object holds it.
    bool held = false;
    if (!ours) {
        const CFileLock::Result tested = CFileLock::Test(fd);
        m_lockable = tested != CFileLock::Result::Unsupported;
        held = tested == CFileLock::Result::Busy;
    }
    // A process that runs on this machine is a live run's, whatever its lock says: a lock taken
    // through one FUSE mount is not seen through another. A run's process runs as the user its
    // record names and has its lock file open until that goes: one of another user, or one without
    // that file open (a login shell), is no run's (a record that names it is forged), and keeps
    // nothing back.
    const bool running = state == platform::EProcessState::running && !RunsAsAnotherUser() &&
                         platform::MayHaveOpen(m_found.owner.pid, m_status.identity, m_name);
    if (running && !held)
        m_liveProcess = m_found.owner.pid;
    const bool hidden = state == platform::EProcessState::hidden;
    const bool unseen = state == platform::EProcessState::unseen;
    // A free lock tells a run of this machine that cannot be seen ended only where the run saw the
    // lock file as this process does: one taken through another mount of the folder (FUSE) is not
    // seen here.
    const bool untold =
        unseen && !held &&
        (!m_lockable || (!platform::IsThisMachine(m_found.owner) && !platform::LocksReachEveryMachine(fd)) ||
         (platform::IsThisMachine(m_found.owner) && m_found.device != 0 && m_found.device != m_status.identity.device));
    switch (WhoseRecord()) {
    case EWhose::forged:
        return ELockFile::others;
    case EWhose::another:
        // Its record could name any process: a live run's only while that process runs, or may run
        // unseen (hidden from this user), or while its lock is held and that process has not ended.
        if (running || hidden || (held && state != platform::EProcessState::ended)) {
            // A dead run's whose number another user's process took looks the same.
            m_hiddenProcess = hidden && !held;
            return ELockFile::busy;
        }
        return untold ? ELockFile::unseen : ELockFile::others;
    case EWhose::mine:
        break;
    }
    // Held while the process it names is no run: by another process that settles it, or another
    // user's (see SettleDead). A process of this user's is never hidden from it: one hidden is
    // another user's, no run's.
    if (running || (held && (unseen || hidden)))
        return ELockFile::busy;
    if (untold)
        return ELockFile::unseen;
    // Where files keep no owner or mode of their own, whoever may remove the lock file may remove
    // what it names anyway.
    const bool trusted = m_keepsOwners
                             ? (m_status.mode & 022) == 0 || platform::OthersMayReplaceAnyEntry(folder.Descriptor())
                             : MayRemove(folder, m_status);
    return trusted ? ELockFile::dead : ELockFile::others;
}

bool CResultLockFile::HeldByOthers(const platform::SFileIdentity& file)
{
    m_holders = CFileLock::Holders(file);
    return !m_holders.empty() && std::all_of(m_holders.begin(), m_holders.end(), [](long pid) {
        return pid > 0 && platform::ProcessUser(pid) != static_cast<std::int64_t>(::geteuid());
    });
}

ELockFile CResultLockFile::SettleDead(const platform::CFolder& folder, bool unfinished, SWaits& waits, bool& again)
{
    if (!(waits.on == m_status.identity))
        waits = {0, m_status.identity};
    const int at = folder.Descriptor();
    const bool marked = unfinished && IsMarkedUnfinished(m_status);
    CFileLock taken;
    const CFileLock::Result result =
        taken.Lock(at, m_name, marked ? CFileLock::EAccess::writeOnly : CFileLock::EAccess::read);
    // Any user who may read it may lock it: a lock that only other users' processes (or ended ones)
    // hold keeps back nothing in a lock file of the user's own, which a copy replaces. Held otherwise
    // (by another run or opening of the user's that settles it, still without its record by the run
    // that made it, or by a process this machine does not show): waited for a little.
    if (result == CFileLock::Result::Busy && !unfinished && HeldByOthers(m_status.identity)) {
        if (const ELockFile kind = Supplant(folder, again); kind != ELockFile::dead)
            return kind;
    } else if (result == CFileLock::Result::Busy) {
        if (++waits.count > kMaxWaits)
            return unfinished ? ELockFile::busy : ELockFile::settling;
        std::this_thread::sleep_for(kWait);
        again = true;
        return ELockFile::none;
    } else if (result == CFileLock::Result::Failed) {
        again = taken.Error() == ENOENT;
        return Fail(taken.Error(), EStep::open);
    }
    CFileLock& held = result == CFileLock::Result::Busy ? m_lock : taken;
    // Without locks, one still without its record may be a live run's that is writing it:
    // waited for a moment before it is taken for a dead run's.
    if (unfinished && !held.IsLocked() && ++waits.count <= kMaxWaits) {
        std::this_thread::sleep_for(kWait);
        again = true;
        return ELockFile::none;
    }
    // Looked at again, under the lock where there is one: it may have been finished, settled or
    // replaced meanwhile.
    platform::SPathStatus now;
    if (marked) {
        if (!platform::QueryOpenStatus(held.Descriptor(), now) || !now.IsSameFile(m_status) ||
            !IsMarkedUnfinished(now) || !platform::IsEntry(held.Descriptor(), at, m_name)) {
            again = true;
            return ELockFile::none;
        }
        m_found = SRunRecord();
    } else {
        m_lockable = held.IsLocked();
        if (const ELockFile kind = ReadAgain(folder, held.Descriptor(), again); kind != ELockFile::dead)
            return kind;
    }
    SettleFiles(folder);
    std::string ignored;
    folder.Sync(ignored);
    if (platform::IsEntry(held.Descriptor(), at, m_name))
        ::unlinkat(at, m_name.c_str(), 0);
    held.Release();
    folder.Sync(ignored);
    return ELockFile::settled;
}

ELockFile CResultLockFile::ReadAgain(const platform::CFolder& folder, int fd, bool& again)
{
    bool unfinished = false;
    const ELockFile kind = Read(folder, fd, unfinished, again, true);
    again = again || kind == ELockFile::none;
    return again ? ELockFile::none : kind;
}

ELockFile CResultLockFile::Supplant(const platform::CFolder& folder, bool& again)
{
    const int at = folder.Descriptor();
    // Its record read again, not locked: no one but this user writes it.
    const int fd = platform::OpenEntry(at, m_name, O_RDONLY);
    if (fd < 0) {
        again = errno == ENOENT;
        return Fail(errno, EStep::open);
    }
    const ELockFile kind = ReadAgain(folder, fd, again);
    ::close(fd);
    if (kind != ELockFile::dead)
        return kind;
    // The copy takes its name in one step, so that no run meanwhile finds the name free; what the
    // dead run made is settled only under the copy's lock.
    const SRunRecord dead = m_found;
    const platform::SPathStatus deadStatus = m_status;
    const std::string made = OwnFileName(folder, m_name);
    const ELockFile created = Create(folder, dead, made);
    if (created != ELockFile::made) {
        m_found = dead;
        m_status = deadStatus;
        again = created == ELockFile::none;
        return created;
    }
    const platform::SPathStatus copy = m_status;
    platform::SPathStatus now;
    bool changed = false;
    bool exchanged = platform::ExchangeEntries(at, made, m_name);
    int cause = errno;
    if (exchanged && !(platform::QueryEntryStatus(at, made, now) && now.IsSameFile(deadStatus))) {
        // Another run of the user's replaced it first: its lock file gets its name back.
        platform::ExchangeEntries(at, made, m_name);
        exchanged = false;
        changed = true;
    } else if (!exchanged && (cause == EINVAL || cause == ENOTSUP || cause == ENOSYS)) {
        // Where names cannot be exchanged, the copy is renamed over it while it is still the dead
        // run's (the other user's lock stays on the old file, which goes).
        changed = !(platform::QueryEntryStatus(at, m_name, now) && now.IsSameFile(deadStatus));
        if (!changed && ::renameat(at, made.c_str(), at, m_name.c_str()) != 0)
            cause = errno;
    }
    if (exchanged)
        ::unlinkat(at, made.c_str(), 0); // the old one
    if (changed || !platform::IsEntry(m_lock.Descriptor(), at, m_name)) {
        if (platform::IsEntry(m_lock.Descriptor(), at, made))
            ::unlinkat(at, made.c_str(), 0);
        m_lock.Release();
        m_found = dead;
        m_status = deadStatus;
        again = changed;
        m_error = cause;
        return changed ? ELockFile::none : ELockFile::held;
    }
    std::string ignored;
    folder.Sync(ignored);
    m_status = copy;
    return ELockFile::dead;
}

bool CResultLockFile::HadPutItsResultInPlace(const platform::CFolder& folder) const
{
    const SRunRecord::SCommit& commit = m_found.commit;
    // Kept under a new name, it never took the path.
    if (!commit.known || Aside(kResultRole) != nullptr)
        return false;
    // Its own file is gone from its name, and the file at the result's path is the one it made.
    const int at = folder.Descriptor();
    platform::SPathStatus status;
    for (const SRunRecord::SFile& file : m_found.files)
        if (file.role == kResultRole && (platform::QueryEntryStatus(at, file.name, status) || errno != ENOENT))
            return false;
    return platform::QueryEntryStatus(at, m_resultName, status) && status.IsRegular() && status.size == commit.size &&
           (!m_keepsOwners || status.identity.inode == commit.inode);
}

void CResultLockFile::SettleFiles(const platform::CFolder& folder)
{
    const int at = folder.Descriptor();
    // It had completed, but nothing is at the result's path: its rename was cut short (a power
    // cut, on a drive whose rename over a file is not atomic), or there was no previous result.
    // Its whole result takes the path.
    platform::SPathStatus status;
    if (m_found.commit.known && Aside(kResultRole) == nullptr &&
        !platform::QueryEntryStatus(at, m_resultName, status) && errno == ENOENT)
        for (const SRunRecord::SFile& file : m_found.files)
            if (file.role == kResultRole && platform::QueryEntryStatus(at, file.name, status) &&
                IsRunsOwnFile(folder, file, status) && status.size == m_found.commit.size)
                platform::RenameToNewName(at, file.name, m_resultName);
    m_placed = HadPutItsResultInPlace(folder);
    std::vector<const SRunRecord::SFile*> files;
    for (const bool result : {false, true})
        for (const SRunRecord::SFile& file : m_found.files)
            if ((file.role == kResultRole) == result)
                files.push_back(&file);
    for (const SRunRecord::SFile* file : files) {
        if (!platform::QueryEntryStatus(at, file->name, status))
            continue;
        if (IsRunsOwnFile(folder, *file, status)) {
            const auto& kept = m_found.commit.kept;
            if (Aside(file->role) != nullptr)
                continue; // see below
            if (m_placed && std::find(kept.begin(), kept.end(), file->role) != kept.end()) {
                PutKeptFileInPlace(folder, *file);
                continue;
            }
            if (::unlinkat(at, file->name.c_str(), 0) == 0 || errno == ENOENT)
                continue;
        }
        // Named only: what it is may be anyone's (the result itself, in a record tampered with).
        m_left.push_back(folder.PathOf(file->name) + WhatIsAt(folder, file->name));
    }
    // What could not take its name is kept under the name the record gives it, and named.
    for (const SRunRecord::SFile& aside : m_found.aside)
        if (Aside(aside.role) == &aside)
            KeepAside(folder, aside);
}

bool CResultLockFile::IsRunsOwnFile(const platform::CFolder& folder, const SRunRecord::SFile& file,
                                    const platform::SPathStatus& status) const
{
    // Only a name of the run's own form, holding a file of the lock file's owner with no other
    // name: a record may name anything.
    return IsOwnFileName(folder, FinalName(m_resultName, file.role), file.name) && status.IsRegular() &&
           status.owner == m_status.owner && status.links == 1;
}

const SRunRecord::SFile* CResultLockFile::Aside(const std::string& role) const
{
    for (const SRunRecord::SFile& file : m_found.aside)
        if (file.role == role && IsNewFileName(FinalName(m_resultName, role), file.name))
            return &file;
    return nullptr;
}

void CResultLockFile::KeepAside(const platform::CFolder& folder, const SRunRecord::SFile& aside)
{
    const int at = folder.Descriptor();
    const std::string final = FinalName(m_resultName, aside.role);
    std::string kept = aside.name;
    platform::SPathStatus status;
    // Still under its own name: it takes the new one, never over what is there.
    for (const SRunRecord::SFile& file : m_found.files)
        if (file.role == aside.role && platform::QueryEntryStatus(at, file.name, status) &&
            IsRunsOwnFile(folder, file, status)) {
            if (!platform::RenameToNewName(at, file.name, aside.name))
                kept = KeepBeside(folder, file.name, final);
            break;
        }
    if (!platform::QueryEntryStatus(at, kept, status) || !status.IsRegular())
        return;
    m_unfinished.push_back(std::string("An interrupted run could not put its ") +
                           (aside.role == kResultRole ? "new result" : "intermediate file") + " in place: it is " +
                           KeptWhole(folder, kept, final));
}

std::string CResultLockFile::KeptWhole(const platform::CFolder& folder, const std::string& kept,
                                       const std::string& final) const
{
    // Moved after the run, an older run's file would go over the newer one.
    return "kept whole as " + folder.PathOf(kept) +
           (m_forRun ? ", an older run's: move it to " + folder.PathOf(final) +
                           " only if this run does not put its own there"
                     : ": move it to " + folder.PathOf(final) + " by hand");
}

void CResultLockFile::PutKeptFileInPlace(const platform::CFolder& folder, const SRunRecord::SFile& file)
{
    const int at = folder.Descriptor();
    const std::string final = FinalName(m_resultName, file.role);
    std::string problem = KeptNameProblem(folder, final);
    // Whether it was there when the run began is not known.
    if (const std::string other = AnotherUsersFileAt(folder, final, nullptr); problem.empty() && !other.empty())
        problem = "Another user's file is at its name: " + other;
    if (problem.empty()) {
        if (::renameat(at, file.name.c_str(), at, final.c_str()) == 0)
            return;
        problem = folder.PathOf(final) + ": " + Reason(errno);
    }
    m_unfinished.push_back("The intermediate file of an interrupted run that completed cannot be put in place (" +
                           problem + "). It is " + KeptWhole(folder, KeepBeside(folder, file.name, final), final));
}

ELockFile CResultLockFile::Create(const platform::CFolder& folder, const SRunRecord& record, const std::string& name)
{
    const int at = folder.Descriptor();
    switch (m_lock.Create(at, name, kUnfinishedMode)) {
    case CFileLock::Result::Busy:
        return ELockFile::none;
    case CFileLock::Result::Failed:
        return Fail(m_lock.Error(), EStep::open);
    case CFileLock::Result::Locked:
    case CFileLock::Result::Unsupported:
        break;
    }
    const int fd = m_lock.Descriptor();
    const std::string text = FormatRunRecord(record);
    bool written = platform::WriteWhole(fd, text);
    if (written && ::fchmod(fd, kLockMode) != 0) {
        // A file system that keeps no mode per file refuses it, or does nothing: it never shows
        // the mark, which is all that matters.
        const int cause = errno;
        platform::SPathStatus made;
        written = platform::QueryOpenStatus(fd, made) && !IsMarkedUnfinished(made);
        errno = cause;
    }
    if (!written) {
        const int cause = errno;
        if (platform::IsEntry(fd, at, name))
            ::unlinkat(at, name.c_str(), 0);
        m_lock.Release();
        return Fail(cause, EStep::write);
    }
    // Without locks, a run that took it for a dead one's may have removed it meanwhile.
    if (!platform::IsEntry(fd, at, name)) {
        m_lock.Release();
        return ELockFile::none;
    }
    platform::QueryOpenStatus(fd, m_status);
    m_error = m_lock.Error();
    m_found = record;
    m_size = text.size();
    std::string ignored;
    folder.Sync(ignored);
    return ELockFile::made;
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

bool CResultLockFile::AddCommit(const SRunRecord::SCommit& commit)
{
    const std::string line = FormatCommit(commit);
    if (!platform::AppendSynced(m_lock.Descriptor(), m_size, line))
        return false;
    m_size += line.size();
    m_found.commit = commit;
    return true;
}

bool CResultLockFile::AddAside(const std::vector<SRunRecord::SFile>& files)
{
    std::string lines;
    for (const SRunRecord::SFile& file : files)
        lines += FormatAside(file);
    if (!platform::AppendSynced(m_lock.Descriptor(), m_size, lines))
        return false;
    m_size += lines.size();
    m_found.aside.insert(m_found.aside.end(), files.begin(), files.end());
    return true;
}

bool CResultLockFile::IsAtItsName(const platform::CFolder& folder) const
{
    return m_lock.IsOpen() && platform::IsEntry(m_lock.Descriptor(), folder.Descriptor(), m_name);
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

CResultLockFile::EWhose CResultLockFile::WhoseRecord() const
{
    const std::int64_t user = m_found.user >= 0 ? m_found.user : static_cast<std::int64_t>(m_status.owner);
    if (m_keepsOwners && user != static_cast<std::int64_t>(m_status.owner))
        return EWhose::forged;
    return user == static_cast<std::int64_t>(::geteuid()) ? EWhose::mine : EWhose::another;
}

std::string CResultLockFile::Whose() const
{
    if (WhoseRecord() == EWhose::forged)
        return "owner " + platform::UserName(m_status.owner);
    // Without its record, on a drive that shows every file as the mount's.
    if (m_found.user < 0 && !m_keepsOwners)
        return "its user is not known yet";
    std::string user = "user " + (m_found.user < 0            ? platform::UserName(m_status.owner)
                                  : m_found.userName.empty() ? platform::UserName(static_cast<uid_t>(m_found.user))
                                                             : m_found.userName);
    const std::string host = m_found.owner.host.empty() ? std::string("another machine") : m_found.owner.host;
    if (!platform::IsThisMachine(m_found.owner))
        user += " on " + host;
    else if (platform::ProcessState(m_found.owner) == platform::EProcessState::unseen)
        user += " in another process space on " + host; // a container's, say
    return user;
}

std::string CResultLockFile::NamedBy() const
{
    if (m_status.owner == ::geteuid())
        return {};
    return " (named by the lock file of user " + platform::UserName(m_status.owner) + ")";
}

std::string CResultLockFile::Named(const platform::CFolder& folder) const
{
    // A run that completed: what is to take a name is renamed, never removed.
    const bool placed = HadPutItsResultInPlace(folder);
    const auto& kept = m_found.commit.kept;
    std::string removed;
    std::string renamed;
    for (const SRunRecord::SFile& file : m_found.files) {
        // Only what has the form of a run's own names: a record may name anything.
        const bool own = file.role == "scratch"
                             ? platform::IsUniqueFileName(m_resultName + ".new.", file.name) ||
                                   platform::IsUniqueFileName(".new.", file.name)
                             : IsOwnFileName(folder, FinalName(m_resultName, file.role), file.name);
        platform::SPathStatus status;
        if (!own || !platform::QueryEntryStatus(folder.Descriptor(), file.name, status))
            continue;
        const SRunRecord::SFile* aside = Aside(file.role);
        const std::string to = aside != nullptr ? aside->name
                               : placed && std::find(kept.begin(), kept.end(), file.role) != kept.end()
                                   ? FinalName(m_resultName, file.role)
                                   : std::string();
        if (to.empty())
            removed += (removed.empty() ? ", and the files it names: " : ", ") + folder.PathOf(file.name);
        else
            renamed += (renamed.empty() ? ", after renaming " : ", ") + folder.PathOf(file.name) + " to " +
                       folder.PathOf(to);
    }
    return removed + renamed;
}

bool CResultLockFile::RunsAsAnotherUser() const
{
    if (m_found.user < 0)
        return false;
    const std::int64_t user = platform::ProcessUser(m_found.owner.pid);
    return user >= 0 && user != m_found.user;
}

std::string CResultLockFile::ProcessOfAnotherUser() const
{
    if (platform::ProcessState(m_found.owner) != platform::EProcessState::running)
        return {};
    const std::int64_t user = platform::ProcessUser(m_found.owner.pid);
    const std::int64_t recorded = m_found.user >= 0 ? m_found.user : static_cast<std::int64_t>(m_status.owner);
    if (user < 0 || user == recorded)
        return {};
    return "; the process it names runs as user " + platform::UserName(static_cast<uid_t>(user));
}

std::string CResultLockFile::Holders() const
{
    std::string text;
    for (const long pid : m_holders) {
        const std::int64_t user = platform::ProcessUser(pid);
        if (pid <= 0 || user < 0)
            continue;
        text += (text.empty() ? "" : ", ") + ("process " + std::to_string(pid) + " of user " +
                                               platform::UserName(static_cast<uid_t>(user)));
    }
    return text.empty() ? std::string("a process this machine does not show") : text;
}

std::string CResultLockFile::ProblemOfForged(const platform::CFolder& folder) const
{
    const std::string owner = platform::UserName(m_status.owner);
    const std::string whom = m_found.user == static_cast<std::int64_t>(::geteuid())
                                 ? std::string("of a run of yours")
                                 : "of a run of user " + platform::UserName(static_cast<uid_t>(m_found.user));
    if (m_status.owner == ::geteuid())
        return "The result's lock file is yours, its record " + whom + " is not followed: " + m_path +
               ". Remove it by hand once no run writes the result";
    return "The result's lock file is another user's, its record " + whom + " is not followed: " + m_path +
           " (owner " + owner + ")" +
           (MayRemove(folder, m_status) ? ". Remove it by hand once no run writes the result; or "
                                        : ". Only " + OthersWhoMayRemove(folder, m_status) + " can remove it; or ") +
           kSaveAs;
}

std::string CResultLockFile::NextOfItsUser() const
{
    // Without its record, on a drive that shows every file as the mount's, no user is known.
    return m_found.user < 0 && !m_keepsOwners ? "the next run or opening of the project of its user"
                                              : "that user's next run or opening of the project";
}

std::string CResultLockFile::ProblemOfOthers(const platform::CFolder& folder) const
{
    if (WhoseRecord() == EWhose::forged)
        return ProblemOfForged(folder);
    if (WhoseRecord() == EWhose::mine && !m_keepsOwners)
        return "The result's lock file names a run of yours, but it cannot be removed here: " + m_path + " (owner " +
               platform::UserName(m_status.owner) + "). Only " + OthersWhoMayRemove(folder, m_status) +
               " can remove it; or " + kSaveAs;
    if (WhoseRecord() == EWhose::mine)
        return "The result's lock file may be written by other users, its record is not followed: " + m_path +
               " (mode " + ModeText(m_status.mode) + "). Remove it by hand once no run writes the result" +
               Named(folder);
    const std::string removal =
        MayRemove(folder, m_status)
            ? ", or remove it by hand once no run writes the result" + Named(folder) + "; or " + kSaveAs
            : "; only " + OthersWhoMayRemove(folder, m_status) + " can remove it; or " + kSaveAs;
    const std::string next = NextOfItsUser();
    if (!m_lockable)
        return "The result's lock file is another user's: " + m_path + " (" + Whose() +
               "). Its file system locks nothing, so whether that run still goes cannot be told: it goes when that "
               "run ends, or with " + next + removal;
    return "The result's lock file is another user's, left by a run that did not end: " + m_path + " (" + Whose() +
           "). It goes with " + next + removal;
}

std::string CResultLockFile::ProblemOfFailure() const
{
    const char* what = m_step == EStep::write ? "written" : m_step == EStep::read ? "read" : "opened";
    const std::string text =
        "The result's lock file cannot be " + std::string(what) + ": " + m_path + ": " + Reason(m_error);
    if (m_step != EStep::open || (m_error != EACCES && m_error != EPERM) || !m_status.exists ||
        m_status.owner == ::geteuid())
        return text;
    // Another user's that this user may not read: a run of that user's may still hold it.
    return text + " (owner " + platform::UserName(m_status.owner) +
           "). It may be held by a run that still goes: it goes when that run ends, or with that user's next run or "
           "opening of the project; or " +
           kSaveAs;
}

std::string CResultLockFile::Problem(const platform::CFolder& folder, const std::string& resultPath) const
{
    switch (m_kind) {
    case ELockFile::foreign:
        if (IsTheUsersOwnFile())
            return "The result's lock file is in the way: " + m_path +
                   " is a file of yours that holds no run's record. Rename or remove it";
        return "The result's lock file is in the way: " + m_path + WhatIsThere(folder, m_name);
    case ELockFile::damaged:
        return "The result's lock file cannot be read: " + m_path +
               ": it holds no complete record of a run. Remove it by hand once no run writes the result" +
               Named(folder);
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
        return text + " Then remove the lock file" + Named(folder);
    }
    case ELockFile::others:
        return ProblemOfOthers(folder);
    case ELockFile::unseen:
        return "The result's lock file names a run of " + Whose() +
               (!m_lockable ? " that cannot be seen from here, on a file system that locks nothing: "
                : platform::IsThisMachine(m_found.owner)
                    ? " that cannot be seen from here, through another mount of the folder, whose locks are not seen "
                      "here: "
                    : ", on a file system whose locks may not reach the machine it runs on: ") +
               m_path + ". Whether it still goes cannot be told: once it has ended, remove the lock file by hand" +
               Named(folder) + "; or " + kSaveAs;
    case ELockFile::settling:
        return "The result's lock file is held by another run or opening of the project, which removes what an "
               "interrupted run left: " +
               m_path + " (held by " + Holders() + "). Try again in a moment; or " + kSaveAs;
    case ELockFile::held:
        return "The result's lock file, left by a run of yours that did not end, is held by another user and cannot "
               "be replaced: " +
               m_path + " (held by " + Holders() + "): " + Reason(m_error) + ". It is your own file: remove it by hand" +
               Named(folder) + "; or " + kSaveAs;
    case ELockFile::failed:
        return ProblemOfFailure();
    case ELockFile::busy: {
        const std::string process = ProcessOfAnotherUser();
        const std::string text = "The output file is being written by another run: " + resultPath + " (" + Whose() +
                                 process + ")";
        if (m_liveProcess > 0) {
            // No lock tells it, only a process that may be the run: named, with the ways out.
            const std::string program = platform::ProcessProgram(m_liveProcess);
            const std::string named = "process " + std::to_string(m_liveProcess);
            return text + ", " + named + (program.empty() ? "" : " (" + program + ")") + ". Wait for it to end, or " +
                   kSaveAs +
                   (m_keepsOwners && (m_status.mode & 022) == 0
                        ? ""
                        : "; anyone may have written its lock file here: once " + named +
                              " is known to be no run, remove " + m_path + " by hand" + Named(folder));
        }
        if (m_hiddenProcess)
            return text + ". Its process is hidden from you: its lock file goes when that run ends, or with " +
                   NextOfItsUser() + "; or " + kSaveAs;
        // A run of the user's own ends by itself or is stopped there.
        if (WhoseRecord() == EWhose::mine && (m_found.user >= 0 || m_keepsOwners) && process.empty())
            return text;
        return text + ". Wait for it to end, or " + kSaveAs;
    }
    case ELockFile::none:
    case ELockFile::made:
    case ELockFile::dead:
    case ELockFile::settled:
        break;
    }
    return {};
}

} // namespace Metier_Velmar
