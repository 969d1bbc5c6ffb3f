#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace programtests
{

// A built program run as a child with its three standard streams on pipes. Its standard
// input stays open until CloseInput, as under a parent process.
class CChildProcess
{
public:
    CChildProcess() = default;
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // argv[0] is the program path.
    bool Start(const std::vector<std::string>& argv);
    // Before Start: the child may not write files past `bytes` (ulimit -f), with SIGXFSZ at its
    // default action, as from a shell: a program must ignore the signal itself, so that its writes
    // fail with EFBIG, as they would fail with ENOSPC on a full disk.
    void SetFileSizeLimit(std::uint64_t bytes) { m_fileSizeLimit = bytes; }
    // Before Start: the child starts with these of its descriptors 0, 1 and 2 closed, as a shell
    // leaves them with "<&-" or ">&-".
    void SetClosedStreams(std::vector<int> descriptors) { m_closed = std::move(descriptors); }
    // Before Start: "NAME=value" entries that the child gets on top of this process's
    // environment.
    void SetEnvironment(std::vector<std::string> entries) { m_environment = std::move(entries); }
    // Before Start (needs root): the child runs as this numeric user, in this group alone.
    void SetUser(uid_t user, gid_t group)
    {
        m_user = user;
        m_group = group;
    }
    // Before Start: the child's file-creation mask.
    void SetUmask(mode_t mask) { m_umask = static_cast<int>(mask); }
    pid_t Pid() const { return m_pid; }
    void Write(const std::string& text);
    void CloseInput();
    // Sends a signal to the running child.
    void Signal(int signal);
    // Stops the child (SIGSTOP) and waits until the system shows it stopped: false when it
    // ended first. Signal(SIGCONT) lets it go on.
    bool Suspend(std::chrono::milliseconds timeout = std::chrono::seconds(20));

    // Waits until standard output holds `text` (true) or the timeout passes.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Waits for the exit; the exit status as the parent sees it (255 for -1), -1000 on
    // timeout (the child is then killed).
    int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));

    std::string Output();
    std::string Errors();

private:
    void Drain(int fd, std::string& into);

    pid_t m_pid = -1;
    std::uint64_t m_fileSizeLimit = 0;
    uid_t m_user = 0;
    gid_t m_group = 0;
    int m_umask = -1;
    std::vector<int> m_closed;
    std::vector<std::string> m_environment;
    int m_in = -1;
    std::thread m_outReader;
    std::thread m_errReader;
    std::mutex m_mutex;
    std::string m_out;
    std::string m_err;
};

// Path of a built program.
std::string ProgramPath(const std::string& name);

// Waits until the process's main thread blocks in a futex: a converter joining its worker thread
// once "quit" or a quit signal ended its command loop. False when the time ran out.
bool MainThreadWaitsForItsWorker(pid_t pid);

}  // namespace programtests
