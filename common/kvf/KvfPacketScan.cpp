// Resynchronising on the next complete packet from any byte offset.
#include "common/kvf/KvfFile.h"

#include <algorithm>

namespace Persistance_Kvf
{
namespace
{
constexpr std::size_t kForwardBlock = 4096;
}  // namespace

bool CKvfFile::ScanToNextPacket(S_kvfPacketHead& head)
{
    if (!IsOpen() || m_pointer < 0)
        return false;
    const std::int64_t end = GetEndPosition();
    std::uint8_t block[kForwardBlock];
    std::int64_t start = m_pointer;
    while (start + 1 < end)
    {
        // One byte of overlap with the next block, so that a "$$" across the boundary is seen.
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(kForwardBlock), end - start));
        if (!ReadExactAt(start, block, length))
            return false;
        for (std::size_t k = 0; k + 1 < length; ++k)
        {
            if (block[k] != '$' || block[k + 1] != '$')
                continue;
            // A rejected candidate does not move the scan: it goes on at the next byte.
            const std::int64_t candidate = start + static_cast<std::int64_t>(k);
            S_kvfPacketHead found;
            if (!ReadPacketWithin(candidate, end, found))
                continue;
            head = found;
            m_pointer = candidate;
            return true;
        }
        start += static_cast<std::int64_t>(length) - 1;
    }
    return false;
}

}  // namespace Persistance_Kvf
