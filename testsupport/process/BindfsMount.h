#pragma once

#include <filesystem>
#include <string>

namespace testsupport
{

// A folder shown at another through bindfs, a FUSE file system: for every user ("allow_other"), it
// shows and enforces each entry's owner and mode as the folder's own file system keeps them, or,
// with options such as "force-user=50001,force-group=50000", shows every entry as one user's, as a
// drive mounted for that user does. Its locks are its own: a lock taken through one mount is not
// seen through another mount of the same folder. Needs root.
//
// Unmount, or the destructor, unmounts it. Declare the mount after the TempDir that holds its
// folder, so that it is unmounted before the folder is removed.
class CBindfsMount
{
public:
    CBindfsMount() = default;
    ~CBindfsMount();
    CBindfsMount(const CBindfsMount&) = delete;
    CBindfsMount& operator=(const CBindfsMount&) = delete;

    // Whether this machine can mount one: root with CAP_SYS_ADMIN, /dev/fuse, bindfs and umount,
    // and a trial mount (once per process) that succeeds. Otherwise why not.
    static bool Available(std::string& why);

    // Shows `source` at `folder` (made when missing) with the bindfs `options` ("" for none);
    // returns once the mount is there. False with what failed, leaving nothing mounted.
    bool Mount(const std::filesystem::path& source, const std::filesystem::path& folder, const std::string& options,
               std::string& error);
    // Unmounts (waiting while it is busy, then lazily); nothing to do is success.
    bool Unmount();

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    bool m_mounted = false;
};

}  // namespace testsupport
