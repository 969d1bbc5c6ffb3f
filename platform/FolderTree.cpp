/*
 * Lists, empties and flushes to disk a folder tree held open by descriptor, each entry opened
 * through OpenEntry relative to the folder's descriptor. ListEntries feeds both RemoveContent and
 * SyncEntry, which recurse into subfolders; SyncEntry flushes a folder's entries before the folder
 * itself. Failures are reported through errno, saved across each close so the caller sees the real
 * cause.
 */
#include "platform/FolderTree.h"

#include "platform/FileIdentity.h"
#include "platform/FolderEntry.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{

bool ListEntries(int folder, std::vector<std::string>& names)
{
    // Opening "." from the held descriptor gives a separate descriptor that fdopendir takes over,
    // so closedir later closes that one and never `folder`.
    const int fd = OpenEntry(folder, ".", O_RDONLY | O_DIRECTORY);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (dir == nullptr)
    {
        // errno is saved before close so the failure reported is the open's or fdopendir's, not
        // close's.
        const int cause = errno;
        if (fd >= 0)
            ::close(fd);
        errno = cause;
        return false;
    }
    // readdir returns null both at the end and on error; clearing errno first lets a nonzero errno
    // after the loop mean a read error, with the names read so far left in `names`.
    errno = 0;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    const int cause = errno;
    ::closedir(dir);
    errno = cause;
    return cause == 0;
}

void RemoveContent(int folder)
{
    std::vector<std::string> names;
    // A failed listing is ignored: the names read are still removed and the rest stays.
    ListEntries(folder, names);
    for (const std::string& name : names)
    {
        // Each entry is first unlinked as a file; only EISDIR sends it down the folder path, and
        // any other failure leaves it in place.
        if (::unlinkat(folder, name.c_str(), 0) == 0 || errno != EISDIR)
            continue;
        const int inner = OpenEntry(folder, name, O_RDONLY | O_DIRECTORY);
        if (inner >= 0)
        {
            // The folder is emptied before AT_REMOVEDIR, which fails on a non-empty folder; if it
            // cannot be opened, the removal is still tried and may fail quietly.
            RemoveContent(inner);
            ::close(inner);
        }
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
}

bool SyncEntry(int folder, const std::string& name)
{
    int fd = OpenEntry(folder, name, O_RDONLY);
    // A file this user may write but not read (one that took an earlier file's mode 0200).
    if (fd < 0 && errno == EACCES)
    {
        // fsync works on a write-only descriptor too; if that open also fails, the first open's
        // EACCES is reported.
        fd = OpenEntry(folder, name, O_WRONLY);
        if (fd < 0)
            errno = EACCES;
    }
    // A symbolic link is written with its folder.
    if (fd < 0)
        return errno == ELOOP;
    SPathStatus status;
    bool synced = QueryOpenStatus(fd, status);
    if (synced && status.IsFolder())
    {
        std::vector<std::string> names;
        synced = ListEntries(fd, names);
        // Children are synced before the folder, and the first failure stops the loop.
        for (std::size_t i = 0; synced && i < names.size(); ++i)
            synced = SyncEntry(fd, names[i]);
        // Its entries too; some file systems cannot sync a folder, and write its entries as they go.
        if (synced && !SyncFile(fd) && errno != EINVAL && errno != EROFS)
            synced = false;
    }
    else if (synced)
        synced = SyncFile(fd);
    const int cause = errno;
    ::close(fd);
    errno = cause;
    return synced;
}

}  // namespace platform
