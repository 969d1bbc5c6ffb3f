#include "testsupport/process/RunProgram.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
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
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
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

bool HasProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string paths = path;
    std::size_t at = 0;
    while (at <= paths.size())
    {
        const std::size_t end = paths.find(':', at);
        const std::string folder = paths.substr(at, end == std::string::npos ? std::string::npos : end - at);
        std::error_code error;
        if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / name, error))
            return true;
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return false;
}

}  // namespace testsupport
