/*
 * Starts the probe program in a forked child and reports how it ended. Start builds the child's
 * argument and environment arrays before forking: the child's environment is this process's, minus
 * any entry that a given entry names, followed by the given entries. In the child, Start points
 * the standard streams at files, moves into the folder, can switch to another user, and then
 * executes the probe. WaitFor turns a wait status into one int that covers an exit, a kill and a
 * stop, and Run joins Start and WaitFor. Read returns a whole file as bytes.
 */
#include "Probe.h"

#include "testsupport/TempDir.h"
#include "testsupport/process/Reachable.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace probe
{

namespace fs = std::filesystem;

pid_t Start(const std::vector<std::string>& calls, const std::vector<std::string>& entries, const fs::path& folder,
            const fs::path& out, const fs::path& err, std::optional<SUser> as)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        // The name keeps its '=', so a given "PATH=..." replaces PATH alone and not, for example,
        // PATHX.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : entries)
            replaced = replaced || given.rfind(name, 0) == 0;
        if (!replaced)
            environment.push_back(text);
    }
    // The given entries go after the kept ones, so each one appears exactly once.
    environment.insert(environment.end(), entries.begin(), entries.end());
    // As another user, what that user can reach, from a checkout in a private folder too.
    if (as)
        environment = testsupport::WithReachablePreloads(std::move(environment));
    // FAULTS_PROBE is the probe's path; another user is given a copy that user can reach.
    std::vector<std::string> argv = {as ? testsupport::ReachableByAll(FAULTS_PROBE) : std::string(FAULTS_PROBE)};
    argv.insert(argv.end(), calls.begin(), calls.end());
    // The pointer arrays point into argv and environment, which live in this frame until execve,
    // and they are built before fork so the child only has to fill in its descriptors.
    std::vector<char*> args, envp;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // The child only makes async-signal-safe calls before exec.
    const pid_t pid = ::fork();
    // The parent returns the child's id here, or -1 when fork failed.
    if (pid != 0)
        return pid;
    const int in = ::open("/dev/null", O_RDONLY);
    const int output = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Exit 126 tells a failed redirect or chdir apart from 127, which means execve itself failed.
    if (in < 0 || output < 0 || errors < 0 || ::dup2(in, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(errors, 2) < 0 ||
        ::chdir(folder.c_str()) != 0)
        ::_exit(126);
    // Supplementary groups and the group id are changed first, because once the user id is no
    // longer root the process may not change them.
    if (as && (::setgroups(0, nullptr) != 0 || ::setresgid(as->group, as->group, as->group) != 0 ||
               ::setresuid(as->user, as->user, as->user) != 0))
        ::_exit(126);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
}

int WaitFor(pid_t pid)
{
    int status = 0;
    // WUNTRACED makes a stop return as well as an exit; a wait interrupted by a signal is retried.
    while (::waitpid(pid, &status, WUNTRACED) < 0)
        if (errno != EINTR)
            return -1000;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A signal that ended or stopped the child comes back negated, so a stop gives -SIGSTOP, apart
    // from every exit code.
    return WIFSIGNALED(status) ? -WTERMSIG(status) : -WSTOPSIG(status);
}

std::string Run(const std::vector<std::string>& calls, const std::vector<std::string>& entries, const fs::path& folder,
                std::optional<SUser> as)
{
    testsupport::TempDir streams;
    const pid_t pid = Start(calls, entries, folder, streams / "out", streams / "err", as);
    // Start returns -1 only when fork failed.
    if (pid < 0)
        return "not started";
    const int end = WaitFor(pid);
    return end == 0 ? Read(streams / "out") : "exit " + std::to_string(end) + ": " + Read(streams / "err");
}

std::string Read(const fs::path& file)
{
    // Reads in binary so that the bytes come back unchanged; a missing or empty file gives an
    // empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace probe
