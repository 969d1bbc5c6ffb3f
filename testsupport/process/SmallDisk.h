#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport
{

// A small disk for a test: a tmpfs of `bytes` mounted on a folder (needs root with CAP_SYS_ADMIN),
// unmounted by the destructor. Declare it after the TempDir that holds its folder.
class CSmallDisk
{
public:
    CSmallDisk() = default;
    ~CSmallDisk();
    CSmallDisk(const CSmallDisk&) = delete;
    CSmallDisk& operator=(const CSmallDisk&) = delete;

    // Mounts it on `folder` (made when missing); false with why not, nothing made.
    bool Mount(const std::filesystem::path& folder, std::uint64_t bytes, std::string& error);
    // Fills it with the file `name` until nothing more can be written, then gives back `room`
    // bytes (whole pages); false when the file could not be made.
    bool Fill(const std::string& name, std::uint64_t room);

private:
    std::filesystem::path m_folder;
};

}  // namespace testsupport
