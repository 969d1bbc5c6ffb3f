/*
 * Opens one regular file through stdio and hands out lines from a block buffer that Fill refills,
 * advancing m_position by every byte consumed so that it marks where the next line starts. Seek
 * empties the buffer and clears the end and error flags, so the next ReadLine refills from the new
 * offset. ReadLine and Seek return false until Open succeeds.
 */
#include "importers/textlog/TextLineReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Importers_Text
{
namespace
{
// The buffer is at most kBlock (1 MiB) and at least kSmallestBlock bytes.
constexpr std::size_t kBlock = 1 << 20;
constexpr std::int64_t kSmallestBlock = 4096;
}

CTextLineReader::~CTextLineReader()
{
    Close();
}

bool CTextLineReader::Open(const std::string& path, std::string& error)
{
    Close();
    // Non-blocking open so that a FIFO given as input cannot hang the job; only regular files
    // are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        error = std::generic_category().message(errno);
        return false;
    }
    struct stat info
    {
    };
    // info starts zeroed, so a failed fstat is reported as EINVAL.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        error = std::generic_category().message(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_file = fdopen(fd, "rb");
    if (!m_file)
    {
        error = std::generic_category().message(errno);
        ::close(fd);
        return false;
    }
    // The buffer below gets length + 1 bytes, so the first read of a small file comes up short and
    // sets end of file at once: a 10 000-byte file gets a 10 001-byte buffer.
    m_length = static_cast<std::int64_t>(info.st_size);
    // No larger than the file: a small file does not pay for clearing a whole block.
    m_buffer.resize(static_cast<std::size_t>(
        std::clamp<std::int64_t>(m_length + 1, kSmallestBlock, static_cast<std::int64_t>(kBlock))));
    m_position = 0;
    m_begin = m_end = 0;
    m_eof = m_failed = false;
    return true;
}

void CTextLineReader::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

bool CTextLineReader::Seek(std::int64_t position)
{
    if (!m_file || position < 0 || position > m_length)
        return false;
    if (fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0)
        return false;
    m_position = position;
    m_begin = m_end = 0;
    m_eof = m_failed = false;
    return true;
}

bool CTextLineReader::Fill()
{
    if (m_eof || m_failed)
        return false;
    const std::size_t got = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
    // A short read is either the end or an error; ferror tells them apart.
    if (got < m_buffer.size())
    {
        if (std::ferror(m_file))
            m_failed = true;
        else
            m_eof = true;
    }
    m_begin = 0;
    m_end = got;
    return got > 0;
}

bool CTextLineReader::ReadLine(std::string& line)
{
    line.clear();
    if (!m_file)
        return false;
    bool any = false;
    for (;;)
    {
        if (m_begin == m_end && !Fill())
            break;
        any = true;
        const char* start = m_buffer.data() + m_begin;
        const std::size_t available = m_end - m_begin;
        const void* found = std::memchr(start, '\n', available);
        const std::size_t take = found ? static_cast<std::size_t>(static_cast<const char*>(found) - start) : available;
        // Bytes past kMaxLine are still consumed and counted in m_position, so the rest of an
        // overlong line is skipped.
        if (line.size() < kMaxLine)
            line.append(start, std::min(take, kMaxLine - line.size()));
        m_begin += take;
        m_position += static_cast<std::int64_t>(take);
        if (found)
        {
            ++m_begin;
            ++m_position;
            // Only one '\r' before the '\n' is removed.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
    }
    // An empty file, or a read at the end, gives false; a last line without a break is still
    // returned.
    if (!any)
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

}  // namespace Importers_Text
