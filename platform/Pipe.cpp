/*
 * Owns descriptors through CUniqueFd, creates close-on-exec pipes into a pair of them and writes
 * buffers whole to a descriptor.
 */
#include "platform/Pipe.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

CUniqueFd& CUniqueFd::operator=(CUniqueFd&& other) noexcept
{
    // Self-move is skipped; otherwise the old descriptor is closed and the other's taken, leaving
    // the other at -1.
    if (this != &other)
        Reset(other.Release());
    return *this;
}

void CUniqueFd::Reset(int fd)
{
    // Resetting to the descriptor already held does not close it.
    if (m_fd >= 0 && m_fd != fd)
        ::close(m_fd);
    m_fd = fd;
}

int CUniqueFd::Release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool CreatePipe(CUniqueFd& readEnd, CUniqueFd& writeEnd)
{
    // Both ends are closed first, so on failure neither still holds an earlier descriptor.
    readEnd.Reset();
    writeEnd.Reset();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd.Reset(fds[0]);
    writeEnd.Reset(fds[1]);
    return true;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // write may take fewer bytes than asked: 10 bytes with 6 written continues with the last
        // 4.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace platform
