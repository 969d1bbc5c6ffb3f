/*
 * Checks, before a run touches anything, that a result path can be written. OpenResultPlace walks
 * the path to the folder that holds the result and keeps that folder open. CheckResultPlace builds
 * on that walk and refuses names too long for the lock and kept files, a folder that cannot be
 * written, and whatever stands at the result's name or at the kept forward and backward names.
 * Each refusal is a sentence for the user that names the entry and its owner and, where this user
 * cannot clear it, who can, with the Save As way out.
 */
#include "model/run/ResultPlace.h"

#include "model/files/PathUtils.h"
#include "model/run/ResultNames.h"
#include "platform/FolderEntry.h"
#include "platform/UserName.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Metier_Velmar {

namespace {

// How a result that cannot be replaced is left alone.
const std::string kWayOut = std::string("; or ") + kSaveAs;

} // namespace

bool OpenResultPlace(const std::string& resultPath, SResultPlace& place, std::string& problem, bool* refusedLink)
{
    // Reset first, so that every return leaves it set, true only in the refused-link case below.
    if (refusedLink != nullptr)
        *refusedLink = false;
    platform::SRefusedLink refused;
    std::string reason;
    if (!platform::WalkPath(resultPath, place, reason, refused)) {
        // A non-empty refused path tells a refused link apart from a folder that failed to open;
        // removing the link is offered only when the walk found this user may remove it.
        if (!refused.path.empty()) {
            if (refusedLink != nullptr)
                *refusedLink = true;
            problem = "The result file's path is a link that another user made in a folder others may write: " +
                      refused.path + " (owner " + platform::UserName(refused.owner) + "). It is not followed: " +
                      (refused.removable ? "remove it, or give the result the path it leads to"
                                         : "only " + OwnerOrFolderOwner(refused.owner, refused.folderOwner) +
                                               " can remove it; give the result the path it leads to" + kWayOut);
        } else {
            // Where the walk stopped: the folder (or what stands in a folder's place) it could not open.
            const std::string folder =
                !place.path.empty() ? place.path : std::filesystem::path(resultPath).parent_path().string();
            // Where the walk stopped before recording a path, the given path's parent is shown,
            // and "." for a bare name such as "mission.velout", whose parent is empty.
            problem = "The result's folder cannot be opened: " + (folder.empty() ? std::string(".") : folder) + ": " +
                      reason;
        }
        return false;
    }
    // A walk that succeeds with no final name ended on a folder, so there is no file name to
    // write.
    if (place.name.empty()) {
        problem = "Output data file is a folder: " + resultPath;
        return false;
    }
    return true;
}

// The checks run in a fixed order (folder, not regular, write-protected, not removable), so each
// entry gets the most specific refusal; a missing entry is no problem, as the run creates the
// result.
std::string ResultNameProblem(const SResultPlace& place, const std::string& resultPath)
{
    const platform::CFolder& folder = place.folder;
    const int at = folder.Descriptor();
    platform::SPathStatus status;
    if (!platform::QueryEntryStatus(at, place.name, status))
        return errno == ENOENT ? std::string() : "The result file cannot be reached: " + place.path + ": " + Reason(errno);
    // For a folder of this user's own, no owner is named, since the user may remove it.
    if (status.IsFolder()) {
        // Another user's: whose, and who may remove it.
        const std::string whose =
            status.owner == ::geteuid()
                ? std::string()
                : " (owner " + platform::UserName(status.owner) + "). " +
                      (MayRemove(folder, status) ? std::string("Remove it by hand")
                                                 : "Only " + OthersWhoMayRemove(folder, status) + " can remove it" + kWayOut);
        return "Output data file is a folder: " + resultPath + whose;
    }
    if (!status.IsRegular())
        return "The result file is not a regular file: " + place.path + WhatIsThere(folder, place.name);
    // Write protection comes before the removal right, so a file the folder lets this user replace
    // is still refused when the user may not write it.
    if (platform::IsWriteProtected(at, place.name, status)) {
        const std::string owner = platform::UserName(status.owner);
        return "The result file is write-protected: " + place.path + " (owner " + owner + "). " +
               (status.owner == ::geteuid() ? std::string("Make it writable") : "Only " + owner + " can make it writable") +
               kWayOut;
    }
    if (!MayRemove(folder, status))
        return "The result file is another user's and cannot be replaced here: " + place.path + " (owner " +
               platform::UserName(status.owner) + "). Only " + OthersWhoMayRemove(folder, status) + " can replace it" +
               kWayOut;
    return {};
}

// Unlike ResultNameProblem, any failed query, not only ENOENT, counts as nothing in the way.
std::string KeptNameProblem(const platform::CFolder& folder, const std::string& name)
{
    // A kept forward or backward file takes its name by a rename, which never follows what is there.
    platform::SPathStatus kept;
    if (!platform::QueryEntryStatus(folder.Descriptor(), name, kept))
        return {};
    // Another user's entry that is no file (a link, a pipe) is not this run's to replace, in a group
    // folder too.
    if (kept.IsFolder() || !MayRemove(folder, kept) || (!kept.IsRegular() && kept.owner != ::geteuid()))
        return "The intermediate file " + folder.PathOf(name) + " is in the way" + WhatIsThere(folder, name);
    // As the result: a file this user may not write is not replaced, though the folder allows it.
    if (kept.IsRegular() && platform::IsWriteProtected(folder.Descriptor(), name, kept)) {
        const std::string owner = platform::UserName(kept.owner);
        return "The intermediate file " + folder.PathOf(name) + " is write-protected (owner " + owner + "). " +
               (kept.owner == ::geteuid() ? std::string("Make it writable") : "Only " + owner + " can make it writable") +
               kWayOut;
    }
    return {};
}

std::string AnotherUsersFileAt(const platform::CFolder& folder, const std::string& name,
                               const platform::SPathStatus* began)
{
    // The sticky bit and the folder's owner are read through the held descriptor, from the folder
    // actually open rather than one looked up again by path.
    platform::SPathStatus status;
    platform::SPathStatus held;
    if (!platform::QueryEntryStatus(folder.Descriptor(), name, status) || status.owner == ::geteuid() ||
        (began != nullptr && began->exists && status.IsSameFile(*began)) ||
        !platform::QueryOpenStatus(folder.Descriptor(), held) || (held.mode & S_ISVTX) == 0 ||
        status.owner == held.owner)
        return {};
    return folder.PathOf(name) + " (owner " + platform::UserName(status.owner) + ")";
}

std::string KeepBeside(const platform::CFolder& folder, const std::string& name, const std::string& final)
{
    // Only a collision (EEXIST) is retried, at most ten times with a fresh name; an empty name or
    // any other failure stops at once, and `name` is returned with the file still under it.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::string made = NewFileName(folder, final);
        if (!made.empty() && platform::RenameToNewName(folder.Descriptor(), name, made))
            return made;
        if (made.empty() || errno != EEXIST)
            break;
    }
    return name;
}

bool CheckResultPlace(const std::string& resultPath, EIntermediateFiles intermediate, SResultPlace& place,
                      std::string& problem)
{
    if (!OpenResultPlace(resultPath, place, problem))
        return false;
    const platform::CFolder& folder = place.folder;
    const int at = folder.Descriptor();
    // The lock name is always index 0, and the kept-name loop below starts at 1. Example with a
    // 255-byte limit: a 251-byte result name gives a 256-byte lock name, and the run is refused
    // here.
    std::vector<std::string> names = {LockName(place.name)};
    if (intermediate == EIntermediateFiles::kept)
        for (const char* suffix : {"_FW", "_BW"})
            names.push_back(IntermediateFileName(place.name, suffix));
    for (const std::string& name : names)
        if (static_cast<long>(name.size()) > folder.NameMax()) {
            problem = "The result file's name is too long for the files written beside it: " + folder.PathOf(name) +
                      ": " + Reason(ENAMETOOLONG);
            return false;
        }
    // AT_EACCESS tests with the effective user and group, the ones the run's own file operations
    // use; creating and renaming entries needs both write and search on the folder.
    if (::faccessat(at, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        const std::string shown = folder.Path().empty() ? std::string(".") : folder.Path();
        problem = "The result's folder cannot be written: " + shown + ": " + Reason(errno);
        return false;
    }
    if (std::string found = ResultNameProblem(place, resultPath); !found.empty()) {
        problem = std::move(found);
        return false;
    }
    for (std::size_t i = 1; i < names.size(); ++i)
        if (std::string found = KeptNameProblem(folder, names[i]); !found.empty()) {
            problem = std::move(found);
            return false;
        }
    return true;
}

} // namespace Metier_Velmar
