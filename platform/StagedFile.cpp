/*
 * Writes one file through a CStagedOutput. Create makes the staging folder and opens the file in
 * it. Write appends and keeps the errno of the first failure. PutInPlace closes the file and
 * commits only when nothing failed.
 */
#include "platform/StagedFile.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace platform
{

bool CStagedFile::Create(const std::string& path, std::string& reason)
{
    Discard();
    m_path = path;
    m_failure = 0;
    if (!m_staged.Make(path, EOutputForm::file, reason))
        return false;
    m_fd = m_staged.CreateFile();
    if (m_fd < 0)
    {
        reason = path + ": " + std::strerror(errno);
        m_staged.Discard();
        return false;
    }
    return true;
}

bool CStagedFile::Write(const void* data, std::size_t size)
{
    // Writing with no open file counts as an EBADF failure, so PutInPlace refuses.
    if (m_fd < 0 && m_failure == 0)
        m_failure = EBADF;
    const auto* bytes = static_cast<const char*>(data);
    while (m_failure == 0 && size > 0)
    {
        const ssize_t n = ::write(m_fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // A zero-byte write becomes EIO, so the loop cannot spin forever.
            m_failure = n == 0 ? EIO : errno;
            break;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return m_failure == 0;
}

bool CStagedFile::PutInPlace(std::string& reason)
{
    // A close error is kept only when no write failed before it.
    if (m_fd >= 0 && ::close(m_fd) != 0 && m_failure == 0)
        m_failure = errno;
    m_fd = -1;
    bool placed = false;
    if (m_failure != 0)
        reason = m_path + ": " + std::strerror(m_failure);
    else
        placed = m_staged.Commit({}, reason);
    m_staged.Discard();
    return placed;
}

void CStagedFile::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_staged.Discard();
}

}  // namespace platform
