#pragma once

// The rules of a run's journal (SResultJournal, in "<result>.lock"), applied here, by the lock
// file (ResultLockFile.cpp) and by the run itself (RunResult.cpp).
//
// The lock file appears under its name holding its journal, readable by all (it holds no
// secret), so an empty one is never a run's. Its "owner" names the run while it runs: a journal
// whose owner still runs on this machine is busy, whether or not its lock could be taken. Once
// the owner runs no more, the journal is dead: a run or an opening claims it by one exchange of
// names that only one of them can win (where the file system cannot exchange names, it is taken
// over in place, under its lock), becomes its owner, and settles it. Names that lock files take
// before their own ("<result>.lock.XXXXXX") hold a journal themselves, or are empty and without
// permissions until they do; the user's next run or opening removes those whose run is dead.
//
// Who acts on a journal: only the user who alone could have written it, the lock file's owner
// when nobody else may write the lock file. Anyone else (root too) only reads it, to say whose
// it is and where the complete result is, and is refused before the first pass. A journal that
// cannot be read whole is acted on by nobody.
//
// States ("state"), each on disk once the fdatasync of the lock file that writes it returns:
//   idle   no previous result waits.
//   aside  the previous result ("previous": its size, time and identity) waits under
//          "<result>.previous", or, while "scratch" still names its file, under that name (an
//          exchange of names, or a copy not yet renamed). "writing" is the file the run writes at
//          the result's path, "header" the digest of the first bytes the run writes there, named
//          before they are written. "aside copied": the previous result is a copy and the result
//          file itself is rewritten; "copy-back": the previous result's bytes are being copied
//          back into it.
//   stale  the run completed: the result at the path is whole and on disk (synced before the
//          state is written); the previous result is never put back, only removed.
// Besides: "scratch", a name the run is making ("scratch-file" once made); "created", a result
// made where there was none; "intermediate", the forward and backward files the run makes.
//
// The file at the result's path is the run's only while it is "writing" (device and inode, and
// creation time where the file system keeps it) and is empty, begins with the header's bytes, is
// being copied back, or is the untouched result a copy was made from. Any other file there is
// kept, beside the previous result, and both are told.
//
// A name enters the journal before the call that makes it, and the file is made new (never
// opened over what is there); a result where there was none is made under a scratch name, then
// renamed to its own without replacing anything. An entry leaves the journal once its step is
// done and on disk: after a step that made, renamed or removed a name, the folder is synced
// before the journal without the entry is written.
//
// Settling a dead run (by its owner, having claimed it): one step per entry, in this order, each
// answering done, could not (with a sentence naming the file, its owner and the reason) or
// nothing.
//   scratch       the run's own file under that name (its identity, or still empty, this user's
//                 and with no other name) goes; one holding the previous result takes the previous
//                 result's name, or goes when it is a copy; any other file under that name stays.
//   previous      aside: a second name of the result itself, or the copy of a result still
//                 untouched, goes; the file the run was writing gets the previous result back (a
//                 copy-back resumes), or is kept by a next run that writes there in its place;
//                 any other file at the path stays, beside the previous result. stale: the
//                 previous result goes.
//   created       an empty result the run made where there was none goes.
//   intermediate  the forward and backward files the run made (their identity, or still empty,
//                 this user's and with no other name) go; a completed run names none.
// A step that could not be done keeps its entry: the run is refused, the opening says why, and
// the owner's next run or opening finishes it.

#include "model/run/ResultJournal.h"
#include "platform/Folder.h"

#include <functional>
#include <string>

namespace Metier_Velmar {

enum class EStep { nothing, done, couldNot };

struct SStep {
    EStep outcome = EStep::nothing;
    std::string error;      // could not: a sentence naming the file, its owner and the reason,
    bool keptAside = false; // or, when the previous result stays aside: "<its path>: <reason>"
    bool restored = false;  // done by giving the result's path its previous result back
    bool renamed = false;   // done by making, renaming or removing a name
};

// Writes the journal (on disk when it returns); false with errno kept.
using FWriteJournal = std::function<bool(const SResultJournal&)>;

// A scratch name beside the result: "<name>.new.XXXXXX", or ".new.XXXXXX" near the name limit.
std::string ScratchName(const platform::CFolder& folder, const std::string& name);
bool IsScratchName(const std::string& name, const std::string& candidate);

// Steps of the settle that a run also takes on its own, on what is in `journal`. They change the
// journal as their entries leave it; the caller writes it after each done step.
enum class EWaiting {
    keep,    // a previous result that waits stays aside for a next run
    putBack, // it comes back
};
// `result`: the file the run was writing, open (-1 to open it by its name).
SStep SettlePrevious(const platform::CFolder& folder, const std::string& name, SResultJournal& journal,
                     EWaiting waiting, const FWriteJournal& write, int result = -1);
SStep SettleIntermediateFiles(const platform::CFolder& folder, SResultJournal& journal);

// The steps in order, writing the journal after each done step (the folder synced first where
// it changed). False with the step that could not be done; `restored`: a previous result came
// back.
bool SettleDeadRun(const platform::CFolder& folder, const std::string& name, SResultJournal& journal,
                   EWaiting waiting, const FWriteJournal& write, SStep& stopped, bool& restored);

// Where the journal's previous result stands, looked at without touching anything.
enum class EPrevious {
    none,      // nothing of the run's waits (idle, or gone, or another file under its name)
    stale,     // the run completed: it only waits to be removed
    atThePath, // the result is still in place: set aside up to a second name, or copied
    otherFile, // a file at the path that is not the one the run was writing
    waits,     // it waits for the file the run was writing (or for none at the path)
};
struct SPreviousPlace {
    EPrevious where = EPrevious::none;
    std::string entry; // the name it waits under
};
SPreviousPlace FindPrevious(int folder, const std::string& name, const SResultJournal& journal);

// True when the file at the result's path (`opened`: that file open, -1 to look it up) is the
// one `journal` says the run was writing.
bool IsTheFileTheRunWrote(int folder, const std::string& name, const SResultJournal& journal, int opened = -1);

// The sentence that tells a file at the result's path that is not the one the run was writing,
// kept beside the previous result.
std::string BothKept(const platform::CFolder& folder, const std::string& name);

// Where a run that did not end left the last complete result, as far as its journal tells (null:
// a journal that cannot be read): the end of a sentence for the user, empty when nothing tells.
std::string WhereThePreviousResultIs(const platform::CFolder& folder, const std::string& name,
                                     const SResultJournal* journal);

} // namespace Metier_Velmar
