/*
 * Sets up, for tests, what a run that is killed part-way leaves on disk, and lists the result-like
 * files a folder holds afterwards. LeaveADeadRun forks a child that begins a CRunResult over the
 * result path. The child makes and writes the steps' files and then calls _exit without destroying
 * the run, so no cleanup runs. The parent turns the child's exit code into a message.
 */
#include "testsupport/process/DeadRun.h"

#include "model/run/RunResult.h"

#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

namespace testsupport
{

bool LeaveADeadRun(const std::string& resultPath, const std::string& partial, std::string& error,
                   const SDeadRunSteps& steps)
{
    // The run happens in a child so that its _exit skips destructors and atexit handlers while
    // this process goes on.
    const pid_t child = ::fork();
    if (child < 0)
    {
        error = "fork failed";
        return false;
    }
    if (child == 0)
    {
        using Metier_Velmar::EIntermediateFiles;
        // Never destroyed: nothing is abandoned, as in a process that is killed.
        auto* run = new Metier_Velmar::CRunResult;
        std::string reason;
        std::vector<std::string> warnings;
        if (run->Begin(resultPath, steps.intermediateFiles ? EIntermediateFiles::removed : EIntermediateFiles::none,
                       reason, warnings) != Metier_Velmar::CRunResult::EBegin::ready)
            ::_exit(1);
        if (steps.intermediateFiles)
        {
            for (const char* suffix : {"_FW", "_BW"})
            {
                const int fd = run->CreateIntermediateFile(suffix, reason);
                // "_FW" has 'F' at index 1, so it gets "fw" and "_BW" gets "bw".
                const std::string bytes = suffix[1] == 'F' ? "fw" : "bw";
                if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
                    ::_exit(4);
                ::close(fd);
            }
        }
        if (steps.openResult)
        {
            if (!run->OpenResult(reason))
                ::_exit(2);
            if (::pwrite(run->ResultFile(), partial.data(), partial.size(), 0) != static_cast<ssize_t>(partial.size()))
                ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    // Exit codes 1 to 4 name the failed step by indexing kSteps. A signal or a failing waitpid
    // leaves code 0, which is reported as "ended otherwise".
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        static const char* const kSteps[] = {"ended", "could not begin", "could not make its result",
                                             "could not write its result", "could not make its intermediate files"};
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
        error = std::string("the dying run ") + (code >= 1 && code <= 4 ? kSteps[code] : "ended otherwise") +
                " over " + resultPath;
        return false;
    }
    return true;
}

std::vector<std::string> ResultLikeFiles(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::string name = entry.path().filename().string();
        if (name.find(".velout") == std::string::npos)
            continue;
        // A name starting with '.' is one a run made up. It is cut after its last '.' and given a
        // '*', so ".mission.velout.abc" becomes ".mission.velout.*" and tests need not know the
        // random end.
        if (name.front() == '.')
            name = name.substr(0, name.rfind('.') + 1) + "*";
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
