#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport
{

// A child's view of the entries at and under `root` as an exFAT or FAT drive, or an SMB share,
// shows them: the environment that preloads the FAT view library (see
// testsupport/fatview/FatView.cpp). Every entry shows `owner`, `group` and the permission bits
// `mode` (folders) or `fileMode` (files; `mode` when not given), one link and no birth time;
// statfs shows MSDOS_SUPER_MAGIC; chmod and chown change nothing (EPERM unless the caller is the
// owner or root), link fails with EPERM, renameat2 with flags with EINVAL, O_TMPFILE with
// EOPNOTSUPP, extended attributes with EOPNOTSUPP (ENODATA to read an ACL, EPERM to set one but
// for the owner and root), and a link or rename to or from elsewhere with EXDEV. Entries the
// child makes get the view's mode for real (and its owner when the child runs as root).
//
// The view changes what the child sees, not what the kernel allows: PrepareTree gives the
// entries made before the child starts the modes (and owner) the view shows.
//
// With CFaults: MergeEnvironments(view.Environment(), faults.Environment()) preloads both; the
// library whose environment comes first sees each call first.
class CFatView
{
public:
    CFatView(std::filesystem::path root, uid_t owner, gid_t group, mode_t mode,
             std::optional<mode_t> fileMode = std::nullopt);

    // "NAME=value" entries to add to the child's environment: the preloaded library (ahead of
    // any this process preloads), FATVIEW_ROOT, FATVIEW_OWNER, FATVIEW_GROUP, FATVIEW_MODE
    // (FATVIEW_FILE_MODE) and the sanitizer option that lets a library load ahead of its
    // runtime.
    std::vector<std::string> Environment() const;

    // Gives the entries at and under the root the view's modes and, when this process runs as
    // root, its owner and group, for real; false with the reason when one cannot be changed.
    bool PrepareTree(std::string& error) const;

    const std::filesystem::path& Root() const { return m_root; }
    uid_t Owner() const { return m_owner; }
    gid_t Group() const { return m_group; }
    mode_t FolderMode() const { return m_mode; }
    mode_t FileMode() const { return m_fileMode; }

private:
    std::filesystem::path m_root;
    uid_t m_owner;
    gid_t m_group;
    mode_t m_mode;
    mode_t m_fileMode;
    bool m_fileModeGiven;
};

}  // namespace testsupport
