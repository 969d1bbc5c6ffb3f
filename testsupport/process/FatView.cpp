/*
 * Builds the environment that makes a child see a folder tree as a FAT-style drive, and makes the
 * tree's real owners and modes match what that view shows. The constructor keeps only the
 * permission bits of both modes. Environment turns these values into the variables the preloaded
 * library reads. PrepareTree applies them to the entries that exist before the child starts.
 */
#include "testsupport/process/FatView.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport
{

namespace
{

namespace fs = std::filesystem;

std::string Current(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable reads as empty, so Environment adds no stray ':' separator.
    return value != nullptr ? value : "";
}

std::string Octal(mode_t mode)
{
    char text[8];
    // Only the permission bits, with a leading 0: 0755 gives "0755". That is at most four
    // characters, so eight bytes suffice.
    std::snprintf(text, sizeof text, "0%o", static_cast<unsigned>(mode & 0777));
    return text;
}

// The entry given the view's owner (as root) and mode, not following a link.
bool Adopt(const fs::path& entry, uid_t owner, gid_t group, mode_t mode, std::string& error)
{
    struct stat status {};
    if (::lstat(entry.c_str(), &status) != 0)
    {
        error = entry.string() + ": " + std::strerror(errno);
        return false;
    }
    // Links are left as they are, because chmod would follow a link to its target.
    if (S_ISLNK(status.st_mode))
        return true;
    // The owner changes only when running as root; otherwise only the mode is set.
    if (::geteuid() == 0 && ::lchown(entry.c_str(), owner, group) != 0)
    {
        error = "cannot give " + entry.string() + " its owner: " + std::strerror(errno);
        return false;
    }
    if (::chmod(entry.c_str(), mode) != 0)
    {
        error = "cannot give " + entry.string() + " its mode: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

CFatView::CFatView(std::filesystem::path root, uid_t owner, gid_t group, mode_t mode, std::optional<mode_t> fileMode)
    : m_root(std::move(root)),
      m_owner(owner),
      m_group(group),
      m_mode(mode & 0777),
      m_fileMode(fileMode.value_or(mode) & 0777),
      m_fileModeGiven(fileMode.has_value())
{
}

std::vector<std::string> CFatView::Environment() const
{
    const std::string preload = Current("LD_PRELOAD");
    const std::string asan = Current("ASAN_OPTIONS");
    // The library comes first in LD_PRELOAD, ahead of what this process preloads. ASAN_OPTIONS
    // keeps the existing options and appends the link-order option.
    std::vector<std::string> entries{
        "LD_PRELOAD=" + std::string(INERTIAL_FATVIEW_LIBRARY) + (preload.empty() ? "" : ":" + preload),
        "FATVIEW_ROOT=" + m_root.string(),
        "FATVIEW_OWNER=" + std::to_string(m_owner),
        "FATVIEW_GROUP=" + std::to_string(m_group),
        "FATVIEW_MODE=" + Octal(m_mode),
        "ASAN_OPTIONS=" + (asan.empty() ? std::string() : asan + ":") + "verify_asan_link_order=0"};
    if (m_fileModeGiven)
        entries.push_back("FATVIEW_FILE_MODE=" + Octal(m_fileMode));
    return entries;
}

bool CFatView::PrepareTree(std::string& error) const
{
    // Folders last, so that a folder the view makes unreadable is no longer needed.
    std::vector<fs::path> folders{m_root};
    std::error_code failed;
    for (fs::recursive_directory_iterator entry(m_root, failed), end; !failed && entry != end; entry.increment(failed))
    {
        // A link, even one to a folder, goes to Adopt, which leaves it untouched; the iterator
        // does not descend through links.
        if (entry->is_directory(failed) && !entry->is_symlink(failed))
            folders.push_back(entry->path());
        else if (!Adopt(entry->path(), m_owner, m_group, m_fileMode, error))
            return false;
    }
    if (failed)
    {
        error = "cannot list " + m_root.string() + ": " + failed.message();
        return false;
    }
    // The walk records parents before their children, so going in reverse handles the deepest
    // folders first and the root last.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        if (!Adopt(*folder, m_owner, m_group, m_mode, error))
            return false;
    return true;
}

}  // namespace testsupport
