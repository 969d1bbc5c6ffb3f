#include "platform/ProcessMark.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/BindfsMount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using platform::EProcessState;
using platform::SProcessMark;

// Whether a run's process still runs, as far as this one can see it.
TEST(ProcessMark, WhatThisProcessCanTellOfAnother)
{
    const SProcessMark self = platform::CurrentProcessMark();
    ASSERT_TRUE(self.IsKnown());
    ASSERT_FALSE(self.machine.empty());
    const auto with = [&self](auto change) {
        SProcessMark mark = self;
        change(mark);
        return mark;
    };
    const struct
    {
        const char* name;
        SProcessMark mark;
        EProcessState state;
        bool thisMachine;
    } cases[] = {
        {"this process", self, EProcessState::running, true},
        {"a later process of the number", with([](SProcessMark& m) { m.start += 1; }), EProcessState::ended, true},
        {"no such process", with([](SProcessMark& m) { m.pid = 0x7ffffff0; }), EProcessState::ended, true},
        // What a process that cannot be found shows is no start: never its.
        {"no such process, started at the boot", with([](SProcessMark& m) {
             m.pid = 0x7ffffff0;
             m.start = 0;
         }),
         EProcessState::ended, true},
        {"a boot before this one", with([](SProcessMark& m) { m.boot = "an-earlier-boot"; }), EProcessState::ended,
         true},
        {"another machine", with([](SProcessMark& m) {
             m.boot = "its-boot";
             m.machine = "ffff/survey-pc";
         }),
         EProcessState::unseen, false},
        {"another process space", with([](SProcessMark& m) { m.space += 1; }), EProcessState::unseen, true},
        // Its start told by other clocks (a time namespace) cannot be compared; a number no process
        // has still tells.
        {"other clocks", with([](SProcessMark& m) { m.clock += 1; }), EProcessState::unseen, true},
        {"other clocks, no such process", with([](SProcessMark& m) {
             m.clock += 1;
             m.pid = 0x7ffffff0;
         }),
         EProcessState::ended, true},
        // An older record says nothing of its machine or space: this machine's.
        {"an older mark", with([](SProcessMark& m) {
             m.machine.clear();
             m.space = 0;
         }),
         EProcessState::running, true},
        {"an older mark of an earlier boot", with([](SProcessMark& m) {
             m.machine.clear();
             m.boot = "an-earlier-boot";
         }),
         EProcessState::ended, true},
        {"nothing known", SProcessMark{}, EProcessState::ended, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ProcessState(c.mark), c.state);
        EXPECT_EQ(platform::IsThisMachine(c.mark), c.thisMachine);
    }
}

// The user a process runs as, where it can be told.
TEST(ProcessMark, TheUserAProcessRunsAs)
{
    EXPECT_EQ(platform::ProcessUser(::getpid()), static_cast<std::int64_t>(::geteuid()));
    EXPECT_EQ(platform::ProcessUser(0x7ffffff0), -1);
    EXPECT_EQ(platform::ProcessUser(0), -1);
}

// One descriptor told from what the system keeps of it: its inode and mount where the system
// gives them (Linux 5.14 and later), else its link's text alone.
TEST(ProcessMark, ADescriptorIsToldByItsInodeOrElseByItsLinksName)
{
    const platform::SFileIdentity lock{7, 1234, 0};
    constexpr std::uint64_t kMount = 30;
    const std::map<std::uint64_t, std::uint64_t> devices = {{kMount, 7}, {31, 8}};
    const auto none = std::optional<std::uint64_t>();
    const struct
    {
        const char* name;
        platform::SOpenDescriptor descriptor;
        bool mayBe;
    } cases[] = {
        {"its inode on its mount", {"/data/mission.velout.lock", kMount, 1234}, true},
        {"its inode through another name", {"/elsewhere/renamed", kMount, 1234}, true},
        {"its inode on a mount of another device", {"/other/renamed", 31, 1234}, false},
        {"its inode on a mount no longer shown", {"/gone/renamed", 99, 1234}, true},
        {"another inode", {"/data/other.velout", kMount, 1235}, false},
        {"another inode, its name in another folder", {"/mnt/view/MISSION.velout.lock", kMount, 1235}, true},
        {"no inode, its name", {"/data/mission.velout.lock", kMount, none}, true},
        {"no inode, its name in another case", {"/view/Mission.Velout.LOCK", kMount, none}, true},
        {"no inode, another name", {"/home/user/.bash_history", kMount, none}, false},
        {"no inode, a longer name", {"/data/mission.velout.lock.old", kMount, none}, false},
        {"no inode, a socket", {"socket:[88231]", kMount, none}, false},
        {"no inode, a pipe", {"pipe:[88232]", kMount, none}, false},
        {"no inode, a terminal", {"/dev/pts/3", kMount, none}, false},
        {"no mount or inode, another name", {"/home/user/notes.txt", none, none}, false},
        {"no inode, its link not read", {"", kMount, none}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        int asked = 0;
        const auto mountDevice = [&](std::uint64_t mount) {
            ++asked;
            const auto device = devices.find(mount);
            return device == devices.end() ? std::optional<std::uint64_t>() : device->second;
        };
        EXPECT_EQ(platform::MayBeTheFile(c.descriptor, lock, "mission.velout.lock", mountDevice), c.mayBe);
        // The mounts are read only for a descriptor of the file's inode.
        EXPECT_LE(asked, c.descriptor.inode == lock.inode ? 1 : 0);
    }
}

// The process whose arguments end with `arguments`, each ended by a NUL; -1 when there is none.
pid_t ProcessWithArguments(const std::string& arguments)
{
    DIR* processes = ::opendir("/proc");
    pid_t found = -1;
    for (const dirent* entry; processes != nullptr && found < 0 && (entry = ::readdir(processes)) != nullptr;)
    {
        std::ifstream in(std::string("/proc/") + entry->d_name + "/cmdline");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.ends_with(arguments))
            found = static_cast<pid_t>(std::atoi(entry->d_name));
    }
    if (processes != nullptr)
        ::closedir(processes);
    return found;
}

// Whether a process has a file open is told from what the system keeps of its descriptors: one
// on a FUSE file system whose program no longer answers (stopped) holds nothing up.
TEST(ProcessMark, OpenFilesAreToldWithoutALookIntoTheirFileSystems)
{
    std::string why;
    if (!testsupport::CBindfsMount::Available(why))
        GTEST_SKIP() << why;
    testsupport::TempDir dir;
    const std::filesystem::path source = dir / "source";
    std::filesystem::create_directory(source);
    ASSERT_TRUE(testsupport::WriteFileBytes(source / "held", "held"));
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "lock", ""));
    testsupport::CBindfsMount mount;
    // Nothing of its files kept by the system: every look asks its program.
    const std::string options = "attr_timeout=0,entry_timeout=0";
    ASSERT_TRUE(mount.Mount(source, dir / "view", options, why)) << why;
    const pid_t daemon = ProcessWithArguments(std::string(1, '\0') + "-o" + '\0' + options + '\0' + source.string() +
                                              '\0' + mount.Folder().string() + '\0');
    ASSERT_GT(daemon, 0);
    const int held = ::open((mount.Folder() / "held").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    platform::SPathStatus lock;
    ASSERT_TRUE(platform::QueryPathStatus((dir / "lock").string(), lock));
    ASSERT_EQ(::kill(daemon, SIGSTOP), 0);
    // Asked in a child, which a look into the stopped file system would hold.
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t asker = ::fork();
    if (asker == 0)
    {
        const char told = platform::MayHaveOpen(::getppid(), lock.identity, "lock") ? 'y' : 'n';
        ::_exit(::write(answer[1], &told, 1) == 1 ? 0 : 1);
    }
    ::close(answer[1]);
    pollfd readable{answer[0], POLLIN, 0};
    const bool answered = ::poll(&readable, 1, 60000) == 1;
    char told = 0;
    if (answered)
    {
        EXPECT_EQ(::read(answer[0], &told, 1), 1);
    }
    ::kill(daemon, SIGCONT);
    ::close(answer[0]);
    ::close(held);
    int status = 0;
    ::waitpid(asker, &status, 0);
    EXPECT_TRUE(answered);
    EXPECT_EQ(told, 'n');
    // The file itself, open here, is told by its identity.
    const int open = ::open((dir / "lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(open, 0);
    EXPECT_TRUE(platform::MayHaveOpen(::getpid(), lock.identity, "another name"));
    ::close(open);
}

}  // namespace
