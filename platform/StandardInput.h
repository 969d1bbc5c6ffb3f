#pragma once

#include <atomic>
#include <cstddef>

namespace platform {

// Blocking reads from a file descriptor that another thread can interrupt. Closing a
// descriptor does not wake a thread blocked reading it, so the reader waits on the
// descriptor and on its own wake-up event at once.
class WakeableReader {
public:
    // Reads from `fd`, which stays owned by the caller.
    explicit WakeableReader(int fd);
    ~WakeableReader();
    WakeableReader(const WakeableReader&) = delete;
    WakeableReader& operator=(const WakeableReader&) = delete;

    // Waits for input and reads at most `capacity` bytes. Returns the byte count, 0 at the end
    // of input, -1 on a read failure or once Wake has been called (also before the call).
    long Read(char* buffer, std::size_t capacity);

    // Makes the pending and every later Read fail. Safe from any thread, idempotent.
    void Wake();
    bool IsWoken() const { return m_woken.load(); }

private:
    int m_fd;
    int m_wakeFd;
    std::atomic<bool> m_woken{false};
};

// The reader of the process's standard input (descriptor 0).
WakeableReader& StandardInput();

// Ends the standard input of this process for its readers: a command loop blocked on it returns.
// The descriptor itself stays open, so no other file can take its number meanwhile.
void CloseStandardInput();

// A write to a pipe whose reader is gone then fails with EPIPE instead of killing the process.
void IgnoreBrokenPipe();

} // namespace platform
