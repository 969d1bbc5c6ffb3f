// The preloaded FAT view library, seen from the probe program.
#include "Probe.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/FatView.h"
#include "testsupport/process/Faults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// Ids the probe switches to under root; without root only the view's shown owner uses them.
constexpr uid_t kOwner = 50001;
constexpr uid_t kOtherUser = 50002;
constexpr gid_t kGroup = 50000;

// Who the probe runs as, against the view's owner.
enum class ERole
{
    Root,   // root, the view another's (needs root)
    Owner,  // the view's owner: 50001 under root, else this process's user
    Other,  // another user: 50002 under root, else this process's user with the view 50001's
};

// Replaces every occurrence of each placeholder; the search goes on after the inserted value, so a
// value that holds its own name does not loop. "stat a: {file}" with {file} as "50001 50000 100644
// 1" gives "stat a: 50001 50000 100644 1".
std::string Replaced(std::string text, const std::map<std::string, std::string>& values)
{
    for (const auto& [name, value] : values)
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
            text.replace(at, name.size(), value);
    return text;
}

// What the probe prints for a status.
std::string Shown(const struct stat& status)
{
    // Same layout as the probe's status lines: uid, gid, mode in octal with its type bits, link
    // count, e.g. "50001 50000 100644 1".
    char text[96];
    std::snprintf(text, sizeof text, "%u %u %o %lu", status.st_uid, status.st_gid, status.st_mode,
                  static_cast<unsigned long>(status.st_nlink));
    return text;
}

std::string StatusOf(const fs::path& path)
{
    struct stat status {};
    // lstat, so a link is shown as itself; "missing" when the call fails.
    return ::lstat(path.c_str(), &status) == 0 ? Shown(status) : "missing";
}

std::string StatxOf(const fs::path& path)
{
    struct statx status {};
    // Birth time is asked for; stx_mask tells whether the file system gave it, shown as " born" or
    // " -".
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return "missing";
    struct stat shown {};
    shown.st_uid = status.stx_uid;
    shown.st_gid = status.stx_gid;
    shown.st_mode = status.stx_mode;
    shown.st_nlink = status.stx_nlink;
    return Shown(shown) + ((status.stx_mask & STATX_BTIME) != 0 ? " born" : " -");
}

std::string FsTypeOf(const fs::path& path)
{
    struct statfs status {};
    // f_type in hex without prefix, as the probe prints it; "missing" when statfs fails.
    char text[24] = "missing";
    if (::statfs(path.c_str(), &status) == 0)
        std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(status.f_type));
    return text;
}

// The real mode and owner of each entry under `folder`: "<mode in octal> <uid>:<gid>".
std::map<std::string, std::string> RealTree(const fs::path& folder)
{
    std::map<std::string, std::string> tree;
    // Visits folders and files alike, keyed by path from `folder`, e.g. "fat/sub/b".
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        char text[64];
        // 07777 drops the type bits, leaving permissions and set-id bits: "644 50001:50000".
        std::snprintf(text, sizeof text, "%o %u:%u", status.st_mode & 07777, status.st_uid, status.st_gid);
        tree[fs::relative(entry.path(), folder).string()] = text;
    }
    return tree;
}

// One probe run under the view with the output it must give exactly.
struct SViewCase
{
    const char* name;
    ERole role;
    // From the view's root "fat", which holds a and sub/b; its sibling "out" holds c and a2, a
    // second link to a. The view shows folders 0755 and files 0644.
    std::vector<std::string> calls;
    // {file} and {folder}: what a file and a folder show, "<uid> <gid> <mode> 1" (statx: no birth
    // time, "-"); {ids}: the view's "<uid>:<gid>"; {c}, {a2}: their real status, {cx} c's by
    // statx; {fs}: out's file system type.
    std::string output;
    // When given: the real modes and owners under the tree afterwards, "<mode> <uid>:<gid>"; {runner}
    // is the probe's "<uid>:<gid>", who owns out and c.
    std::map<std::string, std::string> tree = {};
};

void PrintTo(const SViewCase& c, std::ostream* out)
{
    *out << c.name;
}

class FatViewCase : public testing::TestWithParam<SViewCase>
{
};

TEST_P(FatViewCase, ShowsTheTreeAsTheDriveDoes)
{
    const SViewCase& c = GetParam();
    // Without root the probe runs as this process: for Owner the view takes this process's ids,
    // and for Other the view's owner is set to 50001, or 50002 when this process already is 50001,
    // so the two always differ.
    const bool root = ::geteuid() == 0;
    if (c.role == ERole::Root && !root)
        GTEST_SKIP() << "running the probe as root needs root";
    std::optional<probe::SUser> as;
    uid_t owner = kOwner;
    gid_t group = kGroup;
    if (c.role == ERole::Owner && root)
        as = probe::SUser{kOwner, kGroup};
    else if (c.role == ERole::Owner)
    {
        owner = ::geteuid();
        group = ::getegid();
    }
    else if (c.role == ERole::Other && root)
        as = probe::SUser{kOtherUser, kGroup};
    else if (c.role == ERole::Other)
        owner = ::geteuid() == kOwner ? kOtherUser : kOwner;

    testsupport::TempDir dir;
    const fs::path fat = dir / "fat";
    const fs::path out = dir / "out";
    fs::create_directories(fat / "sub");
    fs::create_directories(out);
    ASSERT_TRUE(testsupport::WriteFileBytes(fat / "a", "a"));
    ASSERT_TRUE(testsupport::WriteFileBytes(fat / "sub" / "b", "b"));
    ASSERT_TRUE(testsupport::WriteFileBytes(out / "c", "c"));
    // A second link to fat/a outside the view, to show that the view leaves a path outside its
    // root alone even for a file it shows.
    fs::create_hard_link(fat / "a", out / "a2");
    // 0755 lets a user the probe switches to reach the tree.
    for (const fs::path& path : {dir.path(), out})
        fs::permissions(path, fs::perms(0755));
    fs::permissions(out / "c", fs::perms(0644));
    // Outside the view the probe's user owns what it changes.
    const uid_t runner = as ? as->user : ::geteuid();
    const gid_t runnerGroup = as ? as->group : ::getegid();
    // out and c belong to whoever runs the probe, so its chmod of ../out/c is allowed and {runner}
    // can stand for their owner in the tree.
    for (const fs::path& path : {out, out / "c"})
        ASSERT_EQ(::chown(path.c_str(), runner, runnerGroup), 0);
    // Folders shown 0755, files 0644, matching the {folder} and {file} values.
    const testsupport::CFatView view(fat, owner, group, 0755, 0644);
    std::string error;
    ASSERT_TRUE(view.PrepareTree(error)) << error;

    const std::string ids = std::to_string(owner) + ":" + std::to_string(group);
    const std::string shownIds = std::to_string(owner) + " " + std::to_string(group);
    // Real statuses are taken before the probe runs, so a case that stats c or a2 expects their
    // state from before its own calls.
    const std::map<std::string, std::string> values = {
        {"{file}", shownIds + " 100644 1"},
        {"{folder}", shownIds + " 40755 1"},
        {"{ids}", ids},
        {"{runner}", std::to_string(runner) + ":" + std::to_string(runnerGroup)},
        {"{c}", StatusOf(out / "c")},
        {"{cx}", StatxOf(out / "c")},
        {"{a2}", StatusOf(out / "a2")},
        {"{fs}", FsTypeOf(out)}};
    std::vector<std::string> calls;
    for (const std::string& call : c.calls)
        calls.push_back(Replaced(call, values));
    // The whole output must match, line for line.
    EXPECT_EQ(probe::Run(calls, view.Environment(), fat, as), Replaced(c.output, values));
    // Checked only when a case gives a tree; the map must then hold every entry under the
    // temporary folder, "fat" and "out" included.
    if (!c.tree.empty())
    {
        std::map<std::string, std::string> tree;
        for (const auto& [path, state] : c.tree)
            tree[path] = Replaced(state, values);
        EXPECT_EQ(RealTree(dir.path()), tree);
    }
}

// In the tree checks the entries under fat keep their prepared modes after chmod calls the view
// answers with ok, while out/c, outside the view, is really changed.
const SViewCase kViewCases[] = {
    {"the status calls show the view's owner, group and mode and one link under the root alone",
     ERole::Owner,
     {"stat", "a", "lstat", "sub", "fstat", "a", "opath", "sub", "statat", "sub/b", "emptyat", "a", "statx", "a",
      "statxfd", "sub", "stat", ".", "stat", "../fat/./sub/../a", "statfs", "a", "fstatfs", "sub", "stat", "../out/c",
      "stat", "../out/a2", "statx", "../out/c", "statfs", "../out"},
     "stat a: {file}\nlstat sub: {folder}\nfstat a: {file}\nopath sub: {folder}\nstatat b: {file}\n"
     "emptyat a: {file}\nstatx a: {file} -\nstatxfd sub: {folder} -\nstat .: {folder}\nstat a: {file}\n"
     "statfs a: 4d44\nfstatfs sub: 4d44\nstat c: {c}\nstat a2: {a2}\nstatx c: {cx}\nstatfs out: {fs}\n"},
    {"the owner's chmod and chown succeed and change nothing, but for set-id bits or another owner",
     ERole::Owner,
     {"mode", "a", "600", "mode", "sub", "700", "chmodat", "sub/b", "own", "a", "{ids}", "own", "a", "-1:-1", "mode",
      "a", "4755", "own", "sub", "0:-1", "chmodat", "missing", "chmod", "../out/c"},
     "mode a 600: ok\nmode sub 700: ok\nchmodat b: ok\nown a {ids}: ok\nown a -1:-1: ok\nmode a 4755: EPERM\n"
     "own sub 0:-1: EPERM\nchmodat missing: ENOENT\nchmod c: ok\n",
     {{"fat", "755 {ids}"}, {"fat/a", "644 {ids}"}, {"fat/sub", "755 {ids}"}, {"fat/sub/b", "644 {ids}"},
      {"out", "755 {runner}"}, {"out/a2", "644 {ids}"}, {"out/c", "640 {runner}"}}},
    {"another user's chmod and chown fail",
     ERole::Other,
     {"mode", "a", "644", "own", "a", "{ids}", "chmodat", "sub/b", "own", "a", "-1:-1", "chmodat", "missing", "setacl",
      "a", "getacl", "a"},
     "mode a 644: EPERM\nown a {ids}: EPERM\nchmodat b: EPERM\nown a -1:-1: ok\nchmodat missing: ENOENT\n"
     "setacl a: EPERM\ngetacl a: ENODATA\n"},
    {"root's chmod and chown succeed and change nothing, but for set-id bits or another owner",
     ERole::Root,
     {"mode", "a", "600", "own", "sub", "{ids}", "mode", "sub", "1777", "own", "a", "0:0", "chmod", "../out/c"},
     "mode a 600: ok\nown sub {ids}: ok\nmode sub 1777: EPERM\nown a 0:0: EPERM\nchmod c: ok\n",
     {{"fat", "755 {ids}"}, {"fat/a", "644 {ids}"}, {"fat/sub", "755 {ids}"}, {"fat/sub/b", "644 {ids}"},
      {"out", "755 {runner}"}, {"out/a2", "644 {ids}"}, {"out/c", "640 {runner}"}}},
    {"links, renames with flags, O_TMPFILE and ACLs fail as on the drive; elsewhere they work",
     ERole::Owner,
     {"link", "a", "x", "link", "a", "sub", "link", "missing", "x", "link", "../out/c", "y", "rename", "a", "../out/z",
      "noreplace", "a", "x", "noreplace", "a", "sub", "exchange", "a", "sub/b", "exchange", "a", "x", "tmpfile", ".",
      "setacl", "a", "getacl", "a", "rename", "a", "x", "link", "../out/c", "../out/d", "noreplace", "../out/d",
      "../out/e", "tmpfile", "../out"},
     "link a x: EPERM\nlink a sub: EEXIST\nlink missing x: ENOENT\nlink c y: EXDEV\nrename a z: EXDEV\n"
     "noreplace a x: EINVAL\nnoreplace a sub: EEXIST\nexchange a b: EINVAL\nexchange a x: ENOENT\n"
     "tmpfile .: EOPNOTSUPP\nsetacl a: EOPNOTSUPP\ngetacl a: ENODATA\nrename a x: ok\nlink c d: ok\n"
     "noreplace d e: ok\ntmpfile out: ok\n"},
    {"what the program makes gets the view's mode, and under root its owner, for real",
     ERole::Root,
     {"createnew", "n", "mkdir", "m", "fopen", "o", "stat", "n", "stat", "m", "create", "a", "fopen", "../out/p"},
     "createnew n: ok\nmkdir m: ok\nfopen o: ok\nstat n: {file}\nstat m: {folder}\ncreate a: ok\nfopen p: ok\n",
     {{"fat", "755 {ids}"}, {"fat/a", "644 {ids}"}, {"fat/sub", "755 {ids}"}, {"fat/sub/b", "644 {ids}"},
      {"fat/n", "644 {ids}"}, {"fat/m", "755 {ids}"}, {"fat/o", "644 {ids}"}, {"out", "755 {runner}"},
      {"out/a2", "644 {ids}"}, {"out/c", "644 {runner}"}, {"out/p", "644 {runner}"}}},
};

INSTANTIATE_TEST_SUITE_P(Calls, FatViewCase, testing::ValuesIn(kViewCases));

// Both libraries preloaded: each acts on its own calls.
TEST(FatView, WorksBesideTheFaultLibrary)
{
    testsupport::TempDir dir;
    fs::create_directories(dir / "fat");
    fs::create_directories(dir / "out");
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "fat" / "a", "a"));
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "out" / "c", "c"));
    // Files under this view show mode 0777, as the expected "100777" says.
    const testsupport::CFatView view(dir / "fat", kOwner, kGroup, 0777);
    // Faults: EIO for an unlink of a path ending in "/c", EMLINK for any link.
    const testsupport::CFaults faults("unlink:/c=EIO;link=EMLINK");
    const std::vector<std::string> both = testsupport::MergeEnvironments(view.Environment(), faults.Environment());
    const std::string output = probe::Run({"stat", "a", "unlink", "../out/c", "link", "a", "b", "link", "../out/c", "../out/d"},
                                          both, dir / "fat");
    // The view comes first: it refuses the link under its root before the fault library sees it.
    EXPECT_EQ(output, "stat a: 50001 50000 100777 1\nunlink c: EIO\nlink a b: EPERM\nlink c d: EMLINK\n");
}

// A variable it cannot read leaves the program without a view, and says so.
TEST(FatView, ReportsAViewItCannotRead)
{
    // Each case adds one bad variable after the view's valid ones; the probe then runs without any
    // view.
    struct SBad
    {
        std::vector<std::string> entries;
        std::string error;
    };
    // 0778 holds a digit that is not octal, 1777 exceeds 0777, and 4294967295 is rejected as a
    // group.
    const SBad cases[] = {
        {{"FATVIEW_ROOT=relative", "FATVIEW_OWNER=1", "FATVIEW_GROUP=1", "FATVIEW_MODE=0777"},
         "fatview: FATVIEW_ROOT is not an absolute path: no view\n"},
        {{"FATVIEW_OWNER=x"}, "fatview: FATVIEW_OWNER or FATVIEW_GROUP is not a number: no view\n"},
        {{"FATVIEW_GROUP=4294967295"}, "fatview: FATVIEW_OWNER or FATVIEW_GROUP is not a number: no view\n"},
        {{"FATVIEW_MODE=0778"}, "fatview: FATVIEW_MODE or FATVIEW_FILE_MODE is not an octal mode up to 0777: no view\n"},
        {{"FATVIEW_FILE_MODE=1777"},
         "fatview: FATVIEW_MODE or FATVIEW_FILE_MODE is not an octal mode up to 0777: no view\n"},
    };
    for (const SBad& c : cases)
    {
        SCOPED_TRACE(c.entries.front());
        testsupport::TempDir dir;
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / "a", "a"));
        fs::permissions(dir / "a", fs::perms(0640));
        const testsupport::CFatView view(dir.path(), kOwner, kGroup, 0777);
        const std::vector<std::string> entries = testsupport::MergeEnvironments(view.Environment(), c.entries);
        const std::string before = StatusOf(dir / "a");
        // Output and errors go to files, so stderr can be compared with the expected message.
        const pid_t pid = probe::Start({"stat", "a", "mode", "a", "600"}, entries, dir.path(), dir / "out", dir / "err");
        ASSERT_GT(pid, 0);
        EXPECT_EQ(probe::WaitFor(pid), 0);
        // With no view the status shown is the real one, and the chmod really happens.
        EXPECT_EQ(probe::Read(dir / "out"), "stat a: " + before + "\nmode a 600: ok\n");
        EXPECT_EQ(probe::Read(dir / "err"), c.error);
        // Compared from the " 100" mode part on, skipping the owner and group that depend on who
        // runs the test: the real mode is now 0600.
        EXPECT_EQ(StatusOf(dir / "a").substr(before.find(" 100")), " 100600 1");
    }
}

}  // namespace
