#pragma once

#include "model/run/ResultJournal.h"
#include "platform/Folder.h"

#include <string>

namespace Metier_Velmar {

// The result's place: the file its path finally names, and its folder held open.
struct SResultPlace {
    platform::CFolder folder;
    std::string path; // links followed
    std::string name; // in the folder
};

// Follows the links of `resultPath` that this user may trust (its own, root's, the folder
// owner's, or any in a folder no other user may write) and holds the folder of the file they
// lead to. False with a sentence for the user: a link another user made in a folder others may
// write is never followed (`refusedLink` true then), a folder that cannot be opened.
bool OpenResultPlace(const std::string& resultPath, SResultPlace& place, std::string& problem,
                     bool* refusedLink = nullptr);

// The same, and what a run is refused for before it touches anything: a name too long for the
// files beside it, a folder that cannot be written, a result that is a folder, no regular file,
// or write-protected.
bool CheckResultPlace(const std::string& resultPath, SResultPlace& place, std::string& problem);

// A file under the previous result's name that `journal` (of a run that died; null: none) does
// not account for, or a file at the path that is not the one that run was writing: empty when
// none.
std::string PreviousResultProblem(const platform::CFolder& folder, const std::string& name,
                                  const SResultJournal* journal);

// A result this user may write but not replace is rewritten in place: refused where other names
// (hard links) lead to that file too, since they would change with it. Empty when none.
std::string RewriteInPlaceProblem(const platform::CFolder& folder, const std::string& name);

// Makes way for a run's forward and backward files: what is at their names goes where this user
// may remove it (a name only: a link's target, a hard link's other names are untouched); a
// folder, or what this user may not remove, is refused here, before the first pass. Empty when
// the way is clear.
std::string MakeWayForIntermediateFiles(const platform::CFolder& folder, const std::string& name);

} // namespace Metier_Velmar
