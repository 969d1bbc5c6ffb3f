// The preloaded fault library, seen from a probe program that makes the calls it is told to.
#include "testsupport/TempDir.h"
#include "testsupport/process/Faults.h"
#include "testsupport/process/StopAt.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

namespace fs = std::filesystem;

// The probe started in `folder` with `entries` on top of this process's environment, its standard
// output and error into files; its process id, or -1.
pid_t StartProbe(const std::vector<std::string>& calls, const std::vector<std::string>& entries,
                 const fs::path& folder, const fs::path& out, const fs::path& err)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : entries)
            replaced = replaced || given.rfind(name, 0) == 0;
        if (!replaced)
            environment.push_back(text);
    }
    environment.insert(environment.end(), entries.begin(), entries.end());
    std::vector<std::string> argv = {FAULTS_PROBE};
    argv.insert(argv.end(), calls.begin(), calls.end());
    std::vector<char*> args, envp;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// How the probe ended or stopped: its exit code, or -(the signal) that ended or stopped it.
int WaitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, WUNTRACED) < 0)
        if (errno != EINTR)
            return -1000;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : -WSTOPSIG(status);
}

std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The files of a folder with their content.
std::map<std::string, std::string> Files(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = Read(entry.path());
    return files;
}

struct SCase
{
    const char* name;
    std::string rules;
    std::vector<std::string> calls;  // in a folder that holds a, b, c and d, each its own name
    int end;                         // the exit code, or -SIGKILL or -SIGSTOP
    std::string output;              // printed by then
    std::map<std::string, std::string> files;  // the folder by then
    std::string errors = {};
    std::string continued = {};  // printed once a stopped probe goes on, to its exit (0)
};

TEST(Faults, ActOnTheChosenCallsOfAProgram)
{
    const SCase cases[] = {
        {"an errno fails, without making it, a call with either path ending so",
         "link:/c=EMLINK;rename:/a=EXDEV",
         {"link", "./a", "./x", "link", "./b", "./c", "rename", "./b", "./y", "rename", "./a", "./z"},
         0,
         "link a x: ok\nlink b c: EMLINK\nrename b y: ok\nrename a z: EXDEV\n",
         {{"a", "a"}, {"c", "c"}, {"d", "d"}, {"x", "a"}, {"y", "b"}}},
        {"a count picks one call; without, an errno fails each",
         "unlink=EIO@2;flock=ENOLCK",
         {"flock", "./d", "unlink", "./a", "unlink", "./b", "unlink", "./c", "flock", "./d"},
         0,
         "flock d: ENOLCK\nunlink a: ok\nunlink b: EIO\nunlink c: ok\nflock d: ENOLCK\n",
         {{"b", "b"}, {"d", "d"}}},
        {"kill ends the program right after the counted call, its effect on disk",
         "rename:/c=kill@2",
         {"rename", "./a", "./c", "rename", "./b", "./c", "unlink", "./d"},
         -SIGKILL,
         "rename a c: ok\n",
         {{"c", "b"}, {"d", "d"}}},
        {"stop stops the program right after the call until it is continued",
         "exchange=stop",
         {"exchange", "./a", "./b", "unlink", "./a"},
         -SIGSTOP,
         "",
         {{"a", "b"}, {"b", "a"}, {"c", "c"}, {"d", "d"}},
         "",
         "exchange a b: ok\nunlink a: ok\n"},
        {"other calls, other paths and other fcntl commands pass through",
         "lock=ENOLCK;fsync:/c=EIO;unlink:/a=EPERM;tmpfile:/elsewhere=ENOSPC",
         {"flock", "./d", "lock", "./d", "fsync", "./d", "fsync", "./c", "dupfd", "./d", "tmpfile", ".",
          "unlink", "./b", "link", "./a", "./x"},
         0,
         "flock d: ok\nlock d: ENOLCK\nfsync d: ok\nfsync c: EIO\ndupfd d: ok\ntmpfile .: ok\nunlink b: ok\n"
         "link a x: ok\n",
         {{"a", "a"}, {"c", "c"}, {"d", "d"}, {"x", "a"}}},
        {"a rule that cannot be read is reported and ignored, the others kept",
         "chmod=EIO;unlink=EWHAT;link:=EIO;fsync=EIO@0;fsync=EIO@x;unlink;;tmpfile=ENOSPC",
         {"unlink", "./a", "fsync", "./b", "link", "./c", "./x", "tmpfile", "."},
         0,
         "unlink a: ok\nfsync b: ok\nlink c x: ok\ntmpfile .: ENOSPC\n",
         {{"b", "b"}, {"c", "c"}, {"d", "d"}, {"x", "c"}},
         "faults: ignored rule \"chmod=EIO\": unknown call\n"
         "faults: ignored rule \"unlink=EWHAT\": unknown action\n"
         "faults: ignored rule \"link:=EIO\": empty path end\n"
         "faults: ignored rule \"fsync=EIO@0\": bad count\n"
         "faults: ignored rule \"fsync=EIO@x\": bad count\n"
         "faults: ignored rule \"unlink\": no '=' before an action\n"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path folder = dir / "work";
        fs::create_directories(folder);
        for (const char* name : {"a", "b", "c", "d"})
            ASSERT_TRUE(testsupport::WriteFileBytes(folder / name, name));
        // The stopped probe also preloads the library that stops at an open: both act.
        const testsupport::CStopAt stopAt(dir.path().string());
        const std::vector<std::string> faults = testsupport::CFaults(c.rules).Environment();
        const pid_t pid = StartProbe(c.calls, c.end == -SIGSTOP ? testsupport::MergeEnvironments(stopAt.Environment(), faults) : faults,
                                     folder, dir / "out", dir / "err");
        ASSERT_GT(pid, 0);
        const int end = WaitFor(pid);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(Read(dir / "out"), c.output);
        EXPECT_EQ(Files(folder), c.files);
        EXPECT_EQ(Read(dir / "err"), c.errors);
        if (end == -SIGSTOP)
        {
            const std::string maps = Read("/proc/" + std::to_string(pid) + "/maps");
            EXPECT_NE(maps.find("/libfaults.so"), std::string::npos);
            EXPECT_NE(maps.find("/libstopat.so"), std::string::npos);
            kill(pid, SIGCONT);
            EXPECT_EQ(WaitFor(pid), 0);
            EXPECT_EQ(Read(dir / "out"), c.output + c.continued);
        }
    }
}

// Two preloads that each put themselves ahead of the same list: both ahead of it, each part once.
TEST(Faults, MergedEnvironmentsPreloadBothLibraries)
{
    const std::vector<std::string> stopAt = {"LD_PRELOAD=/l/libstopat.so:/pre.so", "STOPAT=/c",
                                             "ASAN_OPTIONS=x=1:verify_asan_link_order=0"};
    const std::vector<std::string> faults = {"LD_PRELOAD=/l/libfaults.so:/pre.so", "FAULTS=unlink=EIO",
                                             "ASAN_OPTIONS=x=1:verify_asan_link_order=0", "STOPAT=/d"};
    const std::vector<std::string> merged = {"LD_PRELOAD=/l/libstopat.so:/l/libfaults.so:/pre.so", "STOPAT=/d",
                                             "ASAN_OPTIONS=x=1:verify_asan_link_order=0", "FAULTS=unlink=EIO"};
    EXPECT_EQ(testsupport::MergeEnvironments(stopAt, faults), merged);
}

} // namespace
