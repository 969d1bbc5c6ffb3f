#include "model/run/ResultSettlement.h"

#include "model/files/PathUtils.h"
#include "platform/FileReplacement.h"
#include "platform/UserName.h"

#include <cerrno>
#include <filesystem>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Metier_Velmar {

namespace {

constexpr const char* kPreviousEnd = ".previous";
constexpr const char* kScratchEnd = ".new.";
constexpr std::size_t kUniqueLetters = 6; // of UniqueFileName

using EState = SResultJournal::EState;

std::string Reason(int error) { return std::strerror(error); }

bool Unlink(int folder, const std::string& name)
{
    return ::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT;
}

void Close(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

SStep Done(bool restored = false)
{
    SStep step;
    step.outcome = EStep::done;
    step.restored = restored;
    return step;
}

SStep CouldNot(std::string error, bool keptAside = false)
{
    SStep step;
    step.outcome = EStep::couldNot;
    step.error = std::move(error);
    step.keptAside = keptAside;
    return step;
}

// "A file left by an interrupted run cannot be <what>: <path> (owner <user>): <reason>".
SStep CannotTouch(const platform::CFolder& folder, const std::string& entry, const std::string& what, int cause)
{
    struct stat status {};
    const std::string owner = platform::StatEntry(folder.Descriptor(), entry, status)
                                  ? " (owner " + platform::UserName(status.st_uid) + ")"
                                  : std::string();
    return CouldNot("A file left by an interrupted run cannot be " + what + ": " + folder.PathOf(entry) + owner + ": " +
                    Reason(cause));
}

SStep BothThere(const platform::CFolder& folder, const std::string& name)
{
    return CouldNot(BothKept(folder, name));
}

void NothingAside(SResultJournal& journal)
{
    journal.state = EState::idle;
    journal.copied = false;
    journal.previous = SFileMark();
    journal.writing = SFileMark();
    journal.headerLength = 0;
    journal.headerDigest = 0;
}

void ScratchLeaves(SResultJournal& journal)
{
    journal.scratch.clear();
    journal.scratchFile = SFileMark();
}

// The previous result of the journal under `entry`, unchanged since it was marked.
bool HoldsThePrevious(int folder, const std::string& entry, const SResultJournal& journal, struct stat& status)
{
    return platform::StatEntry(folder, entry, status) && S_ISREG(status.st_mode) && journal.previous.Same(status);
}

} // namespace

std::string ScratchName(const platform::CFolder& folder, const std::string& name)
{
    // A name near the limit takes a short hidden one.
    const std::string base = name + kScratchEnd;
    return platform::UniqueFileName(static_cast<long>(base.size() + kUniqueLetters) <= folder.NameMax() ? base
                                                                                                      : kScratchEnd);
}

bool IsScratchName(const std::string& name, const std::string& candidate)
{
    return platform::IsUniqueFileName(name + kScratchEnd, candidate) || platform::IsUniqueFileName(kScratchEnd, candidate);
}

std::string BothKept(const platform::CFolder& folder, const std::string& name)
{
    return "The result file " + folder.PathOf(name) +
           " is not the one an interrupted run was writing: it is kept, and the previous result that run set aside "
           "waits beside it as " +
           folder.PathOf(name + kPreviousEnd) + ". Remove or rename one of them";
}

bool IsTheFileTheRunWrote(int folder, const std::string& name, const SResultJournal& journal)
{
    struct stat status {};
    if (!platform::StatEntry(folder, name, status) || !S_ISREG(status.st_mode) || !journal.writing.SameFile(status))
        return false;
    if (journal.headerLength == 0)
        return true;
    const int fd = platform::OpenEntry(folder, name, O_RDONLY);
    std::string start;
    const bool read = fd >= 0 && platform::ReadStart(fd, journal.headerLength, start);
    if (fd >= 0)
        ::close(fd);
    return read && start.size() == journal.headerLength && HeaderDigest(start) == journal.headerDigest;
}

SStep SettleScratch(const platform::CFolder& folder, const std::string& name, SResultJournal& journal)
{
    if (journal.scratch.empty())
        return {};
    const int at = folder.Descriptor();
    const std::string scratch = journal.scratch;
    struct stat status {};
    if (journal.state == EState::aside && journal.copied) {
        // The result itself is untouched while the copy's name is in the journal: the copy goes,
        // under whichever name it reached.
        for (const std::string& entry : {scratch, name + kPreviousEnd})
            if (HoldsThePrevious(at, entry, journal, status) && !Unlink(at, entry))
                return CannotTouch(folder, entry, "removed", errno);
        ScratchLeaves(journal);
        NothingAside(journal);
        return Done();
    }
    if (!IsScratchName(name, scratch) || !platform::StatEntry(at, scratch, status) || !S_ISREG(status.st_mode)) {
        ScratchLeaves(journal); // nothing of the run's under that name
        return Done();
    }
    if (journal.state == EState::aside && journal.previous.Same(status)) {
        // Exchanged for the new file: the previous result takes its own name.
        if (!platform::RenameNoReplace(at, scratch, name + kPreviousEnd))
            return CannotTouch(folder, scratch, "renamed to " + folder.PathOf(name + kPreviousEnd), errno);
        ScratchLeaves(journal);
        return Done();
    }
    // Made by the run: its identity, or, when the run died before it could write it, empty and
    // this user's.
    const bool made = journal.scratchFile.IsKnown() ? journal.scratchFile.SameFile(status)
                                                    : status.st_uid == ::geteuid() && status.st_size == 0;
    if (made && !Unlink(at, scratch))
        return CannotTouch(folder, scratch, "removed", errno);
    ScratchLeaves(journal);
    return Done();
}

EPrevious FindPrevious(int folder, const std::string& name, const SResultJournal& journal)
{
    struct stat status {};
    if (journal.state == EState::idle || !HoldsThePrevious(folder, name + kPreviousEnd, journal, status))
        return EPrevious::none;
    if (journal.state == EState::stale)
        return EPrevious::stale;
    struct stat result {};
    const bool hasResult = platform::StatEntry(folder, name, result);
    if (hasResult && platform::IsSameFile(result, status))
        return EPrevious::secondName;
    // A journal that does not say which file the run wrote tells nothing of the one at the path.
    if (!journal.writing.IsKnown() || (hasResult && !IsTheFileTheRunWrote(folder, name, journal)))
        return EPrevious::otherFile;
    return EPrevious::waits;
}

SStep SettlePrevious(const platform::CFolder& folder, const std::string& name, SResultJournal& journal,
                     EWaiting waiting)
{
    if (journal.state == EState::idle)
        return {};
    const int at = folder.Descriptor();
    const std::string previous = name + kPreviousEnd;
    switch (FindPrevious(at, name, journal)) {
    case EPrevious::none:
        break; // gone, or another file since: nothing of the run's waits
    case EPrevious::stale:
        if (!Unlink(at, previous))
            return CouldNot("A previous result that could not be removed is in the way: " + folder.PathOf(previous) +
                            ": " + Reason(errno));
        break;
    case EPrevious::secondName:
        // Set aside up to its second name only: the result is still in place.
        if (!Unlink(at, previous))
            return CannotTouch(folder, previous, "removed", errno);
        break;
    case EPrevious::otherFile:
        return BothThere(folder, name);
    case EPrevious::waits:
        return waiting == EWaiting::keep ? SStep() : PutBackPrevious(folder, name, journal);
    }
    NothingAside(journal);
    return Done();
}

SStep SettleCreated(const platform::CFolder& folder, const std::string& name, SResultJournal& journal)
{
    if (!journal.created.IsKnown())
        return {};
    struct stat status {};
    if (journal.state == EState::idle && platform::StatEntry(folder.Descriptor(), name, status) &&
        journal.created.SameFile(status) && status.st_size == 0 && !Unlink(folder.Descriptor(), name))
        return CannotTouch(folder, name, "removed", errno);
    journal.created = SFileMark();
    return Done();
}

SStep SettleIntermediateFiles(const platform::CFolder& folder, const std::string& name, SResultJournal& journal)
{
    // Those of a run that died before completing; a completed one left what it was set to keep.
    if (!journal.owner.IsKnown())
        return {};
    // One that cannot go is found by the next run that needs its name.
    if (journal.state != EState::stale)
        RemoveIntermediateFiles(folder.Descriptor(), name);
    journal.owner = {};
    return Done();
}

void RemoveIntermediateFiles(int folder, const std::string& name)
{
    for (const char* suffix : {"_FW", "_BW"}) {
        const std::string entry = IntermediateFileName(name, suffix);
        struct stat status {};
        if (platform::StatEntry(folder, entry, status) && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            Unlink(folder, entry);
    }
}

SStep PutBackPrevious(const platform::CFolder& folder, const std::string& name, SResultJournal& journal, int result)
{
    const int at = folder.Descriptor();
    const std::string previous = name + kPreviousEnd;
    const std::string kept = folder.PathOf(previous);
    switch (journal.state == EState::aside ? FindPrevious(at, name, journal) : EPrevious::none) {
    case EPrevious::none:
    case EPrevious::stale:
        NothingAside(journal);
        return {};
    case EPrevious::secondName:
    case EPrevious::otherFile:
        return BothThere(folder, name);
    case EPrevious::waits:
        break;
    }
    struct stat current {};
    const bool hasResult = platform::StatEntry(at, name, current);
    std::string ignored;
    if (!journal.copied || !hasResult) {
        const bool moved = hasResult ? ::renameat(at, previous.c_str(), at, name.c_str()) == 0
                                     : platform::RenameNoReplace(at, previous, name);
        if (moved) {
            folder.Sync(ignored);
            NothingAside(journal);
            return Done(true);
        }
        if (errno != EPERM && errno != EACCES)
            return CouldNot(kept + ": " + Reason(errno), true);
    }
    // Where this user may write the result but not replace its name, its bytes come back.
    int source = platform::OpenEntry(at, previous, O_RDONLY);
    int target = result >= 0 ? ::dup(result) : platform::OpenEntry(at, name, O_RDWR);
    const bool copied = source >= 0 && target >= 0 && platform::CopyFileContents(source, target) &&
                        platform::SyncFile(target);
    const int cause = errno;
    Close(source);
    Close(target);
    if (!copied)
        return CouldNot(kept + ": " + Reason(cause), true);
    if (!Unlink(at, previous)) {
        // Back, but still there: never to be put back again.
        journal.state = EState::stale;
        return Done(true);
    }
    folder.Sync(ignored);
    NothingAside(journal);
    return Done(true);
}

void RemoveIntermediateFiles(const std::string& resultPath)
{
    const std::filesystem::path path(resultPath);
    platform::CFolder folder;
    std::string ignored;
    if (!resultPath.empty() && folder.Open(path.parent_path().string(), ignored))
        RemoveIntermediateFiles(folder.Descriptor(), path.filename().string());
}

} // namespace Metier_Velmar
