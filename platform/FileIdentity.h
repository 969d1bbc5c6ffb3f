#pragma once

#include <cstdint>
#include <string>

namespace platform
{

// Device, inode and creation time: tells a file re-created under a path from the file that was
// there before (a reader may still hold the old one open). The creation time is needed because
// a file system hands a freed inode number to the next file created; it is 0 where the file
// system does not keep it.
struct SFileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t birthNanoseconds = 0;

    bool IsKnown() const { return device != 0 || inode != 0; }
    bool operator==(const SFileIdentity&) const = default;
    // The same file: device and inode, and the creation time where both know it.
    bool IsSameFile(const SFileIdentity& other) const
    {
        return device == other.device && inode == other.inode &&
               (birthNanoseconds == 0 || other.birthNanoseconds == 0 || birthNanoseconds == other.birthNanoseconds);
    }
};

// What the file system says of a file right now.
struct SPathStatus
{
    bool exists = false;
    std::uint64_t size = 0;
    // Last change of the content, nanoseconds since the epoch: tells a file rewritten in
    // place at the same size.
    std::int64_t modifiedNanoseconds = 0;
    SFileIdentity identity;
    unsigned mode = 0;        // type and permissions, as st_mode
    unsigned owner = 0;       // user id
    std::uint64_t links = 0;  // names it has

    bool IsRegular() const;
    bool IsFolder() const;
    bool IsSameFile(const SPathStatus& other) const { return identity.IsSameFile(other.identity); }
    // The same file, its content unchanged since this status was taken (same size and time).
    bool IsUnchanged(const SPathStatus& other) const
    {
        return IsSameFile(other) && size == other.size && modifiedNanoseconds == other.modifiedNanoseconds;
    }
};

// Looks the path up without opening it (links followed); false (and exists false) when nothing
// is there.
bool QueryPathStatus(const std::string& path, SPathStatus& status);
// A name in a folder held open (a descriptor), never followed through a link: false (errno
// kept: ENOENT, or why it cannot be looked at) when it names nothing.
bool QueryEntryStatus(int folder, const std::string& name, SPathStatus& status);
// An open file; false (errno kept) when it cannot be looked at.
bool QueryOpenStatus(int fd, SPathStatus& status);

}  // namespace platform
