#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

// How a child process ended.
struct SChildExit {
    bool exited = false; // by exit: `code` is its status
    int code = 0;
    int signal = 0;      // killed by this signal (when not exited)
};

// One child process started from an argument vector, never through a shell. The child's end
// is collected as soon as it is seen and kept, so the process id is never reused behind the
// object's back and a kill always reaches the right process.
class CChildProcess {
public:
    CChildProcess() = default;
    // Releases the child (never kills it).
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Starts the program at the path argv[0] (not looked up in PATH) with `argv`. The
    // descriptors `in`, `out` and `err` become the child's 0, 1 and 2; -1 leaves that one this
    // process's own. The child gets no other descriptor of this process, the default
    // disposition of every signal and an empty signal mask. False, with the reason in `error`,
    // when a child is already held, `argv` is empty or the program cannot be started.
    bool Start(const std::vector<std::string>& argv, int in, int out, int err, std::string* error = nullptr);

    // True from a successful Start until Release.
    bool IsHeld() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // True while the held child runs; false when none is held or it has ended.
    bool IsRunning();
    // True once the held child has ended, with how it ended.
    bool GetExit(SChildExit& exit);
    // Kills the held child (SIGKILL) and waits for its end; true when it has ended.
    bool Kill();
    // Asks the held child to end (SIGTERM) and returns at once; false when none runs.
    bool AskToEnd();
    // Forgets the child. One still running goes on; its end is collected in the background.
    void Release();

private:
    void Collect(int status);

    pid_t m_pid = 0;
    bool m_ended = false;
    SChildExit m_exit;
};

} // namespace platform
