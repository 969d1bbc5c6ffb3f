#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace programtests
{

// A small tmpfs mounted on a folder for one test, as a disk that fills: needs root (CAP_SYS_ADMIN).
// Unmounted by the destructor; declare it after the TempDir that holds its folder.
class CSmallTmpfs
{
public:
    CSmallTmpfs() = default;
    ~CSmallTmpfs();
    CSmallTmpfs(const CSmallTmpfs&) = delete;
    CSmallTmpfs& operator=(const CSmallTmpfs&) = delete;

    // Mounts `bytes` (rounded up to pages) on `folder`, made when missing; false with why not.
    bool Mount(const std::filesystem::path& folder, std::uint64_t bytes, std::string& why);
    // Takes the room left but `bytes` (rounded down to pages) with a file named `name`; false
    // with why not.
    bool LeaveFree(std::uint64_t bytes, const std::string& name, std::string& why);

private:
    std::filesystem::path m_folder;
    bool m_mounted = false;
};

}  // namespace programtests
