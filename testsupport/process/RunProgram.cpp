/*
 * Spawns a program with posix_spawnp, with standard input opened from a file and both standard
 * output and standard error sent into one pipe. It reads the pipe to end of file, then reaps the
 * child and keeps its exit code. RunProgram passes this process's environ.
 * RunProgramWithEnvironment builds a null-terminated array whose pointers into `environment` must
 * stay valid through the call. LocateProgram searches PATH and then the extra folders for an
 * executable regular file.
 */
#include "testsupport/process/RunProgram.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport
{

namespace
{

SProgramResult Run(const std::vector<std::string>& argv, const std::string& input, char* const* envp)
{
    SProgramResult result;
    if (argv.empty())
        return result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The open runs in the child; if it fails, the spawn fails and the result keeps exitCode -1
    // and empty output.
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    // The child closes both original pipe ends and keeps only fds 1 and 2, so end of file comes
    // once the program and anything that inherited them have closed those.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading, or read would never see end of file.
    close(pipeFds[1]);
    if (spawned != 0)
    {
        close(pipeFds[0]);
        return result;
    }
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0)
            result.output.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // A child killed by a signal leaves exitCode at -1.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

}  // namespace

SProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& input)
{
    return Run(argv, input, environ);
}

SProgramResult RunProgramWithEnvironment(const std::vector<std::string>& argv,
                                         const std::vector<std::string>& environment, const std::string& input)
{
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    return Run(argv, input, envp.data());
}

bool HasProgram(const std::string& name) { return !LocateProgram(name).empty(); }

std::string LocateProgram(const std::string& name, const std::vector<std::string>& more)
{
    std::vector<std::string> folders;
    const char* path = std::getenv("PATH");
    // An unset PATH gives no folders; empty entries are skipped, so "/bin::/usr/bin" yields two
    // folders and never the current one.
    std::istringstream list(path != nullptr ? path : "");
    for (std::string folder; std::getline(list, folder, ':');)
        if (!folder.empty())
            folders.push_back(folder);
    folders.insert(folders.end(), more.begin(), more.end());
    for (const std::string& folder : folders)
    {
        const std::string candidate = folder + "/" + name;
        std::error_code ignored;
        // access checks with the real ids of this process, so a file only others may run is passed
        // over.
        if (std::filesystem::is_regular_file(candidate, ignored) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

}  // namespace testsupport
