#pragma once

#include "platform/StagedOutput.h"

#include <cstddef>
#include <string>

namespace platform
{

// A one-file output written from its start, made beside its name and put in place whole
// (CStagedOutput). The first failed write is kept: later writes do nothing, and the file is never
// put in place.
class CStagedFile
{
public:
    CStagedFile() = default;
    CStagedFile(const CStagedFile&) = delete;
    CStagedFile& operator=(const CStagedFile&) = delete;
    ~CStagedFile() { Discard(); }

    // False with a sentence naming the path (a folder at its name is refused).
    bool Create(const std::string& path, std::string& reason);
    bool IsOpen() const { return m_fd >= 0; }
    // Appends the bytes; false once a write has failed.
    bool Write(const void* data, std::size_t size);
    // The system's error of the first failed write; 0 when none failed.
    int Failure() const { return m_failure; }
    // Closes the file and gives it its name; false with "<path>: <reason>" when a write, the close or
    // the renaming failed: the earlier file of that name then stays.
    bool PutInPlace(std::string& reason);
    // Removes what was written; the earlier file stays.
    void Discard();

private:
    CStagedOutput m_staged;
    std::string m_path;
    int m_fd = -1;
    int m_failure = 0;  // errno of the first failed write
};

}  // namespace platform
