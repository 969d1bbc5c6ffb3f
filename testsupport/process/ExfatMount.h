#pragma once

#include <filesystem>
#include <string>

namespace testsupport
{

// A real exFAT file system for a test: a sparse image, formatted, on a loop device, mounted
// through FUSE (mount.exfat-fuse). Needs root. Every entry shows the mount's owner, group and mode
// ("allow_other": root's, 0777, for everyone; "allow_other,uid=U,gid=G,umask=022": U's, 0755).
//
// Unmount, or the destructor, unmounts and detaches the loop device; should this process end
// without either, a watcher it leaves behind does it (lazily). The image stays: it is the
// caller's. Declare the mount after the TempDir that holds its folder, so that it is unmounted
// before the folder is removed; another user reaches the mount only when the folders above it
// let them through.
class CExfatMount
{
public:
    CExfatMount() = default;
    ~CExfatMount();
    CExfatMount(const CExfatMount&) = delete;
    CExfatMount& operator=(const CExfatMount&) = delete;

    // Whether this machine can mount one: root with CAP_SYS_ADMIN, /dev/fuse, /dev/loop-control,
    // mkfs.exfat, mount.exfat-fuse, losetup and umount, and a trial mount (once per process) that
    // succeeds. Otherwise why not.
    static bool Available(std::string& why);

    // Makes `image` (overwritten), formats it, attaches it and mounts it on `folder` (made when
    // missing) with the mount.exfat-fuse `options`; returns once the mount is there. False with
    // what failed, leaving nothing mounted or attached.
    bool Mount(const std::filesystem::path& image, const std::filesystem::path& folder, const std::string& options,
               std::string& error);
    // Unmounts (waiting while it is busy, then lazily) and detaches the loop device, waiting until
    // it is free. False with what failed; nothing to do is success.
    bool Unmount(std::string& error);
    bool Unmount();

    bool Mounted() const { return !m_loop.empty(); }
    const std::filesystem::path& Folder() const { return m_folder; }
    // "/dev/loopN" while mounted.
    const std::string& LoopDevice() const { return m_loop; }

    // Whether `folder` is a mount point of a FUSE file system, from /proc/self/mountinfo.
    static bool IsFuseMount(const std::filesystem::path& folder);

private:
    // The pieces a mount needs, without trying one.
    static bool CanTry(std::string& why);
    bool Attach(const std::filesystem::path& image, std::string& error);
    bool Detach(std::string& error);
    void StartWatcher();
    void StopWatcher();

    std::filesystem::path m_folder;
    std::string m_loop;
    bool m_mounted = false;
    int m_watcher = -1;  // this end of a socket whose other end the watcher reads
};

}  // namespace testsupport
