/*
 * Makes a private folder under the system temporary folder, named as the system resolves it, and
 * removes it with its content on destruction. The free helpers read or write a file's whole bytes,
 * rewrite an existing file while proving it stayed the same file, and list a folder's names in a
 * stable order.
 */
#include "testsupport/TempDir.h"

#include <algorithm>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace testsupport {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "inertial-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    // mkdtemp rewrites the trailing XXXXXX of a writable, null-terminated buffer in place.
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("cannot create a temporary folder");
    // Named as the system resolves it, so that paths found through links compare equal.
    std::error_code ec;
    m_path = std::filesystem::canonical(buf.data(), ec);
    // If resolving fails, the unresolved name is kept.
    if (ec)
        m_path = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing; a failed removal leaves the folder
    // behind.
    std::filesystem::remove_all(m_path, ec);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

bool RewriteFileInPlace(const std::filesystem::path& path, const std::string& bytes) {
    struct stat before {};
    struct stat after {};
    // The same device and inode before and after show the file was cut and rewritten, not replaced
    // by a new entry.
    return ::stat(path.c_str(), &before) == 0 && WriteFileBytes(path, bytes) && ::stat(path.c_str(), &after) == 0 &&
           after.st_dev == before.st_dev && after.st_ino == before.st_ino;
}

std::vector<std::string> EntryNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted because directory_iterator gives no order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testsupport
