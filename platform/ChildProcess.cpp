#include "platform/ChildProcess.h"

#include "platform/Pipe.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// Owns the spawn attributes and file actions for one start.
struct SpawnSetup {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    SpawnSetup()
    {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

std::string SystemText(int code)
{
    return std::strerror(code);
}

} // namespace

CChildProcess::~CChildProcess()
{
    Release();
}

bool CChildProcess::Start(const std::vector<std::string>& argv, int in, int out, int err, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (IsHeld())
        return fail("a child process is already held");
    if (argv.empty() || argv.front().empty())
        return fail("no program to start");

    SpawnSetup setup;
    // An ignored signal stays ignored across exec, and a blocked one blocked: the child
    // starts from the defaults whatever this process (or the spawning thread) changed.
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    sigset_t none;
    sigemptyset(&none);
    if (posix_spawnattr_setsigdefault(&setup.attributes, &all) != 0 ||
        posix_spawnattr_setsigmask(&setup.attributes, &none) != 0 ||
        posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) != 0)
        return fail("cannot prepare the child's signals");

    // A given descriptor already numbered 0 to 2 is moved out of the way first, so that each
    // dup2 really copies (and clears close-on-exec) whatever the numbering.
    const int wanted[3] = {in, out, err};
    CUniqueFd moved[3];
    for (int i = 0; i < 3; ++i) {
        int fd = wanted[i];
        if (fd < 0)
            continue;
        if (fd < 3) {
            moved[i].Reset(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
            if (!moved[i].IsOpen())
                return fail("cannot duplicate a descriptor: " + SystemText(errno));
            fd = moved[i].Get();
        }
        if (posix_spawn_file_actions_adddup2(&setup.actions, fd, i) != 0)
            return fail("cannot prepare the child's descriptors");
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Descriptors opened elsewhere without close-on-exec stay out of the child too.
    if (posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3) != 0)
        return fail("cannot prepare the child's descriptors");
#endif

    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv.front().c_str(), &setup.actions, &setup.attributes, arguments.data(), environ);
    if (rc != 0)
        return fail("cannot start " + argv.front() + ": " + SystemText(rc));
    m_pid = pid;
    m_ended = false;
    m_exit = {};
    return true;
}

void CChildProcess::Collect(int status)
{
    m_ended = true;
    m_exit = {};
    if (WIFEXITED(status)) {
        m_exit.exited = true;
        m_exit.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        m_exit.signal = WTERMSIG(status);
    }
}

bool CChildProcess::IsRunning()
{
    if (!IsHeld() || m_ended)
        return false;
    int status = 0;
    pid_t rc;
    do {
        rc = ::waitpid(m_pid, &status, WNOHANG);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0)
        return true;
    if (rc == m_pid)
        Collect(status);
    else
        m_ended = true; // cannot be read back: treated as ended, never killed
    return false;
}

bool CChildProcess::GetExit(SChildExit& exit)
{
    if (IsRunning() || !m_ended)
        return false;
    exit = m_exit;
    return true;
}

bool CChildProcess::Kill()
{
    if (!IsRunning())
        return m_ended;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    pid_t rc;
    do {
        rc = ::waitpid(m_pid, &status, 0);
    } while (rc < 0 && errno == EINTR);
    if (rc == m_pid)
        Collect(status);
    else
        m_ended = true;
    return true;
}

bool CChildProcess::AskToEnd()
{
    // Checked first: an ended child's id may be another process's once collected.
    return IsRunning() && ::kill(m_pid, SIGTERM) == 0;
}

void CChildProcess::Release()
{
    if (IsRunning()) {
        const pid_t pid = m_pid;
        try {
            std::thread([pid]() {
                int status = 0;
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        } catch (const std::system_error&) {
            // Without a thread the ended child stays a zombie until this process ends.
        }
    }
    m_pid = 0;
    m_ended = false;
    m_exit = {};
}

} // namespace platform
