/*
 * Runs a built program as a child whose standard input, output and error are pipes, and collects
 * what it writes. Setters called before Start shape the launch: Start uses posix_spawn when no
 * file-size limit, user or mask is set, and otherwise forks so these can be applied before exec.
 * After a successful Start, two reader threads append the output and error pipes to strings under
 * m_mutex, and Output and Errors return copies of those strings. Wait reaps the child and joins
 * the readers before it turns the exit status into one integer.
 */
#include "ChildProcess.h"

#include "testsupport/process/Reachable.h"
#include "testsupport/process/StopAt.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <spawn.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace programtests
{

std::string ProgramPath(const std::string& name) { return std::string(INERTIAL_BIN_DIR) + "/" + name; }

CChildProcess::~CChildProcess()
{
    // A zero timeout reaps a child that has already exited and kills any other, so no child
    // outlives the object. Closing input and joining the readers come after, because the readers
    // end only when every write end of their pipes is closed.
    if (m_pid > 0)
        Wait(std::chrono::milliseconds(0));
    CloseInput();
    if (m_outReader.joinable())
        m_outReader.join();
    if (m_errReader.joinable())
        m_errReader.join();
}

bool CChildProcess::Start(const std::vector<std::string>& argv)
{
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child keeps only descriptors 0, 1 and 2. Any pipe end left open in it would stop the
    // parent's readers from ever seeing end of file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    for (int fd : m_closed)
        posix_spawn_file_actions_addclose(&actions, fd);
    // Another user runs what it can reach, from a checkout in a private folder too: the program
    // (with its configuration beside it) and the libraries it preloads.
    std::vector<std::string> words = argv;
    if (m_user != 0 && !words.empty())
        words[0] = testsupport::ReachableByAll(words[0], {std::filesystem::path(words[0]).filename().string() +
                                                          ".conf.xml"});
    std::vector<char*> args;
    for (std::string& a : words)
        args.push_back(a.data());
    args.push_back(nullptr);
    // This process's environment, the entries given replacing those of the same name.
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        // The name keeps its '=', so "PATH=/bin" gives "PATH=". A given "PATH=/x" then matches it,
        // while "PATHS=/y" does not.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : m_environment)
            replaced = replaced || given.rfind(name, 0) == 0;
        if (!replaced)
            entries.push_back(text);
    }
    entries.insert(entries.end(), m_environment.begin(), m_environment.end());
    if (m_user != 0)
        entries = testsupport::WithReachablePreloads(std::move(entries));
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    int rc = 0;
    // posix_spawn cannot set a limit, a mask or credentials, so it is used only when none of these
    // is asked for. args[0] is taken as a path, not searched for in PATH.
    if (m_fileSizeLimit == 0 && m_user == 0 && m_umask < 0)
    {
        rc = posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), envp.data());
    }
    else
    {
        // Resource limits are set between fork and exec (only async-signal-safe calls there).
        m_pid = fork();
        if (m_pid == 0)
        {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
                close(fd);
            for (int fd : m_closed)
                close(fd);
            if (m_fileSizeLimit != 0)
            {
                const rlimit limit{static_cast<rlim_t>(m_fileSizeLimit), static_cast<rlim_t>(m_fileSizeLimit)};
                setrlimit(RLIMIT_FSIZE, &limit);
                // As a shell leaves it: a program that does not ignore it is ended by the signal.
                struct sigaction byDefault{};
                byDefault.sa_handler = SIG_DFL;
                sigaction(SIGXFSZ, &byDefault, nullptr);
            }
            if (m_umask >= 0)
                umask(static_cast<mode_t>(m_umask));
            // Groups are set before the user, because once the user id is no longer root the
            // process may not change its groups. Exit status 126 tells the parent that the switch
            // failed.
            if (m_user != 0 && (setgroups(1, &m_group) != 0 || setresgid(m_group, m_group, m_group) != 0 ||
                                setresuid(m_user, m_user, m_user) != 0))
                _exit(126);
            execve(args[0], args.data(), envp.data());
            // Reached only when execve fails. Wait returns 127 here, and 126 above, as the exit
            // status.
            _exit(127);
        }
        rc = m_pid < 0 ? errno : 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends of the pipes. Its readers then see end of file when the
    // child exits, and the child sees end of input once m_in is closed.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    m_in = in[1];
    if (rc != 0)
    {
        m_pid = -1;
        close(out[0]);
        close(err[0]);
        return false;
    }
    const int outFd = out[0], errFd = err[0];
    m_outReader = std::thread([this, outFd] { Drain(outFd, m_out); });
    m_errReader = std::thread([this, errFd] { Drain(errFd, m_err); });
    return true;
}

void CChildProcess::Drain(int fd, std::string& into)
{
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        std::lock_guard<std::mutex> lock(m_mutex);
        into.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
}

void CChildProcess::Write(const std::string& text)
{
    if (m_in >= 0)
        (void)!write(m_in, text.data(), text.size());
}

void CChildProcess::Signal(int signal)
{
    if (m_pid > 0)
        kill(m_pid, signal);
}

bool CChildProcess::Suspend(std::chrono::milliseconds timeout)
{
    if (m_pid <= 0)
        return false;
    kill(m_pid, SIGSTOP);
    return testsupport::WaitUntilStopped(m_pid, timeout);
}

void CChildProcess::CloseInput()
{
    if (m_in >= 0)
        close(m_in);
    m_in = -1;
}

// The output is checked every 2 ms until the deadline. A zero timeout returns false without
// looking.
bool CChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto limit = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < limit)
    {
        if (Output().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Returns -1000 when there is no child, and after a timeout once the child has been killed and
// reaped. A child ended by a signal gives -1000 minus the signal number, so SIGKILL (9) gives
// -1009.
int CChildProcess::Wait(std::chrono::milliseconds timeout)
{
    if (m_pid <= 0)
        return -1000;
    const auto limit = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;)
    {
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid)
            break;
        if (std::chrono::steady_clock::now() >= limit)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            m_pid = -1;
            return -1000;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_pid = -1;
    if (m_outReader.joinable())
        m_outReader.join();
    if (m_errReader.joinable())
        m_errReader.join();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
}

std::string CChildProcess::Output()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_out;
}

std::string CChildProcess::Errors()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_err;
}

// Every 5 ms for up to 20 seconds, reads the first field of /proc/<pid>/syscall: the number of the
// system call the main thread is blocked in. A file that does not start with a number, as when the
// thread is running, counts as not yet.
bool MainThreadWaitsForItsWorker(pid_t pid)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < limit)
    {
        std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
        long number = -1;
        if (syscall >> number && number == SYS_futex)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace programtests
