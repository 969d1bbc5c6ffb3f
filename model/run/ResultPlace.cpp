#include "model/run/ResultPlace.h"

#include "model/files/PathUtils.h"
#include "model/run/ResultNames.h"
#include "model/run/ResultSettlement.h"
#include "platform/FileReplacement.h"
#include "platform/LinkTarget.h"
#include "platform/UserName.h"

#include <cerrno>
#include <climits>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace Metier_Velmar {

bool OpenResultPlace(const std::string& resultPath, SResultPlace& place, std::string& problem, bool* refusedLink)
{
    if (refusedLink != nullptr)
        *refusedLink = false;
    std::string reason;
    platform::SRefusedLink refused;
    if (!platform::FollowLinks(resultPath, place.path, reason, &refused)) {
        if (!refused.path.empty()) {
            if (refusedLink != nullptr)
                *refusedLink = true;
            problem = "The result file's path is a link that another user made in a folder others may write: " +
                      refused.path + " (owner " + platform::UserName(refused.owner) +
                      "). It is not followed: remove it, or give the result the path it leads to";
        } else {
            problem = "The result file cannot be reached: " + resultPath + ": " + reason;
        }
        return false;
    }
    const std::filesystem::path file(place.path);
    place.name = file.filename().string();
    if (place.name.empty() || place.name == "." || place.name == "..") {
        problem = "Output data file is a folder: " + resultPath;
        return false;
    }
    const std::string folder = file.parent_path().string();
    if (!place.folder.Open(folder, reason)) {
        problem = "The result's folder cannot be opened: " + (folder.empty() ? std::string(".") : folder) + ": " + reason;
        return false;
    }
    return true;
}

bool CheckResultPlace(const std::string& resultPath, SResultPlace& place, std::string& problem)
{
    if (!OpenResultPlace(resultPath, place, problem))
        return false;
    const int folder = place.folder.Descriptor();
    const std::string previous = PreviousName(place.name);
    if (static_cast<long>(previous.size()) > place.folder.NameMax()) {
        problem = "The result file's name is too long to keep its previous result beside it: " +
                  place.folder.PathOf(previous) + ": " + Reason(ENAMETOOLONG);
        return false;
    }
    const std::string intermediate = IntermediateFileName(place.path, "_FW");
    if (intermediate.size() >= PATH_MAX) {
        problem = "The result file's path is too long for the files written beside it: " + intermediate + ": " +
                  Reason(ENAMETOOLONG);
        return false;
    }
    if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        const std::string shown = place.folder.Path().empty() ? std::string(".") : place.folder.Path();
        problem = "The result's folder cannot be written: " + shown + ": " + Reason(errno);
        return false;
    }
    platform::SPathStatus status;
    if (!platform::QueryEntryStatus(folder, place.name, status)) {
        if (errno == ENOENT)
            return true;
        problem = "The result file cannot be reached: " + place.path + ": " + Reason(errno);
        return false;
    }
    if (status.IsFolder()) {
        problem = "Output data file is a folder: " + resultPath;
        return false;
    }
    if (!status.IsRegular()) {
        problem = "The result file is not a regular file: " + place.path;
        return false;
    }
    if (platform::IsWriteProtected(folder, place.name, status)) {
        problem = "The result file is write-protected: " + place.path + ": " + Reason(EACCES);
        return false;
    }
    return true;
}

std::string RewriteInPlaceProblem(const platform::CFolder& folder, const std::string& name)
{
    // Kept as a copy, a result is rewritten in place: never one that other names lead to as well
    // (a hard link another user made to a file of a third).
    platform::SPathStatus status;
    int cause = 0;
    if (!platform::QueryEntryStatus(folder.Descriptor(), name, status) || status.size == 0 || status.links < 2 ||
        platform::MayReplaceEntry(folder.Descriptor(), status, cause) || cause != EPERM)
        return {};
    return "The result file cannot be rewritten in place, it has other names that would change with it: " +
           folder.PathOf(name) + " (owner " + platform::UserName(status.owner) + ", " + std::to_string(status.links) +
           " names)";
}

std::string PreviousResultProblem(const platform::CFolder& folder, const std::string& name,
                                  const SResultJournal* journal)
{
    const std::string previous = PreviousName(name);
    platform::SPathStatus status;
    if (!platform::QueryEntryStatus(folder.Descriptor(), previous, status))
        return {};
    switch (journal != nullptr ? FindPrevious(folder.Descriptor(), name, *journal).where : EPrevious::none) {
    case EPrevious::none: {
        // The user's own file under that name is told as it is; anything else with what and whose.
        const bool usersOwn = status.IsRegular() && status.owner == ::geteuid();
        return "The previous result cannot be kept aside, " + folder.PathOf(previous) + " is in the way" +
               (usersOwn ? std::string() : WhatIsThere(folder, previous));
    }
    case EPrevious::otherFile:
        // While the journal names a scratch file, its first step may still change that.
        return journal->scratch.empty() ? BothKept(folder, name) : std::string();
    case EPrevious::stale:
    case EPrevious::atThePath:
    case EPrevious::waits:
        break;
    }
    return {};
}

std::string MakeWayForIntermediateFiles(const platform::CFolder& folder, const std::string& name)
{
    const int at = folder.Descriptor();
    for (const char* suffix : {"_FW", "_BW"}) {
        const std::string entry = IntermediateFileName(name, suffix);
        platform::SPathStatus status;
        if (!platform::QueryEntryStatus(at, entry, status))
            continue;
        int cause = 0;
        if (!status.IsFolder() && platform::MayReplaceEntry(at, status, cause)) {
            if (::unlinkat(at, entry.c_str(), 0) == 0 || errno == ENOENT)
                continue;
            cause = errno;
        }
        if (status.IsRegular() && status.owner != ::geteuid() && cause != 0)
            return "The intermediate file " + folder.PathOf(entry) + " is another user's (owner " +
                   platform::UserName(status.owner) + ") and cannot be replaced: " + Reason(cause) +
                   ". That user's next run replaces it; only " + OthersWhoMayRemove(folder, status) +
                   " can remove it";
        return "The intermediate file " + folder.PathOf(entry) + " is in the way" + WhatIsThere(folder, entry);
    }
    return {};
}

} // namespace Metier_Velmar
