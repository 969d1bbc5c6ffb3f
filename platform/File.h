#pragma once

#include "platform/FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{

// A random-access file addressed by 64-bit offsets. Reads and writes name their offset, so
// several users of one object never disturb a shared pointer.
class CFile
{
public:
    enum class Mode
    {
        // Read and write; created, or truncated when it exists. Other processes may read it.
        CreateReadWrite,
        // Read only; must exist. Other processes may go on writing it (a file being followed).
        OpenReadShared,
        // Read and write; an existing file is left as it is, a missing one created empty
        // (WasCreated tells which). Other processes may read it.
        KeepOrCreateReadWrite,
    };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile();

    bool Open(const std::string& path, Mode mode);
    // Takes a descriptor opened for reading and writing (a temporary file, say); the object
    // closes it. False, the descriptor left to the caller, when a file is open already or `fd`
    // is negative.
    bool Adopt(int fd);
    // Closes the handle; false when the system reports an error on closing.
    bool Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The last Open made the file (it was not there before).
    bool WasCreated() const { return m_created; }
    // Gives the descriptor to the caller, who closes it; -1 when none is open.
    int Release();

    // Bytes read at the offset (fewer at the end of the file); -1 on error.
    std::int64_t ReadAt(std::int64_t offset, void* buffer, std::size_t size) const;
    // True when every byte was written.
    bool WriteAt(std::int64_t offset, const void* data, std::size_t size);
    // Current size of the file, -1 on error. Follows a file that another process extends.
    std::int64_t Size() const;
    bool Truncate(std::int64_t size);
    // Device and inode of the open file; false when closed or unknown.
    bool GetIdentity(SFileIdentity& identity) const;
    // The system's error of the last write, truncation or close that failed since the file
    // was opened; 0 when none did.
    int GetLastError() const { return m_lastError; }

private:
    int m_fd = -1;
    int m_lastError = 0;
    bool m_created = false;
};

// The identity of the file a path names (through links); false when there is none.
bool PathIdentity(const std::string& path, SFileIdentity& identity);

// True when both paths name one existing file: the same device and inode, whatever symbolic
// or hard links lead there. A path that does not exist names no file.
bool IsSameFile(const std::string& first, const std::string& second);

}  // namespace platform
