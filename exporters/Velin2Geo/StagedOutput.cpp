#include "exporters/Velin2Geo/StagedOutput.h"

#include "platform/FileIdentity.h"
#include "platform/FolderEntry.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Application_Velin2Geo
{
namespace
{
constexpr long kRandomEnd = 6;

// The names in a folder held open, "." and ".." left out; false (errno kept) when it cannot be read.
bool ListEntries(int folder, std::vector<std::string>& names)
{
    const int fd = platform::OpenEntry(folder, ".", O_RDONLY | O_DIRECTORY);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (dir == nullptr)
    {
        const int cause = errno;
        if (fd >= 0)
            ::close(fd);
        errno = cause;
        return false;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    const int cause = errno;
    ::closedir(dir);
    errno = cause;
    return cause == 0;
}

// Everything in a folder of ours, folders within it too.
void RemoveContent(int folder)
{
    std::vector<std::string> names;
    ListEntries(folder, names);
    for (const std::string& name : names)
    {
        if (::unlinkat(folder, name.c_str(), 0) == 0 || errno != EISDIR)
            continue;
        const int inner = platform::OpenEntry(folder, name, O_RDONLY | O_DIRECTORY);
        if (inner >= 0)
        {
            RemoveContent(inner);
            ::close(inner);
        }
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
}

// Writes a file, or the files of a folder, to disk; false (errno kept) when one could not be.
bool SyncEntry(int folder, const std::string& name)
{
    const int fd = platform::OpenEntry(folder, name, O_RDONLY);
    if (fd < 0)
        return false;
    platform::SPathStatus status;
    bool synced = platform::QueryOpenStatus(fd, status);
    if (synced && status.IsFolder())
    {
        std::vector<std::string> names;
        synced = ListEntries(fd, names);
        for (std::size_t i = 0; synced && i < names.size(); ++i)
            synced = SyncEntry(fd, names[i]);
    }
    else if (synced)
        synced = platform::SyncFile(fd);
    const int cause = errno;
    ::close(fd);
    errno = cause;
    return synced;
}

// Gives each of `names` in `from` its name in `to`, or with `apply` false checks that it can: a
// file replaces a file or a link of that name, a folder takes a free name or its content goes into
// the folder of that name (what else that one holds stays). `shown` is `to`'s path for messages,
// ended by a slash (or empty). False with "<path>: <reason>".
bool MoveEntries(int from, int to, const std::vector<std::string>& names, bool apply, const std::string& shown,
                 std::string& reason)
{
    for (const std::string& name : names)
    {
        const auto refuse = [&](int cause) {
            reason = shown + name + ": " + std::strerror(cause);
            return false;
        };
        platform::SPathStatus ours, there;
        if (!platform::QueryEntryStatus(from, name, ours))
            return refuse(errno);
        const bool taken = platform::QueryEntryStatus(to, name, there);
        if (!taken && errno != ENOENT)
            return refuse(errno);
        if (taken && ours.IsFolder() && there.IsFolder())
        {
            const int inner = platform::OpenEntry(from, name, O_RDONLY | O_DIRECTORY);
            const int into = platform::OpenEntry(to, name, O_RDONLY | O_DIRECTORY);
            std::vector<std::string> innerNames;
            const bool opened = inner >= 0 && into >= 0 && ListEntries(inner, innerNames);
            const int cause = errno;
            const bool moved = opened && MoveEntries(inner, into, innerNames, apply, shown + name + "/", reason);
            for (const int fd : {inner, into})
                if (fd >= 0)
                    ::close(fd);
            if (!opened)
                return refuse(cause);
            if (!moved)
                return false;
            continue;
        }
        if (taken)
        {
            if (ours.IsFolder())
                return refuse(ENOTDIR);
            if (there.IsFolder())
                return refuse(EISDIR);
            int cause = 0;
            if (!platform::MayReplaceEntry(to, there, cause))
                return refuse(cause);
        }
        else if (::faccessat(to, ".", W_OK | X_OK, AT_EACCESS) != 0)
            return refuse(errno);
        if (apply && ::renameat(from, name.c_str(), to, name.c_str()) != 0)
            return refuse(errno);
    }
    return true;
}
}  // namespace

bool CStagedOutput::Make(const std::string& path, std::string& reason)
{
    Discard();
    const std::filesystem::path output(path);
    const std::string name = output.filename().string();
    const std::string folderPath = output.parent_path().string();
    if (name.empty() || name == "." || name == "..")
    {
        reason = path + ": " + std::strerror(EISDIR);
        return false;
    }
    std::string why;
    if (!m_folder.Open(folderPath, why))
    {
        reason = (folderPath.empty() ? std::string(".") : folderPath) + ": " + why;
        return false;
    }
    // ".<name>.XXXXXX", the name cut at a character's start where the whole would not fit.
    std::string kept = name;
    const long room = m_folder.NameMax() - 2 - kRandomEnd;
    if (static_cast<long>(kept.size()) > room)
    {
        kept.resize(static_cast<std::size_t>(std::max(room, 0L)));
        while (!kept.empty() && (static_cast<unsigned char>(kept.back()) & 0xC0) == 0x80)
            kept.pop_back();
        if (!kept.empty() && (static_cast<unsigned char>(kept.back()) & 0x80) != 0)
            kept.pop_back();
    }
    const int folder = m_folder.Descriptor();
    int cause = EEXIST;
    for (int attempt = 0; attempt < 10 && m_staged < 0 && cause == EEXIST; ++attempt)
    {
        const std::string made = platform::UniqueFileName("." + kept + ".");
        if (::mkdirat(folder, made.c_str(), 0700) != 0)
        {
            cause = errno;
            continue;
        }
        m_staged = platform::OpenEntry(folder, made, O_RDONLY | O_DIRECTORY);
        if (m_staged < 0)
        {
            cause = errno;
            ::unlinkat(folder, made.c_str(), AT_REMOVEDIR);
        }
        else
            m_stagedName = made;
    }
    if (m_staged < 0)
    {
        reason = (folderPath.empty() ? std::string(".") : folderPath) + ": " + std::strerror(cause);
        Discard();
        return false;
    }
    m_name = name;
    // Through its descriptor GDAL writes in the folder made, whatever a name on the way comes to
    // mean meanwhile; by its path where the system shows no descriptors.
    const std::string pinned = "/proc/self/fd/" + std::to_string(m_staged);
    const std::string named = m_folder.PathOf(m_stagedName);
    platform::SPathStatus throughPin, held;
    const bool pin = platform::QueryPathStatus(pinned, throughPin) && platform::QueryOpenStatus(m_staged, held) &&
                     throughPin.IsSameFile(held);
    m_path = (pin ? pinned : named) + "/" + name;
    m_stagedPrefixes = {pinned + "/", named + "/"};
    return true;
}

std::string CStagedOutput::Unstaged(std::string text) const
{
    if (m_staged < 0)
        return text;
    const std::string folder = m_folder.PathOf("");
    for (const std::string& prefix : m_stagedPrefixes)
        for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + folder.size()))
            text.replace(at, prefix.size(), folder);
    return text;
}

bool CStagedOutput::Commit(const std::vector<std::string>& stale, std::string& reason)
{
    const int folder = m_folder.Descriptor();
    const auto refuse = [&](const std::string& name, int cause) {
        reason = m_folder.PathOf(name) + ": " + std::strerror(cause);
        return false;
    };
    std::vector<std::string> made;
    if (m_staged < 0)
        return refuse(m_name, EBADF);
    if (!ListEntries(m_staged, made))
        return refuse(m_name, errno);
    if (made.empty())
        return refuse(m_name, ENOENT);
    // The output's own name last: its parts are in place when it is.
    std::stable_partition(made.begin(), made.end(), [this](const std::string& name) { return name != m_name; });
    const std::string shown = m_folder.PathOf("");
    if (!MoveEntries(m_staged, folder, made, false, shown, reason))
        return false;
    std::vector<std::string> gone;
    for (const std::string& name : stale)
    {
        platform::SPathStatus there;
        if (std::find(made.begin(), made.end(), name) != made.end() ||
            !platform::QueryEntryStatus(folder, name, there) || there.IsFolder())
            continue;
        int cause = 0;
        if (!platform::MayReplaceEntry(folder, there, cause))
            return refuse(name, cause);
        gone.push_back(name);
    }

    // On disk before it takes the names, so that a crash leaves the old output or the new one.
    for (const std::string& name : made)
        if (!SyncEntry(m_staged, name))
            return refuse(name, errno);
    if (!MoveEntries(m_staged, folder, made, true, shown, reason))
        return false;
    for (const std::string& name : gone)
        if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT)
            return refuse(name, errno);
    return true;
}

void CStagedOutput::Discard()
{
    if (m_staged >= 0)
    {
        RemoveContent(m_staged);
        // By its name only while that name is still the folder made.
        if (platform::IsEntry(m_staged, m_folder.Descriptor(), m_stagedName))
            ::unlinkat(m_folder.Descriptor(), m_stagedName.c_str(), AT_REMOVEDIR);
        ::close(m_staged);
        m_staged = -1;
    }
    m_folder.Close();
    m_name.clear();
    m_stagedName.clear();
    m_path.clear();
    m_stagedPrefixes.clear();
}

}  // namespace Application_Velin2Geo
