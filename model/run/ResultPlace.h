#pragma once

#include "platform/FileIdentity.h"
#include "platform/PathWalk.h"

#include <string>

namespace Metier_Velmar {

// The result's place: the folder that holds the file its path finally names, held open, that
// file's name there, and its path with the links followed.
using SResultPlace = platform::SWalkedPath;

// What a run does with its forward and backward files at its end.
enum class EIntermediateFiles {
    none,    // it makes none (single pass)
    removed, // they go
    kept,    // they take their names beside the result ("mission_FW.velout", "mission_BW.velout")
};

// Walks `resultPath` to the folder of the file it names (see platform::WalkPath: a link another
// user made where others may write is never followed, `refusedLink` true then). False with a
// sentence for the user.
bool OpenResultPlace(const std::string& resultPath, SResultPlace& place, std::string& problem,
                     bool* refusedLink = nullptr);

// What is at the result's name that a run may not replace (a folder, no regular file, a file
// write-protected or that this user may not replace), or at the name `name` a kept forward or
// backward file takes (a folder, what this user may not replace, a file this user may not write): a
// sentence, empty when none.
std::string ResultNameProblem(const SResultPlace& place, const std::string& resultPath);
std::string KeptNameProblem(const platform::CFolder& folder, const std::string& name);
// In a folder with the sticky bit: another user's file at `name` (not the folder owner's) other
// than `began`, what was there when the run began (null where that is not known), which even
// root's run puts nothing over. "<path> (owner <user>)", empty when none.
std::string AnotherUsersFileAt(const platform::CFolder& folder, const std::string& name,
                               const platform::SPathStatus* began);

// The same walk as OpenResultPlace, and what a run is refused for before it touches anything: a
// name too long for the lock file or the kept forward and backward files, a folder that cannot be
// written, a result that is a folder, no regular file, write-protected or that this user may not
// replace, and under the names the forward and backward files are to keep, what this user may not
// replace.
bool CheckResultPlace(const std::string& resultPath, EIntermediateFiles intermediate, SResultPlace& place,
                      std::string& problem);

// Renames the whole file `name` to a new visible name beside `final` ("mission.new-Ab12Cd.velout"),
// never over what is there: that name, or `name` where none could be given.
std::string KeepBeside(const platform::CFolder& folder, const std::string& name, const std::string& final);
} // namespace Metier_Velmar
