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
};

// What the file system says of a path right now.
struct SPathStatus
{
    bool exists = false;
    std::uint64_t size = 0;
    // Last change of the content, nanoseconds since the epoch: tells a file rewritten in
    // place at the same size.
    std::int64_t modifiedNanoseconds = 0;
    SFileIdentity identity;
};

// Looks the path up without opening it; false (and exists false) when nothing is there.
bool QueryPathStatus(const std::string& path, SPathStatus& status);

}  // namespace platform
