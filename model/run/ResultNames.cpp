/*
 * Builds and recognizes the names a run gives its own files, and words the messages that say what
 * stands at an entry and who may remove it. Each name is made with platform::UniqueFileName on a
 * base and recognized with platform::IsUniqueFileName on the same base. OwnFileBase depends on
 * folder.NameMax(), so an own-file name is recognized only against the folder and name it was made
 * from.
 */
#include "model/run/ResultNames.h"

#include "model/files/PathUtils.h"

#include "platform/FolderEntry.h"
#include "platform/UserName.h"

#include <cstring>
#include <utility>

#include <sys/stat.h>

namespace Metier_Velmar {

namespace {

constexpr std::size_t kRandomEnd = 6;

// "." and `name` and ".", `name` cut at a character's start where the whole would not fit.
std::string OwnFileBase(const platform::CFolder& folder, const std::string& name)
{
    // Leaves room for the two dots and kRandomEnd more characters: with NameMax 255, room is 247,
    // and a 300-byte name is cut to 247 bytes.
    const long room = folder.NameMax() - 2 - static_cast<long>(kRandomEnd);
    std::string kept = name;
    if (room <= 0)
        kept.clear();
    else if (static_cast<long>(kept.size()) > room) {
        kept.resize(static_cast<std::size_t>(room));
        // UTF-8 continuation bytes (10xxxxxx) at the cut go first.
        while (!kept.empty() && (static_cast<unsigned char>(kept.back()) & 0xC0) == 0x80)
            kept.pop_back();
        // Then the lead byte goes, so no partial character stays. A cut just after a complete
        // multi-byte character drops that whole character too: for "é" (C3 A9), both bytes go.
        if (!kept.empty() && (static_cast<unsigned char>(kept.back()) & 0x80) != 0)
            kept.pop_back();
    }
    return "." + kept + ".";
}

std::string Described(const platform::SPathStatus& status)
{
    return ": " + KindOf(status) + " (owner " + platform::UserName(status.owner) + ")";
}

} // namespace

std::string OwnFileName(const platform::CFolder& folder, const std::string& name)
{
    return platform::UniqueFileName(OwnFileBase(folder, name));
}

bool IsOwnFileName(const platform::CFolder& folder, const std::string& name, const std::string& candidate)
{
    return platform::IsUniqueFileName(OwnFileBase(folder, name), candidate);
}

namespace {

// "<stem>.new-" and "<ext>" of `name`.
std::pair<std::string, std::string> NewFileNameParts(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    // A dot at position 0 is no extension: "a.tar.gz" gives "a.tar.new-" and ".gz", ".hidden"
    // gives ".hidden.new-" and "".
    const bool extension = dot != std::string::npos && dot > 0;
    return {(extension ? name.substr(0, dot) : name) + ".new-", extension ? name.substr(dot) : std::string()};
}

} // namespace

std::string NewFileName(const platform::CFolder& folder, const std::string& name)
{
    const auto [start, end] = NewFileNameParts(name);
    const std::string made = platform::UniqueFileName(start) + end;
    // Empty when the made name exceeds the folder's limit, so callers must handle an empty result.
    return static_cast<long>(made.size()) > folder.NameMax() ? std::string() : made;
}

bool IsNewFileName(const std::string& name, const std::string& candidate)
{
    const auto [start, end] = NewFileNameParts(name);
    // The candidate must be longer than the extension and end with it. What precedes it must be a
    // unique name on the "<stem>.new-" start.
    return candidate.size() > end.size() && candidate.compare(candidate.size() - end.size(), end.size(), end) == 0 &&
           platform::IsUniqueFileName(start, candidate.substr(0, candidate.size() - end.size()));
}

std::string FinalName(const std::string& name, const std::string& role)
{
    // The result role keeps the name itself; every other role gets its intermediate name.
    return role == kResultRole ? name : IntermediateFileName(name, role);
}

std::string Reason(int error) { return std::strerror(error); }

std::string KindOf(const platform::SPathStatus& status)
{
    if (S_ISLNK(status.mode))
        return "a symbolic link";
    if (S_ISFIFO(status.mode))
        return "a FIFO";
    if (S_ISDIR(status.mode))
        return "a folder";
    if (S_ISCHR(status.mode) || S_ISBLK(status.mode))
        return "a device";
    if (S_ISSOCK(status.mode))
        return "a socket";
    return "a file";
}

bool MayRemove(const platform::CFolder& folder, const platform::SPathStatus& status)
{
    int ignored = 0;
    // The error is dropped: any failure reads as "may not remove".
    return platform::MayReplaceEntry(folder.Descriptor(), status, ignored);
}

std::string OwnerOrFolderOwner(unsigned owner, unsigned folderOwner)
{
    const std::string name = platform::UserName(owner);
    return folderOwner == owner ? name : name + " or the folder's owner (" + platform::UserName(folderOwner) + ")";
}

std::string OthersWhoMayRemove(const platform::CFolder& folder, const platform::SPathStatus& status)
{
    platform::SPathStatus held;
    // Falls back to the file's owner when the folder cannot be queried, so only one user is named.
    return OwnerOrFolderOwner(status.owner,
                              platform::QueryOpenStatus(folder.Descriptor(), held) ? held.owner : status.owner);
}

std::string WhatIsThere(const platform::CFolder& folder, const std::string& entry)
{
    platform::SPathStatus status;
    // Empty when nothing can be queried at the entry.
    if (!platform::QueryEntryStatus(folder.Descriptor(), entry, status))
        return {};
    return Described(status) + ". " +
           (MayRemove(folder, status) ? "Remove it by hand"
                                      : "Only " + OthersWhoMayRemove(folder, status) + " can remove it; or " + kSaveAs);
}

std::string WhatIsAt(const platform::CFolder& folder, const std::string& entry)
{
    platform::SPathStatus status;
    return platform::QueryEntryStatus(folder.Descriptor(), entry, status) ? Described(status) : std::string();
}

} // namespace Metier_Velmar
