#pragma once

// The rules of a run's journal (SResultJournal, in "<result>.lock"), applied in
// ResultSettlement.cpp and by the run itself (RunResult.cpp).
//
// States ("state"), each on disk once the fdatasync of the lock file that writes it returns:
//   idle   no previous result waits. "scratch" may name a file the run is making.
//   aside  the previous result ("previous": its size, time, device and inode) waits under
//          "<result>.previous", or, while "scratch" still names its file, under that name (an
//          exchange of names, or a copy not yet renamed). "writing" is the file the run writes
//          at the result's path, "header" the digest of its first bytes once they are on disk.
//          "aside copied": the previous result is a copy; while "scratch" is named, the result
//          itself is untouched.
//   stale  the run completed: the result at the path is whole and on disk (synced before the
//          state is written); the previous result is never put back, only removed.
// A name enters the journal before the call that makes it, and leaves it only once the step
// that settles it is done. The folder is synced once the lock file appears, between the second
// name and the rename of a set-aside, after a result is made where there was none, and after a
// dead run is settled.
//
// Who acts on a journal: only the user who alone could have written it, the lock file's owner
// when nobody else may write the lock file. Anyone else (root too) only reads it, to say whose
// it is and where the complete result is, and is refused before the first pass. A journal that
// cannot be read whole is acted on by nobody. A lock file appears under its name holding its
// journal, so an empty one is never a run's.
//
// Settling a dead run (under the lock, by its owner): one step per entry, each answering done,
// could not (with a sentence naming the file, its owner and the reason) or nothing.
//   scratch       the run's own file under that name (its identity, or still empty and this
//                 user's) goes; one holding the previous result takes the previous result's
//                 name; any other file under that name is left alone.
//   previous      aside: a second name of the result itself goes; the file the run was writing
//                 (identity and header) gets its previous result back, or is kept by a next
//                 run that completes in its place; any other file at the path stays, beside the
//                 previous result, and both are told. stale: the previous result goes.
//   created       an empty result the run made where there was none goes.
//   intermediate  the forward and backward files of a run that died before completing go.
// A step that could not be done keeps its entry: the run is refused, the opening says why, and
// the owner's next run or opening finishes it.

#include "model/run/ResultJournal.h"
#include "platform/Folder.h"

#include <string>

namespace Metier_Velmar {

enum class EStep { nothing, done, couldNot };

struct SStep {
    EStep outcome = EStep::nothing;
    std::string error;      // could not: a sentence naming the file, its owner and the reason,
    bool keptAside = false; // or, when the previous result stays aside: "<its path>: <reason>"
    bool restored = false;  // done by giving the result's path its previous result back
};

// A scratch name beside the result: "<name>.new.XXXXXX", or ".new.XXXXXX" near the name limit.
std::string ScratchName(const platform::CFolder& folder, const std::string& name);
bool IsScratchName(const std::string& name, const std::string& candidate);

// The steps, on what a run left in `journal`. They change the journal as their entries leave
// it; the caller writes it after each done step.
SStep SettleScratch(const platform::CFolder& folder, const std::string& name, SResultJournal& journal);
enum class EWaiting {
    keep,    // a previous result that waits stays aside for a next run
    putBack, // it comes back
};
SStep SettlePrevious(const platform::CFolder& folder, const std::string& name, SResultJournal& journal,
                     EWaiting waiting);

// Where the journal's previous result stands, looked at without touching anything.
enum class EPrevious {
    none,       // nothing of the run's waits (idle, or gone, or another file under its name)
    stale,      // the run completed: it only waits to be removed
    secondName, // the result's path still names it: set aside up to its second name only
    otherFile,  // a file at the path that is not the one the run was writing
    waits,      // it waits for the file the run was writing (or for none at the path)
};
EPrevious FindPrevious(int folder, const std::string& name, const SResultJournal& journal);
SStep SettleCreated(const platform::CFolder& folder, const std::string& name, SResultJournal& journal);
SStep SettleIntermediateFiles(const platform::CFolder& folder, const std::string& name, SResultJournal& journal);

// Removes the forward and backward files beside the result `name` that are this user's.
void RemoveIntermediateFiles(int folder, const std::string& name);
// The same beside the result at `resultPath` (links not followed).
void RemoveIntermediateFiles(const std::string& resultPath);

// The previous result back at the result's name over the file the run was writing (`result`:
// that file open, -1 to look it up): by a rename, or by copying its bytes where this user may
// not replace the name or it was set aside as a copy. Done (restored), nothing when no previous
// result of the journal waits, could not when it cannot, or when another file is at the path.
SStep PutBackPrevious(const platform::CFolder& folder, const std::string& name, SResultJournal& journal,
                      int result = -1);

// The sentence that tells a file at the result's path that is not the one the run was writing,
// kept beside the previous result.
std::string BothKept(const platform::CFolder& folder, const std::string& name);

// True when the file at the result's path is the one `journal` says the run was writing.
bool IsTheFileTheRunWrote(int folder, const std::string& name, const SResultJournal& journal);

} // namespace Metier_Velmar
