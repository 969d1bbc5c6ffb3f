#include "platform/LinkTarget.h"

#include <filesystem>
#include <system_error>

namespace platform
{

std::string LinkTarget(const std::string& path)
{
    namespace fs = std::filesystem;
    if (path.empty())
        return path;
    fs::path current(path);
    // As many links as the system itself follows in one lookup.
    for (int hops = 0; hops < 40; ++hops)
    {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec)))
            return current.string();
        const fs::path target = fs::read_symlink(current, ec);
        if (ec)
            return current.string();
        current = target.is_absolute() ? target : current.parent_path() / target;
        // The folder as the system reaches it; ".." after a linked folder leaves its target.
        const fs::path folder = fs::weakly_canonical(current.parent_path(), ec);
        if (!ec && !current.filename().empty())
            current = folder / current.filename();
    }
    return path;
}

}  // namespace platform
