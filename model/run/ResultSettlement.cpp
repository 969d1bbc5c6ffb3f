/*
 * Settles the files a dead run left beside its result, guided by the journal kept in its lock
 * file: a scratch name, a previous result set aside, a result created where there was none, and
 * the forward and backward files. SettleDeadRun runs the four steps in order. After each step that
 * did something, it syncs the folder where names changed and then writes the journal, so an
 * interrupted settle resumes from what is recorded. Files are touched only when their marks or
 * their form show them to be the run's.
 */
#include "model/run/ResultSettlement.h"

#include "model/files/PathUtils.h"
#include "model/run/ResultNames.h"
#include "platform/FileReplacement.h"
#include "platform/UserName.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace Metier_Velmar {

namespace {

constexpr const char* kScratchEnd = ".new.";
constexpr std::size_t kUniqueLetters = 6; // of UniqueFileName

using EState = SResultJournal::EState;
using platform::SPathStatus;

// An entry already missing counts as removed, so a settle repeated after a crash does not fail on
// what it removed before; on any other failure errno is left for the caller's message.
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

SStep Done(bool renamed, bool restored = false)
{
    SStep step;
    step.outcome = EStep::done;
    step.renamed = renamed;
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
    // The cause arrives as an argument, read before this query runs, so the query cannot overwrite
    // the failed step's errno; when the query fails, the owner is left out.
    SPathStatus status;
    const std::string owner = platform::QueryEntryStatus(folder.Descriptor(), entry, status)
                                  ? " (owner " + platform::UserName(status.owner) + ")"
                                  : std::string();
    return CouldNot("A file left by an interrupted run cannot be " + what + ": " + folder.PathOf(entry) + owner + ": " +
                    Reason(cause));
}

// Clears only the set-aside state; the scratch name, the created mark and the intermediate list
// stay for their own steps.
void NothingAside(SResultJournal& journal)
{
    journal.state = EState::idle;
    journal.copied = false;
    journal.copyingBack = false;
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
bool HoldsThePrevious(int folder, const std::string& entry, const SResultJournal& journal, SPathStatus& status)
{
    return !entry.empty() && platform::QueryEntryStatus(folder, entry, status) && status.IsRegular() &&
           journal.previous.IsUnchanged(status);
}

// A file the run made under a name: the one it marked, or where the run died before it could
// mark it, one still empty, this user's, with no other name.
bool IsRunsOwn(const SPathStatus& status, const SFileMark& mark)
{
    if (!status.IsRegular())
        return false;
    if (mark.exists)
        return mark.IsSameFile(status);
    // With no mark, only an empty single-link file of this user's is taken as one the run created
    // and died before marking; a file with bytes or another name is left alone.
    return status.owner == ::geteuid() && status.size == 0 && status.links == 1;
}

// The first bytes of the open file are the run's header.
bool StartsWithHeader(int fd, const SResultJournal& journal)
{
    std::string start;
    // With a zero header length no file matches; a file shorter than the header fails the size
    // test before the digest is compared.
    return journal.headerLength != 0 && platform::ReadStart(fd, journal.headerLength, start) &&
           start.size() == journal.headerLength && HeaderDigest(start) == journal.headerDigest;
}

// The result set aside as a copy, still untouched at its path.
bool IsTheCopiedResult(const SPathStatus& result, const SResultJournal& journal)
{
    return journal.copied && journal.writing.exists && journal.writing.IsUnchanged(result);
}

// The previous result under the scratch name goes: a copy of the result, which is untouched.
SStep DropCopy(const platform::CFolder& folder, SResultJournal& journal)
{
    // The copy goes, since the result at its path was never changed; the true `renamed` makes
    // SettleDeadRun sync the folder before the journal forgets the scratch.
    if (!Unlink(folder.Descriptor(), journal.scratch))
        return CannotTouch(folder, journal.scratch, "removed", errno);
    ScratchLeaves(journal);
    return Done(true);
}

// The previous result under the scratch name (exchanged for the new file) takes its own name.
SStep NameThePrevious(const platform::CFolder& folder, const std::string& name, SResultJournal& journal)
{
    const std::string previous = PreviousName(name);
    // The no-replace rename never puts the scratch file over an entry already at the previous
    // name; on failure the scratch stays journaled for a later try.
    if (!platform::RenameNoReplace(folder.Descriptor(), journal.scratch, previous))
        return CannotTouch(folder, journal.scratch, "renamed to " + folder.PathOf(previous), errno);
    ScratchLeaves(journal);
    return Done(true);
}

// The previous result back at the result's name by a rename.
SStep PutBackByName(const platform::CFolder& folder, const std::string& name, SResultJournal& journal,
                    bool hasResult, bool& tryCopy)
{
    const int at = folder.Descriptor();
    const std::string previous = PreviousName(name);
    // With a result present, a plain rename replaces the run's file with the previous one; with
    // none, the no-replace form never lands over an entry that appears meanwhile.
    const bool moved = hasResult ? ::renameat(at, previous.c_str(), at, name.c_str()) == 0
                                 : platform::RenameNoReplace(at, previous, name);
    if (moved) {
        std::string ignored;
        folder.Sync(ignored);
        NothingAside(journal);
        return Done(true, true);
    }
    // EPERM or EACCES, where this user may not replace the name, turns the caller to copying back;
    // any other error ends the step with the previous still kept aside.
    tryCopy = errno == EPERM || errno == EACCES;
    return CouldNot(folder.PathOf(previous) + ": " + Reason(errno), true);
}

// The previous result's bytes back into the file the run was writing (`result`: that file open,
// -1 to open it), where this user may write it but not replace its name. Journaled before it
// begins, so that a settle resumes it; the file at the path is then the run's whatever it holds.
SStep PutBackByCopy(const platform::CFolder& folder, const std::string& name, SResultJournal& journal,
                    const FWriteJournal& write, int result)
{
    const int at = folder.Descriptor();
    const std::string previous = PreviousName(name);
    const std::string kept = folder.PathOf(previous);
    // copyingBack is journaled before any byte moves, so after a crash midway the half-written
    // result still counts as the run's and the copy resumes.
    if (!journal.copyingBack) {
        journal.copyingBack = true;
        if (!write(journal))
            return CouldNot(kept + ": " + Reason(errno), true);
    }
    int source = platform::OpenEntry(at, previous, O_RDONLY);
    // A given open result is duplicated, so the Close calls below never close the caller's
    // descriptor; either way the target must be the file the journal marked as being written.
    int target = result >= 0 ? ::fcntl(result, F_DUPFD_CLOEXEC, 0) : platform::OpenEntry(at, name, O_RDWR);
    SPathStatus opened;
    if (target >= 0 && (!platform::QueryOpenStatus(target, opened) || !journal.writing.IsSameFile(opened))) {
        Close(source);
        Close(target);
        return CouldNot(BothKept(folder, name));
    }
    const bool copied = source >= 0 && target >= 0 && platform::CopyFileContents(source, target) &&
                        platform::SyncFile(target);
    const int cause = errno;
    Close(source);
    Close(target);
    if (!copied)
        return CouldNot(kept + ": " + Reason(cause), true);
    // Once the bytes are back, a previous that cannot be removed is marked stale, so a later
    // settle removes it instead of copying it again over the restored result.
    if (!Unlink(at, previous)) {
        // Back, but still there: never to be put back again.
        journal.state = EState::stale;
        journal.copyingBack = false;
        return Done(false, true);
    }
    NothingAside(journal);
    return Done(true, true);
}

// The step that settles a scratch name (see the statement in ResultSettlement.h).
SStep SettleScratch(const platform::CFolder& folder, const std::string& name, SResultJournal& journal)
{
    if (journal.scratch.empty())
        return {};
    const int at = folder.Descriptor();
    SPathStatus status;
    // A scratch entry that is not of the scratch form for this name, is gone, or is not a regular
    // file is forgotten without being touched.
    if (!IsScratchName(name, journal.scratch) || !platform::QueryEntryStatus(at, journal.scratch, status) ||
        !status.IsRegular()) {
        ScratchLeaves(journal); // nothing of the run's under that name
        return Done(false);
    }
    // While the previous is aside and the scratch still holds it unchanged, it is either a copy to
    // drop or the previous result itself, to take its previous name.
    if (journal.state == EState::aside && journal.previous.IsUnchanged(status))
        return journal.copied ? DropCopy(folder, journal) : NameThePrevious(folder, name, journal);
    // Otherwise the scratch file is removed only when it is the run's own, by mark or as a fresh
    // empty file; anything else is forgotten but left in place.
    if (IsRunsOwn(status, journal.scratchFile) && !Unlink(at, journal.scratch))
        return CannotTouch(folder, journal.scratch, "removed", errno);
    ScratchLeaves(journal);
    return Done(true);
}

// The step that settles a result made where there was none.
SStep SettleCreated(const platform::CFolder& folder, const std::string& name, SResultJournal& journal)
{
    if (!journal.created.exists)
        return {};
    SPathStatus status;
    // Removed only when nothing was set aside, it is the very file marked and it is still empty;
    // `renamed` then reports the removal, and the mark goes either way.
    const bool empty = journal.state == EState::idle &&
                       platform::QueryEntryStatus(folder.Descriptor(), name, status) && status.IsRegular() &&
                       journal.created.IsSameFile(status) && status.size == 0;
    if (empty && !Unlink(folder.Descriptor(), name))
        return CannotTouch(folder, name, "removed", errno);
    journal.created = SFileMark();
    return Done(empty);
}

} // namespace

std::string ScratchName(const platform::CFolder& folder, const std::string& name)
{
    // A name near the limit takes a short hidden one.
    const std::string base = name + kScratchEnd;
    // Example with a 255-byte limit: a 250-byte name gives a 255-byte base, 261 bytes with the six
    // unique letters, so the short ".new." base is used instead.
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
           folder.PathOf(PreviousName(name)) + ". Remove or rename one of them";
}

bool IsTheFileTheRunWrote(int folder, const std::string& name, const SResultJournal& journal, int opened)
{
    SPathStatus status;
    const bool found = opened >= 0 ? platform::QueryOpenStatus(opened, status)
                                   : platform::QueryEntryStatus(folder, name, status);
    if (!found || !status.IsRegular() || !journal.writing.exists || !journal.writing.IsSameFile(status))
        return false;
    // A copy-back in progress, the copied result untouched, or an empty file counts as the run's
    // without reading; otherwise the first bytes must match the recorded header digest.
    if (journal.copyingBack || IsTheCopiedResult(status, journal) || status.size == 0)
        return true;
    int fd = opened >= 0 ? opened : platform::OpenEntry(folder, name, O_RDONLY);
    const bool header = fd >= 0 && StartsWithHeader(fd, journal);
    if (opened < 0)
        Close(fd);
    return header;
}

SPreviousPlace FindPrevious(int folder, const std::string& name, const SResultJournal& journal)
{
    SPreviousPlace place;
    if (journal.state == EState::idle)
        return place;
    SPathStatus result;
    const bool hasResult = platform::QueryEntryStatus(folder, name, result);
    // Checked first, on identity alone: when the previous name is another link to the result's
    // file, which the previous mark also names, the result never left its place.
    SPathStatus previous;
    // A second name of the result itself stays one whatever was written into the file since.
    if (journal.state == EState::aside && hasResult &&
        platform::QueryEntryStatus(folder, PreviousName(name), previous) && previous.IsSameFile(result) &&
        journal.previous.IsSameFile(previous)) {
        place.where = EPrevious::atThePath;
        place.entry = PreviousName(name);
        return place;
    }
    for (const std::string& entry : {PreviousName(name), journal.scratch}) {
        if (HoldsThePrevious(folder, entry, journal, previous)) {
            place.entry = entry;
            break;
        }
    }
    if (place.entry.empty())
        return place;
    // The order decides: stale first, then a previous found at the path itself, then a result that
    // is not the run's file (otherFile); waits only when there is no result or it is the run's.
    if (journal.state == EState::stale)
        place.where = EPrevious::stale;
    else if (hasResult &&
             (result.IsSameFile(previous) || (!journal.copyingBack && IsTheCopiedResult(result, journal))))
        place.where = EPrevious::atThePath;
    else if (hasResult && !IsTheFileTheRunWrote(folder, name, journal))
        place.where = EPrevious::otherFile;
    else
        place.where = EPrevious::waits;
    return place;
}


SStep SettlePrevious(const platform::CFolder& folder, const std::string& name, SResultJournal& journal,
                     EWaiting waiting, const FWriteJournal& write, int result)
{
    if (journal.state == EState::idle)
        return {};
    const int at = folder.Descriptor();
    const SPreviousPlace previous = FindPrevious(at, name, journal);
    switch (previous.where) {
    case EPrevious::none:
        NothingAside(journal); // gone, or another file since: nothing of the run's waits
        return Done(false);
    case EPrevious::stale:
        if (!Unlink(at, previous.entry))
            return CouldNot("A previous result that could not be removed is in the way: " +
                            folder.PathOf(previous.entry) + ": " + Reason(errno));
        NothingAside(journal);
        return Done(true);
    case EPrevious::atThePath:
        // Set aside up to a second name, or copied, only: the result is still in place.
        if (!Unlink(at, previous.entry))
            return CannotTouch(folder, previous.entry, "removed", errno);
        NothingAside(journal);
        return Done(true);
    case EPrevious::otherFile:
        return CouldNot(BothKept(folder, name));
    case EPrevious::waits:
        break;
    }
    // With keep, a waiting previous stays where it is and the journal is unchanged.
    if (waiting == EWaiting::keep)
        return {};
    SPathStatus current;
    const bool hasResult = platform::QueryEntryStatus(at, name, current);
    // A copied or partly copied-back previous goes straight to copying when a result is there;
    // otherwise a rename comes first, and a copy follows only after a permission failure with a
    // result present.
    bool tryCopy = journal.copied || journal.copyingBack;
    if (!tryCopy || !hasResult) {
        const SStep renamed = PutBackByName(folder, name, journal, hasResult, tryCopy);
        if (renamed.outcome == EStep::done || !tryCopy || !hasResult)
            return renamed;
    }
    return PutBackByCopy(folder, name, journal, write, result);
}


SStep SettleIntermediateFiles(const platform::CFolder& folder, SResultJournal& journal)
{
    if (journal.intermediate.empty())
        return {};
    const int at = folder.Descriptor();
    bool removed = false;
    // Entries are taken from the back and popped once settled, so a failure returns with the
    // failing file and those before it still listed for a later settle; files not the run's leave
    // the list but stay on disk.
    while (!journal.intermediate.empty()) {
        const SResultJournal::SNamedFile& file = journal.intermediate.back();
        SPathStatus status;
        if (platform::QueryEntryStatus(at, file.name, status) && IsRunsOwn(status, file.file)) {
            if (!Unlink(at, file.name))
                return CannotTouch(folder, file.name, "removed", errno);
            removed = true;
        }
        journal.intermediate.pop_back();
    }
    return Done(removed);
}

bool SettleDeadRun(const platform::CFolder& folder, const std::string& name, SResultJournal& journal,
                   EWaiting waiting, const FWriteJournal& write, SStep& stopped, bool& restored)
{
    restored = false;
    // SettleScratch runs before SettlePrevious, so a scratch holding the previous result has been
    // renamed to its previous name or dropped before the previous is looked for.
    const std::function<SStep()> steps[] = {
        [&] { return SettleScratch(folder, name, journal); },
        [&] { return SettlePrevious(folder, name, journal, waiting, write); },
        [&] { return SettleCreated(folder, name, journal); },
        [&] { return SettleIntermediateFiles(folder, journal); },
    };
    for (const auto& step : steps) {
        const SStep done = step();
        if (done.outcome == EStep::couldNot) {
            stopped = done;
            return false;
        }
        if (done.outcome != EStep::done)
            continue;
        restored = restored || done.restored;
        std::string reason;
        // The change of names on disk before its entry leaves the journal.
        if (done.renamed && !folder.Sync(reason)) {
            stopped = CouldNot("The result's folder cannot be written to disk: " + folder.Path() + ": " + reason);
            return false;
        }
        if (!write(journal)) {
            stopped = CouldNot("The result's lock file cannot be written: " + folder.PathOf(LockName(name)) + ": " +
                               Reason(errno));
            return false;
        }
    }
    return true;
}

std::string WhereThePreviousResultIs(const platform::CFolder& folder, const std::string& name,
                                     const SResultJournal* journal)
{
    const std::string result = folder.PathOf(name);
    // With no journal, only an entry at the previous name is known, so both files are described as
    // uncertain.
    if (journal == nullptr) {
        SPathStatus status;
        if (platform::QueryEntryStatus(folder.Descriptor(), PreviousName(name), status))
            return "; " + result + " may be partial, and " + folder.PathOf(PreviousName(name)) +
                   " may hold the last complete result";
        return {};
    }
    // In the shown code, stale is set only after a copy-back finished and the previous could not
    // be removed, so the result is complete.
    if (journal->state == EState::stale)
        return "; " + result + " is the complete result";
    const SPreviousPlace previous = FindPrevious(folder.Descriptor(), name, *journal);
    switch (previous.where) {
    case EPrevious::atThePath:
        return "; " + result + " is the complete result";
    case EPrevious::otherFile:
    case EPrevious::waits:
        return "; the previous complete result is " + folder.PathOf(previous.entry) + ", and " + result +
               " may be partial";
    case EPrevious::none:
    case EPrevious::stale:
        break;
    }
    return {};
}

} // namespace Metier_Velmar
