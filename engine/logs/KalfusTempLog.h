#pragma once

#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Application_Kalfus {

// A binary file of fixed-size records in a private temporary file of the temporary folder,
// created at the first write with no name (see platform::OpenNamelessTempFile), so that it ends
// with its last descriptor even when the process is killed. Writes gather in memory and reads go
// through a block cache: a job logs one record per output epoch.
class CKalfusTempLog {
public:
    CKalfusTempLog() = default;
    CKalfusTempLog(const CKalfusTempLog&) = delete;
    CKalfusTempLog& operator=(const CKalfusTempLog&) = delete;
    virtual ~CKalfusTempLog();

    bool IsOpen() const { return m_file.IsOpen(); }
    // Bytes written so far.
    std::int64_t GetSize() const { return m_size; }

protected:
    // Creates the temporary file when it is not open yet.
    bool EnsureOpen();
    // Appends bytes at the end; false on any write error (of these bytes or of gathered ones
    // written out now).
    bool Append(const void* data, std::size_t size);
    // Reads exactly `size` bytes at `offset`; false on a short read or an error.
    bool ReadExact(std::int64_t offset, void* data, std::size_t size) const;
    // Closes the file, which ends it.
    void CloseFile();

private:
    // Writes the gathered bytes out.
    bool Flush() const;

    mutable platform::CFile m_file;          // written by the reads too, to flush
    bool m_created = false;                  // a log closed after it was created stays closed
    std::int64_t m_size = 0;                 // bytes appended, gathered ones included
    mutable std::vector<std::uint8_t> m_pending; // appended bytes not written yet, ending at m_size
    mutable std::vector<std::uint8_t> m_cache;   // bytes read from m_cacheStart
    mutable std::int64_t m_cacheStart = 0;
};

} // namespace Application_Kalfus
