// A real exFAT mount through FUSE, and the FAT view library against it.
#include "Probe.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/ExfatMount.h"
#include "testsupport/process/FatView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr gid_t kGroup = 50000;

// The image the loop device holds, or empty when it holds none.
// What a loop device is attached to; empty when nothing (a device detached while it is read
// answers ENXIO or ENODEV).
std::string BackingFile(const std::string& loop)
{
    try
    {
        return testsupport::ReadFileBytes("/sys/block/" + fs::path(loop).filename().string() + "/loop/backing_file");
    }
    catch (const std::exception&)
    {
        return {};
    }
}

struct SMountCase
{
    const char* name;
    std::string options;
    uid_t owner;  // what the mount shows
    mode_t mode;
    uid_t user;                         // who makes the calls
    std::vector<std::string> expected;  // lines among the probe's
};

void PrintTo(const SMountCase& c, std::ostream* out)
{
    *out << c.name;
}

// The calls, in the mount's root.
const std::vector<std::string> kCalls = {
    "createnew", "f", "stat", "f", "fstat", "f", "statx", "f", "stat", ".", "mode", "f", "644", "mode", "f", "4755",
    "own", "f", "0:0", "own", "f", "50001:50000", "own", "f", "-1:-1", "link", "f", "g", "noreplace", "f", "h",
    "createnew", "k", "noreplace", "f", "k", "exchange", "f", "k", "tmpfile", ".", "setacl", "f", "getacl", "f",
    "mkdir", "d", "stat", "d", "rename", "f", "k", "stat", "k"};

class ExfatMountCase : public testing::TestWithParam<SMountCase>
{
};

// What the probe sees on the mount, and the same under the FAT view of a plain folder.
TEST_P(ExfatMountCase, TheViewSeesWhatTheMountShows)
{
    const SMountCase& c = GetParam();
    std::string why;
    if (!testsupport::CExfatMount::Available(why))
        GTEST_SKIP() << why;
    testsupport::TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const std::optional<probe::SUser> as =
        c.user == 0 ? std::nullopt : std::optional<probe::SUser>(probe::SUser{c.user, kGroup});

    std::string mounted;
    std::string loop;
    {
        testsupport::CExfatMount mount;
        std::string error;
        ASSERT_TRUE(mount.Mount(dir / "image", dir / "mount", c.options, error)) << error;
        loop = mount.LoopDevice();
        EXPECT_EQ(BackingFile(loop), (dir / "image").string() + "\n");
        mounted = probe::Run(kCalls, {}, mount.Folder(), as);
        ASSERT_TRUE(mount.Unmount(error)) << error;
        EXPECT_FALSE(mount.Mounted());
    }
    EXPECT_FALSE(testsupport::CExfatMount::IsFuseMount(dir / "mount"));
    EXPECT_NE(BackingFile(loop), (dir / "image").string() + "\n");
    for (const std::string& line : c.expected)
        EXPECT_NE(mounted.find(line + "\n"), std::string::npos) << line << " not in\n" << mounted;

    fs::create_directories(dir / "plain");
    const testsupport::CFatView view(dir / "plain", c.owner, c.owner == 0 ? 0 : kGroup, c.mode);
    std::string error;
    ASSERT_TRUE(view.PrepareTree(error)) << error;
    EXPECT_EQ(probe::Run(kCalls, view.Environment(), dir / "plain", as), mounted);
}

const std::string kUsersMount = "allow_other,uid=50001,gid=50000,umask=022";

const SMountCase kMountCases[] = {
    {"root's mount, a file another user makes",
     "allow_other",
     0,
     0777,
     50001,
     {"createnew f: ok", "stat f: 0 0 100777 1", "statx f: 0 0 100777 1 -", "mode f 644: EPERM", "own f 0:0: EPERM",
      "own f -1:-1: ok", "link f g: EPERM", "noreplace f h: EINVAL", "noreplace f k: EEXIST", "exchange f k: EINVAL",
      "tmpfile .: EOPNOTSUPP", "setacl f: EPERM", "getacl f: ENODATA", "stat d: 0 0 40777 1", "rename f k: ok"}},
    {"root's mount, root",
     "allow_other",
     0,
     0777,
     0,
     {"stat f: 0 0 100777 1", "mode f 644: ok", "mode f 4755: EPERM", "own f 0:0: ok", "own f 50001:50000: EPERM",
      "link f g: EPERM"}},
    {"a user's mount, its owner",
     kUsersMount,
     50001,
     0755,
     50001,
     {"stat f: 50001 50000 100755 1", "mode f 644: ok", "own f 50001:50000: ok", "own f 0:0: EPERM",
      "link f g: EPERM"}},
    {"a user's mount, root", kUsersMount, 50001, 0755, 0, {"stat f: 50001 50000 100755 1", "mode f 644: ok"}},
    {"a user's mount, another user", kUsersMount, 50001, 0755, 50002, {"createnew f: EACCES", "stat .: 50001 50000 40755 1"}},
};

INSTANTIATE_TEST_SUITE_P(Mounts, ExfatMountCase, testing::ValuesIn(kMountCases));

// A process that ends without unmounting leaves nothing mounted or attached: its watcher cleans up.
TEST(ExfatMount, AProcessThatEndsWithoutUnmountingLeavesNothingBehind)
{
    std::string why;
    if (!testsupport::CExfatMount::Available(why))
        GTEST_SKIP() << why;
    testsupport::TempDir dir;
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(report[0]);
        auto* mount = new testsupport::CExfatMount;  // never destroyed
        std::string error;
        const std::string loop = mount->Mount(dir / "image", dir / "mount", "allow_other", error) ? mount->LoopDevice() : "";
        (void)!::write(report[1], loop.data(), loop.size());
        ::_exit(loop.empty() ? 1 : 0);
    }
    ::close(report[1]);
    std::string loop;
    char buffer[64];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        loop.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not mount";
    ASSERT_FALSE(loop.empty());
    const auto end = std::chrono::steady_clock::now() + 20s;
    while ((testsupport::CExfatMount::IsFuseMount(dir / "mount") || BackingFile(loop) == (dir / "image").string() + "\n") &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(testsupport::CExfatMount::IsFuseMount(dir / "mount"));
    EXPECT_NE(BackingFile(loop), (dir / "image").string() + "\n");
}

}  // namespace
