#include "model/run/ResultNames.h"

#include "platform/FileReplacement.h"
#include "platform/UserName.h"

#include <cstring>

#include <sys/stat.h>

namespace Metier_Velmar {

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
    return platform::MayReplaceEntry(folder.Descriptor(), status, ignored);
}

std::string OthersWhoMayRemove(const platform::CFolder& folder, const platform::SPathStatus& status)
{
    platform::SPathStatus held;
    const std::string owner = platform::UserName(status.owner);
    if (!platform::QueryOpenStatus(folder.Descriptor(), held) || held.owner == status.owner)
        return owner;
    return owner + " or the folder's owner (" + platform::UserName(held.owner) + ")";
}

std::string WhatIsThere(const platform::CFolder& folder, const std::string& entry)
{
    platform::SPathStatus status;
    if (!platform::QueryEntryStatus(folder.Descriptor(), entry, status))
        return {};
    return ": " + KindOf(status) + " (owner " + platform::UserName(status.owner) + "). " +
           (MayRemove(folder, status) ? "Remove it by hand"
                                      : "Only " + OthersWhoMayRemove(folder, status) + " can remove it");
}

} // namespace Metier_Velmar
