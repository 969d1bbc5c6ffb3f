#pragma once

#include <cstdint>

namespace Persistance_Kvf
{

class CKvfFile;

// A 64-bit byte offset in a packet file; 0 means no position (the header lies there).
class CKvfFilePosition
{
public:
    CKvfFilePosition() = default;
    CKvfFilePosition(std::int64_t offset) : m_offset(offset) {}  // NOLINT: plain offsets convert freely
    // The file's current pointer, 0 when it cannot be read.
    explicit CKvfFilePosition(const CKvfFile& file);
    virtual ~CKvfFilePosition() = default;
    CKvfFilePosition(const CKvfFilePosition&) = default;
    CKvfFilePosition& operator=(const CKvfFilePosition&) = default;

    std::int64_t GetOffset() const { return m_offset; }
    bool IsSet() const { return m_offset != 0; }
    operator std::int64_t() const { return m_offset; }  // NOLINT

private:
    std::int64_t m_offset = 0;
};

}  // namespace Persistance_Kvf
