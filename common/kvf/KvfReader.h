#pragma once

#include "platform/FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Persistance_Kvf
{

// Where the bytes of a packet file opened for reading come from: the file system, or a stand-in
// that counts, slows, tears or grows them. Used by one thread at a time.
class IKvfReader
{
public:
    virtual ~IKvfReader() = default;
    // Bytes read at the offset (fewer at the end of the data); -1 on error.
    virtual std::int64_t ReadAt(std::int64_t offset, void* buffer, std::size_t size) = 0;
    // Current size of the data; -1 on error.
    virtual std::int64_t Size() = 0;
    // Device and inode of the file read; unknown for data that is no file.
    virtual platform::SFileIdentity Identity() const { return {}; }
};

// Opens readers by path. Shared by every thread that reads packet files: Open must be safe to
// call from several threads at once.
class IKvfReaderSource
{
public:
    virtual ~IKvfReaderSource() = default;
    // Null when the path cannot be opened for reading.
    virtual std::unique_ptr<IKvfReader> Open(const std::string& path) = 0;
};

// Reads the regular file open at `fd`, which it takes (closed when refused too); null for a
// negative descriptor or one that is no regular file.
std::unique_ptr<IKvfReader> AdoptFileReader(int fd);

// Regular files of the file system, opened read-only while others may go on writing them.
class CKvfFileReaderSource final : public IKvfReaderSource
{
public:
    std::unique_ptr<IKvfReader> Open(const std::string& path) override;
    static CKvfFileReaderSource& Instance();
};

}  // namespace Persistance_Kvf
