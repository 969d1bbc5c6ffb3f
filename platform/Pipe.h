#pragma once

#include <cstddef>

namespace platform {

// A file descriptor owned by one object and closed with it.
class CUniqueFd {
public:
    CUniqueFd() = default;
    explicit CUniqueFd(int fd) : m_fd(fd) {}
    ~CUniqueFd() { Reset(); }
    CUniqueFd(CUniqueFd&& other) noexcept : m_fd(other.Release()) {}
    CUniqueFd& operator=(CUniqueFd&& other) noexcept;
    CUniqueFd(const CUniqueFd&) = delete;
    CUniqueFd& operator=(const CUniqueFd&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Closes the descriptor held (if any) and takes `fd`.
    void Reset(int fd = -1);
    // Gives the descriptor up without closing it.
    int Release();

private:
    int m_fd = -1;
};

// A pipe whose two ends are closed on exec, so that no child started meanwhile by another
// thread inherits them. False (both ends left closed) when the system refuses.
bool CreatePipe(CUniqueFd& readEnd, CUniqueFd& writeEnd);

// Writes every byte, retrying after interruptions and partial writes. False on a failure
// (a pipe whose reader is gone fails with EPIPE once IgnoreBrokenPipe is in force).
bool WriteAll(int fd, const char* data, std::size_t size);

} // namespace platform
