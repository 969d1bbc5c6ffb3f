#pragma once
// The sample mission in a folder shared by two users of one group (the sticky bit set, as shared
// folders are), the engine run as either of them, and a project opened as either of them.
#include "PreviousResultFixture.h"

#include "model/run/RunResult.h"

#include <grp.h>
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
        const std::string program = ProgramPath("Kalfus");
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
    void As(CChildProcess& child, uid_t user)
    {
        if (user == kRoot)
            return;
        child.SetUser(user, kGroup);
        child.SetUmask(002);
    }
    // A mission in a folder of the group with the sticky bit, as a shared folder is.
    void Share()
    {
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(temp.c_str(), 01777), 0);
        // The stop library's control file goes when the program stops, whoever runs it.
        control = dir / "control";
        fs::create_directory(control);
        ASSERT_EQ(::chmod(control.c_str(), 0777), 0);
        const fs::path folder = mission.output.parent_path();
        ASSERT_EQ(::chown(folder.c_str(), 0, kGroup), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
        for (const auto& entry : fs::directory_iterator(folder))
            ASSERT_EQ(::chmod(entry.path().c_str(), 0644), 0);
        fs::remove(mission.output);
    }
    int RunAs(uid_t user, const fs::path& parameters = {}, std::uint64_t sizeLimit = 0)
    {
        CChildProcess child;
        As(child, user);
        if (sizeLimit != 0)
            child.SetFileSizeLimit(sizeLimit);
        const int exit = RunToEnd(child, "start\n", parameters);
        lastOutput = child.Output() + child.Errors();
        return exit;
    }
    // The project opened by `user`: what the window does with the result as it opens.
    Metier_Velmar::ERecoverResult OpenAs(uid_t user, std::string& note)
    {
        if (user == kRoot)
            return Metier_Velmar::RecoverResult(mission.output.string(), note);
        int pipe[2];
        if (::pipe(pipe) != 0)
            return Metier_Velmar::ERecoverResult::busy;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            if (!BecomeUser(user))
                ::_exit(100);
            std::string told;
            const auto recovered = Metier_Velmar::RecoverResult(mission.output.string(), told);
            (void)!::write(pipe[1], told.data(), told.size());
            ::_exit(static_cast<int>(recovered));
        }
        ::close(pipe[1]);
        note.clear();
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
            note.append(buffer, static_cast<std::size_t>(n));
        ::close(pipe[0]);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 10) {
            ADD_FAILURE() << "the opening as user " << user << " did not end";
            return Metier_Velmar::ERecoverResult::busy;
        }
        return static_cast<Metier_Velmar::ERecoverResult>(WEXITSTATUS(status));
    }
    // The files of the mission's folder with their bytes, modes and owners.
    std::map<std::string, std::string> Listing() const
    {
        std::map<std::string, std::string> listing = Files(mission.output.parent_path());
        for (auto& [name, what] : listing) {
            struct stat status {};
            if (::lstat((mission.output.parent_path() / name).c_str(), &status) == 0)
                what += " mode " + std::to_string(status.st_mode & 07777) + " owner " + std::to_string(status.st_uid);
        }
        return listing;
    }
    std::string lastOutput;
};

}  // namespace programtests
