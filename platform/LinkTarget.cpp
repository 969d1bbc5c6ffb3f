#include "platform/LinkTarget.h"

#include "platform/FileIdentity.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

// True when `link` is no link, or one this user may trust (see FollowLinks); `owner` its owner.
bool IsTrustedLink(const std::filesystem::path& link, unsigned& owner)
{
    SPathStatus status;
    if (!QueryEntryStatus(AT_FDCWD, link.string(), status) || !S_ISLNK(status.mode))
        return true; // gone, or no link: the lookup that follows says why
    owner = status.owner;
    SPathStatus folder;
    if (!QueryPathStatus(link.has_parent_path() ? link.parent_path().string() : ".", folder))
        return false;
    return status.owner == ::geteuid() || status.owner == 0 || status.owner == folder.owner ||
           (folder.mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The first link along the folders of `file` that this user may not trust: false with it.
bool FoldersAreTrusted(const std::filesystem::path& file, SRefusedLink& refused)
{
    namespace fs = std::filesystem;
    fs::path prefix;
    for (const fs::path& part : file.parent_path())
    {
        prefix /= part;
        unsigned owner = 0;
        if (!IsTrustedLink(prefix, owner))
        {
            refused.path = prefix.string();
            refused.owner = owner;
            return false;
        }
    }
    return true;
}

}  // namespace

bool FollowLinks(const std::string& path, std::string& target, std::string& reason, SRefusedLink* refused)
{
    namespace fs = std::filesystem;
    fs::path file(path);
    // As many links as the system itself follows in one lookup.
    for (int hops = 0; hops < 40; ++hops)
    {
        if (refused != nullptr && !FoldersAreTrusted(file, *refused))
        {
            reason.clear();
            return false;
        }
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(file, ec)))
        {
            const fs::path name = file.filename();
            if (hops > 0 && !name.empty() && name != "." && name != "..")
            {
                const fs::path folder = fs::weakly_canonical(file.has_parent_path() ? file.parent_path() : ".", ec);
                if (!ec)
                    file = folder / name;
            }
            target = file.string();
            return true;
        }
        unsigned owner = 0;
        if (refused != nullptr && !IsTrustedLink(file, owner))
        {
            refused->path = file.string();
            refused->owner = owner;
            reason.clear();
            return false;
        }
        const fs::path next = fs::read_symlink(file, ec);
        if (ec)
        {
            reason = ec.message();
            return false;
        }
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    reason = std::strerror(ELOOP);
    return false;
}

std::string LinkTarget(const std::string& path)
{
    std::string target;
    std::string reason;
    return !path.empty() && FollowLinks(path, target, reason) ? target : path;
}

}  // namespace platform
