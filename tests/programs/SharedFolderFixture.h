#pragma once
// The sample mission in a folder shared by two users of one group (the sticky bit set, as shared
// folders are, or the group's folder without it), the engine run as either of them or as root,
// and a project opened as either of them.
#include "PreviousResultFixture.h"

#include "model/run/RunResult.h"
#include "testsupport/process/FileHolder.h"
#include "testsupport/process/Reachable.h"

#include <cerrno>
#include <cstring>
#include <chrono>
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace programtests
{

// Runs as other users need root; skipped with the reason otherwise.
struct SharedFolderProgram : PreviousResultProgram
{
    static constexpr gid_t kGroup = 50000;
    static constexpr uid_t kUserA = 50001;
    static constexpr uid_t kUserB = 50002;
    static constexpr uid_t kRoot = 0;

    // The last run's standard output and error.
    std::string lastOutput;

    void SetUp() override
    {
        if (!CanRunAsAnotherUser())
            GTEST_SKIP() << "running the engine as two other users needs root, the right to change users, and the "
                            "engine and the temporary folder "
                         << dir.path().parent_path() << " open to them";
    }
    bool CanRunAsAnotherUser() const
    {
        if (::geteuid() != 0)
            return false;
        const std::string program = testsupport::ReachableByAll(ProgramPath("Kalfus"));
        const std::string temporary = dir.path().parent_path().string();
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(BecomeUser(kUserA) && ::access(program.c_str(), X_OK) == 0 && ::access(temporary.c_str(), X_OK) == 0
                        ? 0
                        : 1);
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // In a child process: this process becomes `user` of the group, with the group's file mask.
    static bool BecomeUser(uid_t user)
    {
        ::umask(002);
        return ::setgroups(1, &kGroup) == 0 && ::setresgid(kGroup, kGroup, kGroup) == 0 &&
               ::setresuid(user, user, user) == 0;
    }
    static void As(CChildProcess& child, uid_t user)
    {
        if (user == kRoot)
            return;
        child.SetUser(user, kGroup);
        child.SetUmask(002);
    }
    enum class EShared {
        sticky, // root's, 1777: each user removes only their own entries
        setgid, // root's, group 50000, 2775: any user of the group removes any entry
    };
    // A mission in a folder of the group with the sticky bit, as a shared folder is, or in the
    // group's folder whose new entries take its group. No result is there yet.
    void Share(EShared kind = EShared::sticky)
    {
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(temp.c_str(), 01777), 0);
        // The stop library's control file goes when the program stops, whoever runs it.
        control = dir / "control";
        fs::create_directory(control);
        ASSERT_EQ(::chmod(control.c_str(), 0777), 0);
        const fs::path folder = mission.output.parent_path();
        ASSERT_EQ(::chown(folder.c_str(), 0, kGroup), 0);
        ASSERT_EQ(::chmod(folder.c_str(), kind == EShared::sticky ? 01777 : 02775), 0);
        for (const auto& entry : fs::directory_iterator(folder))
            ASSERT_EQ(::chmod(entry.path().c_str(), 0644), 0);
        fs::remove(mission.output);
    }
    // A run of the engine as `user` started, its command given and its input closed.
    void StartAs(CChildProcess& child, uid_t user, const std::vector<std::string>& more = {},
                 const fs::path& parameters = {})
    {
        As(child, user);
        child.SetEnvironment(ChildEnvironment(more));
        const std::string file = parameters.empty() ? mission.parameters.string() : parameters.string();
        ASSERT_TRUE(child.Start({engine, "/remote", file}));
        child.Write("start\n");
        child.CloseInput();
    }
    // A run of `user`'s killed as it makes its new result: its lock file and what it made stay.
    void KillARunAs(uid_t user)
    {
        testsupport::CStopAt stopAt(control.string());
        ASSERT_TRUE(stopAt.Arm("/.mission.velout.*"));
        CChildProcess killed;
        ASSERT_NO_FATAL_FAILURE(StartAs(killed, user, stopAt.Environment()));
        ASSERT_TRUE(testsupport::WaitUntilStopped(killed.Pid())) << killed.Output() << killed.Errors();
        killed.Signal(SIGKILL);
        killed.Wait();
    }
    // A run as `user` to its end: its exit code (-1000 when it did not end within a minute).
    int RunAs(uid_t user, const fs::path& parameters = {})
    {
        CChildProcess child;
        As(child, user);
        const int exit = RunToEnd(child, "start\n", parameters);
        lastOutput = child.Output() + child.Errors();
        return exit;
    }
    // `work` done in a child process as `user` (root: as this process is), the text it gives
    // passed back: its exit code, or -1 when it could not start or did not end within a minute
    // (it is then killed).
    static int InChildAs(uid_t user, const std::function<int(std::string&)>& work, std::string& text)
    {
        text.clear();
        int pipe[2];
        if (::pipe(pipe) != 0)
            return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            if (user != kRoot && !BecomeUser(user))
                ::_exit(100);
            std::string told;
            const int exit = work(told);
            (void)!::write(pipe[1], told.data(), told.size());
            ::_exit(exit);
        }
        ::close(pipe[1]);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        bool ended = false;
        while (child > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            pollfd readable{pipe[0], POLLIN, 0};
            const int ready = left.count() > 0 ? ::poll(&readable, 1, static_cast<int>(left.count())) : 0;
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            char buffer[4096];
            const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ended = true;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(pipe[0]);
        if (child > 0 && !ended)
            ::kill(child, SIGKILL);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !ended || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }
    // `work` done as InChildAs does it as root, in a child that sees /proc as hardened machines mount
    // it (hidepid): each user sees only their own processes. 100 when it cannot be mounted so.
    static int WithProcessesHidden(const std::function<int(std::string&)>& work, std::string& text)
    {
        return InChildAs(
            kRoot,
            [&](std::string& told) {
                if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, "hidepid=2") != 0) {
                    told = std::string("/proc cannot be mounted with hidepid: ") + std::strerror(errno);
                    return 100;
                }
                return work(told);
            },
            text);
    }
    // A system call made as `user`: true when it succeeded, with the reason otherwise.
    static testing::AssertionResult CallAs(uid_t user, const std::function<int()>& call)
    {
        std::string told;
        const int exit = InChildAs(
            user,
            [&](std::string& reason) {
                const bool done = call() == 0;
                reason = done ? "" : std::strerror(errno);
                return done ? 0 : 1;
            },
            told);
        if (exit == 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "as user " << user << ": " << (exit < 0 ? "did not end" : told);
    }
    // The project opened by `user`: what the window does with the result as it opens.
    Metier_Velmar::ESettleDeadRun OpenAs(uid_t user, std::string& note)
    {
        const std::string result = mission.output.string();
        const int exit = InChildAs(
            user, [&](std::string& told) { return static_cast<int>(Metier_Velmar::SettleDeadRun(result, told)); },
            note);
        if (exit < 0 || exit > static_cast<int>(Metier_Velmar::ESettleDeadRun::unsettled)) {
            ADD_FAILURE() << "the opening as user " << user << " did not end";
            return Metier_Velmar::ESettleDeadRun::busy;
        }
        return static_cast<Metier_Velmar::ESettleDeadRun>(exit);
    }
    // The window's check of the result's place, as `user` sees it.
    std::string PlaceProblemAs(uid_t user)
    {
        const std::string result = mission.output.string();
        std::string problem;
        const int exit = InChildAs(
            user,
            [&](std::string& told) {
                told = Metier_Velmar::ResultPlaceProblem(result);
                return 0;
            },
            problem);
        if (exit != 0)
            ADD_FAILURE() << "the check of the result's place as user " << user << " did not end";
        return problem;
    }
    // A file of `owner`'s holding `bytes`, made as root.
    static void Give(const fs::path& file, const std::string& bytes, uid_t owner, mode_t mode = 0664)
    {
        ASSERT_TRUE(testsupport::WriteFileBytes(file, bytes)) << file;
        ASSERT_EQ(::chown(file.c_str(), owner, kGroup), 0) << file;
        ASSERT_EQ(::chmod(file.c_str(), mode), 0) << file;
    }
    // The mission's folder without what runs and tests put beside its inputs.
    void ClearResults() const
    {
        for (const auto& entry : fs::directory_iterator(mission.output.parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("mission.velout", 0) == 0 || name.rfind("mission_", 0) == 0 || name.rfind(".mission", 0) == 0)
                fs::remove_all(entry.path());
        }
    }
    // The entries of a folder (the mission's) with their bytes (a FIFO, a folder by its kind),
    // modes and owners.
    std::map<std::string, std::string> Listing(const fs::path& of = {}) const
    {
        const fs::path folder = of.empty() ? mission.output.parent_path() : of;
        std::map<std::string, std::string> listing = Files(folder);
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_fifo() && !entry.is_symlink())
                listing[name] = "FIFO";
            else if (entry.is_directory() && !entry.is_symlink())
                listing[name] = "folder";
        }
        for (auto& [name, what] : listing) {
            struct stat status {};
            if (::lstat((folder / name).c_str(), &status) == 0)
                what += " mode " + std::to_string(status.st_mode & 07777) + " owner " + std::to_string(status.st_uid) +
                        " group " + std::to_string(status.st_gid) + " links " + std::to_string(status.st_nlink);
        }
        return listing;
    }
};

inline void PrintTo(SharedFolderProgram::EShared kind, std::ostream* out)
{
    *out << (kind == SharedFolderProgram::EShared::sticky ? "sticky" : "setgid");
}

// The engine's refusal of a run whose dead lock file, held by process `holder` of B, cannot be
// replaced for an I/O error; `named`: the files it names, or the renames that finish its run.
inline std::string NotReplacedLine(const fs::path& lock, pid_t holder, const std::string& named)
{
    return "message 2 0 \"The result's lock file, left by a run of yours that did not end, is held by another user "
           "and cannot be replaced: " +
           lock.string() + " (held by process " + std::to_string(holder) +
           " of user 50002): Input/output error. It is your own file: remove it by hand" + named +
           "; or save the project under another name (Save As), which gives its result another name\"\n";
}

// True when `bytes` is a complete result of the run that wrote `reference`: the same but for the
// stamp each run gives its header.
inline bool IsTheSameResult(const std::string& bytes, const std::string& reference)
{
    if (bytes.size() != reference.size())
        return false;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != reference[i] && (i >= 256 || ++differ > 16))
            return false;
    return true;
}

}  // namespace programtests
