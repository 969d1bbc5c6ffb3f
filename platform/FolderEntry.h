#pragma once

#include "platform/FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform
{

// File operations inside a folder held open (a folder descriptor; names are relative to it and
// never followed through a symbolic link).

// Opens a name in the folder with `flags` (close-on-exec, never through a link; a FIFO does not
// hold the open up). -1 with errno kept when it cannot.
int OpenEntry(int folder, const std::string& name, int flags, mode_t mode = 0);

// True while the open file `fd` is the file that `name` names in the folder.
bool IsEntry(int fd, int folder, const std::string& name);

// True when the file may not be written: no write permission for anyone, or none for this user.
bool IsWriteProtected(int folder, const std::string& name, const SPathStatus& status);

// Whether this user may give the name of `file` to another file (rename over it, unlink it):
// the folder must be writable, and in a sticky folder the file or the folder must be ours.
// False with the errno the system would give (EACCES, EROFS, EPERM).
bool MayReplaceEntry(int folder, const SPathStatus& file, int& error);

// Whether any user but this one who may write the folder may remove or replace any entry in it:
// no sticky bit, and writable by others (every FAT, exFAT or SMB mount that all may write), or by
// its group where this user is of the group.
bool OthersMayReplaceAnyEntry(int folder);

// Whether the file system of the open file keeps an owner and a mode per file. FAT, exFAT, NTFS,
// SMB shares and FUSE file systems may show every file with the owner and mode their mount gives.
bool KeepsOwnersAndModes(int fd);

// Whether the entries show who owns each: the file system of the open file `fd`, whose owner is
// `owner`, keeps owners and modes, or, where it may show one owner for all (FUSE, SMB), what it
// shows differs: the folder `folder` or one of the entries `names` in the folder `namesIn` shows
// another owner.
bool ShowsOwners(int fd, unsigned owner, int folder, int namesIn, const std::vector<std::string>& names);

// Whether a lock taken on the open file `fd` is seen by every machine that can reach the file: a
// local disk, or a drive one machine mounts at a time (a FUSE file system on a block device). A
// network share or another FUSE file system may lock for this machine alone.
bool LocksReachEveryMachine(int fd);

// Renames `from` to `to` in the folder, never over what `to` names: EEXIST then. Where the file
// system cannot rename so, `to` is looked at first (what appears there meanwhile is replaced).
// False with errno kept.
bool RenameToNewName(int folder, const std::string& from, const std::string& to);

// Gives `first` the file `second` names and `second` the file `first` names, in one step. False
// with errno kept (EINVAL or ENOTSUP where the file system cannot).
bool ExchangeEntries(int folder, const std::string& first, const std::string& second);

// `base` and six random letters or digits: a name for a file to be made exclusively.
std::string UniqueFileName(const std::string& base);
// True when `name` has that form.
bool IsUniqueFileName(const std::string& base, const std::string& name);

// Gives `to` the permissions of `from`, and as far as this user may, its owner, group and access
// control list. False (errno kept) when the permissions could not be set.
bool CopyFileAttributes(int from, int to);

// One pread at `offset`, retried when interrupted: the count read, 0 at the end, -1 (errno kept).
long ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset);

// The first bytes of an open file, all of them up to `limit`; false (errno kept) on a failed read.
bool ReadStart(int fd, std::size_t limit, std::string& bytes);

// Makes the open file hold exactly `content` (written from its start, cut after it) and syncs its
// data: false (errno kept) on a failed call.
bool WriteWhole(int fd, const std::string& content);
// Writes `content` at `offset` (the end of what the file holds) and syncs its data: false (errno
// kept) on a failed call.
bool AppendSynced(int fd, std::uint64_t offset, const std::string& content);

// fsync, retried when interrupted: false (errno kept) when the file could not be written to disk.
bool SyncFile(int fd);

}  // namespace platform
