/*
 * Resolves a path by following symbolic links one at a time with std::filesystem, for at most 40
 * hops. LinkTarget wraps FollowLinks and falls back to the path itself when it is empty or cannot
 * be resolved.
 */
#include "platform/LinkTarget.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform
{

bool FollowLinks(const std::string& path, std::string& target, std::string& reason)
{
    namespace fs = std::filesystem;
    fs::path file(path);
    // As many links as the system itself follows in one lookup.
    for (int hops = 0; hops < 40; ++hops)
    {
        std::error_code ec;
        // Any status other than a link, a missing file included, ends the walk with the current
        // path.
        if (!fs::is_symlink(fs::symlink_status(file, ec)))
        {
            const fs::path name = file.filename();
            // The folder is canonicalized only after a link was followed, so a path without links
            // comes back unchanged; the last name is kept as it is.
            if (hops > 0 && !name.empty() && name != "." && name != "..")
            {
                const fs::path folder = fs::weakly_canonical(file.has_parent_path() ? file.parent_path() : ".", ec);
                if (!ec)
                    file = folder / name;
            }
            target = file.string();
            return true;
        }
        const fs::path next = fs::read_symlink(file, ec);
        if (ec)
        {
            reason = ec.message();
            return false;
        }
        // A relative target is taken from the link's own folder: link a/b pointing to c/d
        // continues at a/c/d.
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
