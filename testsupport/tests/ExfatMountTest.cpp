// A real exFAT mount through FUSE, and the FAT view library against it.
#include "Probe.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/ExfatMount.h"
#include "testsupport/process/FatView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Group id given to the probe when it runs as a user other than root, and to the view when its
// owner is not root; it matches "gid=50000" in the user's mount options below.
constexpr gid_t kGroup = 50000;

// What a loop device is attached to, from its file under `devices`; empty when nothing (no such
// file, or a device detached while it is read answers ENXIO or ENODEV). Any other failure throws.
std::string BackingFile(const std::string& loop, const fs::path& devices = "/sys/block")
{
    // The loop's last path component picks its folder: "/dev/loop3" with the default root reads
    // "/sys/block/loop3/loop/backing_file".
    const std::string path = (devices / fs::path(loop).filename() / "loop" / "backing_file").string();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    // Reads until end of file or a failing read; a read cut short by EINTR is tried again, and the
    // max with zero keeps that pass from appending a negative length. When the open failed the
    // loop never runs.
    while (fd >= 0 && ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
        text.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    // errno is taken right after the failing call, before close can change it; a last read of zero
    // is end of file and counts as success.
    const int error = fd < 0 || n < 0 ? errno : 0;
    if (fd >= 0)
        ::close(fd);
    if (error == 0)
        return text;
    // Anything else throws with the path as its message, e.g. EISDIR when a folder stands where
    // the file should be: the open of a folder for reading succeeds and its read fails.
    if (error == ENOENT || error == ENXIO || error == ENODEV)
        return {};
    throw std::system_error(error, std::generic_category(), path);
}

// Only a device that is gone reads as attached to nothing: a file that cannot be read otherwise
// is a fault of the test's, told.
TEST(ExfatMount, ALoopDeviceIsAttachedToNothingOnlyWhenItIsGone)
{
    testsupport::TempDir dir;
    const fs::path devices = dir / "block";
    // Makes the folders for a loop and returns where its backing file goes, without making the
    // file.
    const auto place = [&devices](const std::string& loop) {
        fs::create_directories(devices / loop / "loop");
        return devices / loop / "loop" / "backing_file";
    };
    ASSERT_TRUE(testsupport::WriteFileBytes(place("loop0"), "/images/a.img\n"));
    // Folders only, so the open fails with ENOENT and the result is empty.
    fs::create_directories(devices / "loop1" / "loop");
    // A folder in the file's place, so the read fails with EISDIR and BackingFile throws.
    fs::create_directory(place("loop2"));
    // A device no driver answers for (a major number kept for local use): ENXIO, as a detached one.
    const bool device = ::mknod(place("loop3").c_str(), S_IFCHR | 0600, ::makedev(60, 0)) == 0;
    const struct
    {
        const char* name;
        std::string loop;
        std::optional<std::string> expected;  // none: throws
    } cases[] = {
        {"attached", "/dev/loop0", "/images/a.img\n"},
        {"no such file", "/dev/loop1", ""},
        {"a folder in its place", "/dev/loop2", std::nullopt},
        {"a device that is gone", "/dev/loop3", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without the device node this case cannot run; the skip is reported once all other cases
        // are done.
        if (c.loop == "/dev/loop3" && !device)
            continue;
        if (c.expected)
        {
            EXPECT_EQ(BackingFile(c.loop, devices), *c.expected);
            continue;
        }
        try
        {
            BackingFile(c.loop, devices);
            ADD_FAILURE() << "no exception";
        }
        catch (const std::system_error& error)
        {
            // The message carries the path, so the test can tell which file could not be read.
            EXPECT_EQ(error.code(), std::errc::is_a_directory);
            EXPECT_NE(std::string(error.what()).find((devices / "loop2" / "loop" / "backing_file").string()),
                      std::string::npos)
                << error.what();
        }
    }
    // Skipped at the end rather than up front, so the other cases still count.
    if (!device)
        GTEST_SKIP() << "a device node cannot be made here (root is needed): the gone device is not tried";
}

// One mount setup: its options, what it shows as owner and mode (also given to the FAT view, whose
// output must match), and who runs the probe.
struct SMountCase
{
    const char* name;
    std::string options;
    uid_t owner;  // what the mount shows
    mode_t mode;
    uid_t user;                         // who makes the calls
    // Each must appear in the probe's output ending at a line's end; lines not listed are not
    // checked here, only in the comparison with the view.
    std::vector<std::string> expected;  // lines among the probe's
};

// Names the parameter in gtest's output by its name alone.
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
    // No user for root: the probe runs as this process, with no switch.
    const std::optional<probe::SUser> as =
        c.user == 0 ? std::nullopt : std::optional<probe::SUser>(probe::SUser{c.user, kGroup});

    std::string mounted;
    std::string loop;
    {
        testsupport::CExfatMount mount;
        std::string error;
        ASSERT_TRUE(mount.Mount(dir / "image", dir / "mount", c.options, error)) << error;
        loop = mount.LoopDevice();
        // The sysfs file ends with a newline, hence the "\n" on the image path.
        EXPECT_EQ(BackingFile(loop), (dir / "image").string() + "\n");
        // The probe's output is taken while mounted; it is checked only after the unmount.
        mounted = probe::Run(kCalls, {}, mount.Folder(), as);
        ASSERT_TRUE(mount.Unmount(error)) << error;
        EXPECT_FALSE(mount.Mounted());
    }
    EXPECT_FALSE(testsupport::CExfatMount::IsFuseMount(dir / "mount"));
    // After the unmount the loop is detached (empty) or attached to something else, never still to
    // this image.
    EXPECT_NE(BackingFile(loop), (dir / "image").string() + "\n");
    for (const std::string& line : c.expected)
        EXPECT_NE(mounted.find(line + "\n"), std::string::npos) << line << " not in\n" << mounted;

    fs::create_directories(dir / "plain");
    // The view gets the mount's owner and mode; its group is 0 for root's mount and kGroup
    // otherwise, as the mount shows them.
    const testsupport::CFatView view(dir / "plain", c.owner, c.owner == 0 ? 0 : kGroup, c.mode);
    std::string error;
    ASSERT_TRUE(view.PrepareTree(error)) << error;
    // The whole output must be equal, so the view must match the mount on every call, not only the
    // expected lines.
    EXPECT_EQ(probe::Run(kCalls, view.Environment(), dir / "plain", as), mounted);
}

// Mounted for user 50001 and group 50000; umask 022 makes the shown mode 0755, as the cases that
// use it expect.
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
    // The child writes its loop device's name here; an empty name means the mount failed.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(report[0]);
        // _exit below also skips static destructors and exit handlers, so nothing in this process
        // unmounts.
        auto* mount = new testsupport::CExfatMount;  // never destroyed
        std::string error;
        const std::string loop = mount->Mount(dir / "image", dir / "mount", "allow_other", error) ? mount->LoopDevice() : "";
        (void)!::write(report[1], loop.data(), loop.size());
        ::_exit(loop.empty() ? 1 : 0);
    }
    ::close(report[1]);
    // The parent's write end is closed first, so the read sees end of file once the child exits.
    std::string loop;
    char buffer[64];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        loop.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not mount";
    ASSERT_FALSE(loop.empty());
    // The cleanup runs on its own after the child ends: poll every 50 ms for up to 20 s until both
    // the mount and the loop's image are gone.
    const auto end = std::chrono::steady_clock::now() + 20s;
    while ((testsupport::CExfatMount::IsFuseMount(dir / "mount") || BackingFile(loop) == (dir / "image").string() + "\n") &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(50ms);
    // Checked again after the wait, so a timeout fails here.
    EXPECT_FALSE(testsupport::CExfatMount::IsFuseMount(dir / "mount"));
    EXPECT_NE(BackingFile(loop), (dir / "image").string() + "\n");
}

}  // namespace
