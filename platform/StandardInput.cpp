/*
 * Pairs a caller-owned descriptor with an eventfd and polls both at once. Wake sets an atomic flag
 * and then signals the event, so a thread blocked in Read wakes and returns -1. The standard-input
 * reader is one function-local static that every caller shares.
 */
#include "platform/StandardInput.h"

#include <cerrno>
#include <csignal>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

// If eventfd fails, m_wakeFd stays -1 and Read falls back to polling only the descriptor, with a
// 200 ms timeout.
WakeableReader::WakeableReader(int fd) : m_fd(fd), m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeableReader::~WakeableReader()
{
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

long WakeableReader::Read(char* buffer, std::size_t capacity)
{
    for (;;) {
        // Checked before polling, so a Wake that came before this call returns at once instead of
        // waiting for input.
        if (m_woken.load())
            return -1;
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const nfds_t count = m_wakeFd >= 0 ? 2 : 1;
        // Without an event descriptor the flag is checked a few times a second instead.
        const int rc = ::poll(fds, count, m_wakeFd >= 0 ? -1 : 200);
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (m_woken.load())
            return -1;
        if (rc == 0)
            continue;
        if (fds[0].revents & POLLNVAL)
            return -1;
        // POLLHUP and POLLERR also go to read, which then reports the end of input as 0 or the
        // error as -1.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::read(m_fd, buffer, capacity);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                return -1;
            }
            return static_cast<long>(n);
        }
    }
}

void WakeableReader::Wake()
{
    m_woken.store(true);
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

WakeableReader& StandardInput()
{
    static WakeableReader reader(STDIN_FILENO);
    return reader;
}

void CloseStandardInput()
{
    StandardInput().Wake();
}

void IgnoreBrokenPipe()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace platform
