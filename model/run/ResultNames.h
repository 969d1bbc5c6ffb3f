#pragma once

#include "platform/FileIdentity.h"
#include "platform/Folder.h"

#include <string>

namespace Metier_Velmar {

// The names a run gives files beside its result `name`, and how what is found there is told.

inline constexpr const char* kLockEnd = ".lock"; // the lock file, which names the run's files
inline std::string LockName(const std::string& name) { return name + kLockEnd; }

// What a file the run makes stands in for: the result, or its forward or backward file (the role
// is that file's suffix, "_FW" or "_BW").
inline constexpr const char* kResultRole = "result";
// The name of the file a run's file of `role` becomes beside the result `name`.
std::string FinalName(const std::string& name, const std::string& role);

// A name of the run's own for a file it makes beside the result, in place of `name` (the result,
// or its forward or backward file): ".<name>.XXXXXX", six random letters or digits at its end,
// `name` shortened where the folder's name limit asks. No file of the user's has such a name by
// chance.
std::string OwnFileName(const platform::CFolder& folder, const std::string& name);
// True when `candidate` has that form for `name`.
bool IsOwnFileName(const platform::CFolder& folder, const std::string& name, const std::string& candidate);

// A new visible name beside `name` for a whole file that cannot take it: "<stem>.new-XXXXXX<ext>"
// ("mission.new-Ab12Cd.velout"), six random letters or digits; empty when the folder's name
// limit leaves no room for it.
std::string NewFileName(const platform::CFolder& folder, const std::string& name);
// True when `candidate` has that form for `name`.
bool IsNewFileName(const std::string& name, const std::string& candidate);

// The system's sentence for an errno.
std::string Reason(int error);

// What an entry is, for a sentence: "a symbolic link", "a FIFO", "a folder", "a file", ...
std::string KindOf(const platform::SPathStatus& status);

// Whether this user may remove `status` from the folder (or give its name to another file).
bool MayRemove(const platform::CFolder& folder, const platform::SPathStatus& status);
// Who may, where this user may not: "<owner>", or "<owner> or the folder's owner (<owner>)".
std::string OwnerOrFolderOwner(unsigned owner, unsigned folderOwner);
std::string OthersWhoMayRemove(const platform::CFolder& folder, const platform::SPathStatus& status);

// The way out where what is in the result's way cannot be removed: the project, and so its
// result, renamed.
inline constexpr const char* kSaveAs =
    "save the project under another name (Save As), which gives its result another name";

// ": <what it is> (owner <user>). <Who may remove it>": what is at `entry` beside the result, for
// a refusal that names it, with the way out where this user may not remove it; empty when
// nothing is there.
std::string WhatIsThere(const platform::CFolder& folder, const std::string& entry);
// ": <what it is> (owner <user>)" alone, for what is left where it is.
std::string WhatIsAt(const platform::CFolder& folder, const std::string& entry);

} // namespace Metier_Velmar
