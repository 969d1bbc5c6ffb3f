/*
 * Stores the log's bytes: appends gather in m_pending and are written at their file offset once 64
 * KiB would be passed or a read needs them, and reads are served from m_pending or from a cached
 * window of the file. m_size counts every appended byte, so the file holds exactly the first
 * m_size minus pending bytes.
 */
#include "engine/logs/KalfusTempLog.h"

#include "platform/TempFile.h"

#include <algorithm>

#include <unistd.h>

namespace Application_Kalfus {

CKalfusTempLog::~CKalfusTempLog()
{
    m_file.Close();
}

bool CKalfusTempLog::EnsureOpen()
{
    if (m_file.IsOpen())
        return true;
    // A closed log never creates a fresh empty file, so its later reads and writes fail instead of
    // acting on lost data.
    if (m_created)
        return false; // closed after a failure: the log is over
    const int fd = platform::OpenNamelessTempFile(platform::TempDirectory(), "LST");
    if (fd < 0)
        return false;
    // If the file object does not take the descriptor, it is closed here so it does not leak.
    if (!m_file.Adopt(fd)) {
        ::close(fd);
        return false;
    }
    m_created = true;
    m_size = 0;
    return true;
}

namespace {
constexpr std::size_t kBlock = 64 * 1024;
} // namespace

bool CKalfusTempLog::Flush() const
{
    if (m_pending.empty())
        return true;
    // Pending bytes end at m_size, so they start at m_size minus their count.
    const std::int64_t start = m_size - static_cast<std::int64_t>(m_pending.size());
    if (!m_file.WriteAt(start, m_pending.data(), m_pending.size()))
        return false;
    m_pending.clear();
    return true;
}

bool CKalfusTempLog::Append(const void* data, std::size_t size)
{
    if (!EnsureOpen())
        return false;
    // Flushing before the gathered bytes would pass 64 KiB keeps the buffer within one block,
    // unless a single append is larger.
    if (m_pending.size() + size > kBlock && !Flush())
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_pending.insert(m_pending.end(), bytes, bytes + size);
    m_size += static_cast<std::int64_t>(size);
    return true;
}

bool CKalfusTempLog::ReadExact(std::int64_t offset, void* data, std::size_t size) const
{
    const auto n = static_cast<std::int64_t>(size);
    if (!m_file.IsOpen() || offset < 0 || offset + n > m_size)
        return false;
    auto* out = static_cast<std::uint8_t*>(data);
    const std::int64_t written = m_size - static_cast<std::int64_t>(m_pending.size());
    // A range starting inside the pending bytes lies wholly in them, since it ends by m_size; a
    // range starting earlier is read from the file after a flush.
    if (offset >= written) { // still gathered
        std::copy_n(m_pending.begin() + (offset - written), size, out);
        return true;
    }
    if (!Flush())
        return false;
    const auto cacheEnd = m_cacheStart + static_cast<std::int64_t>(m_cache.size());
    if (offset < m_cacheStart || offset + n > cacheEnd) {
        // The block around the record, reaching back as far as forward: logs are read both
        // from their start and from their end.
        const std::int64_t start = std::max<std::int64_t>(0, offset + n / 2 - static_cast<std::int64_t>(kBlock / 2));
        // Example: offset 100000, n 40, size 120000 gives start 67252 and end min(120000, 132788)
        // = 120000, so 52748 bytes are cached.
        const std::int64_t end = std::min<std::int64_t>(m_size, std::max(start + static_cast<std::int64_t>(kBlock), offset + n));
        m_cache.resize(static_cast<std::size_t>(end - start));
        if (m_file.ReadAt(start, m_cache.data(), m_cache.size()) != end - start) {
            // A short read empties the cache so no partial window is served later.
            m_cache.clear();
            return false;
        }
        m_cacheStart = start;
    }
    std::copy_n(m_cache.begin() + (offset - m_cacheStart), size, out);
    return true;
}

void CKalfusTempLog::CloseFile()
{
    m_file.Close();
    m_pending.clear();
    m_cache.clear();
}

} // namespace Application_Kalfus
