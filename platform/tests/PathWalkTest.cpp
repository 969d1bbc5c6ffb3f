/*
 * Tests WalkPath, which resolves a path to an open handle on the folder that holds its last entry
 * plus that entry's name, following links on the way. Cases run in a real tree built by MakeTree;
 * "{}" in each expected string stands for the temporary folder, and each case sets its own working
 * folder. The checks cover where a path leads, which links of another user are refused and
 * reported through SRefusedLink, and whether the held folder stays the walked one after the tree
 * changes.
 */
#include "platform/PathWalk.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// Replaces each "{}" with the folder's path, so with folder /t "{}/a/b" becomes "/t/a/b"; an empty
// text stays empty, which cases use for "no expected path".
std::string In(const fs::path& folder, std::string text)
{
    for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at))
        text.replace(at, 2, folder.string());
    return text;
}

// True when the descriptor and the path name one folder.
bool IsFolder(int fd, const fs::path& path)
{
    struct stat held {};
    struct stat named {};
    // Compares device and inode of the open descriptor with those of the path after its links are
    // followed; if either lookup fails the answer is false.
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// a/b/t.velout, links to it and to its folder, links that do not end or lead nowhere.
void MakeTree(const fs::path& dir)
{
    fs::create_directories(dir / "a" / "b");
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "a" / "b" / "t.velout", "t"));
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "file", "f"));
    fs::create_symlink("b/t.velout", dir / "a" / "hop");  // relative to its own folder
    // r.velout leads to a/hop, which leads on to a/b/t.velout: two links before the file is
    // reached.
    fs::create_symlink("a/hop", dir / "r.velout");
    fs::create_symlink("a/b", dir / "d");
    fs::create_symlink(dir / "a" / "b" / "t.velout", dir / "abs");
    // dangling names a file not yet made in the top folder, while nowhere leads into a folder that
    // does not exist.
    fs::create_symlink("new.velout", dir / "dangling");
    fs::create_symlink("missing/x", dir / "nowhere");
    // loop1 and loop2 point at each other, so following them never ends.
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
}

TEST(PathWalk, WhereAPathLeads)
{
    // An empty reason means the walk must succeed; otherwise stopped gives the path at which the
    // walk gave up.
    const struct
    {
        const char* name;
        std::string path;  // "{}": the folder
        std::string from;  // the working folder, relative to it
        std::string folder;  // as named, "" when refused
        std::string heldFolder;  // the folder held, "{}"-relative
        // Empty when the path ends in a slash, "." or "..", which names the folder itself; for a
        // last link to a folder it is that folder's own name, so {}/d gives folder {}/a and leaf
        // b.
        std::string leaf;
        // The system's error text, such as "Not a directory" when a regular file sits where a
        // folder is needed.
        std::string reason;
        std::string stopped = "";  // where a walk that failed stopped
    } cases[] = {
        {"a plain path", "{}/a/b/t.velout", "", "{}/a/b", "a/b", "t.velout", ""},
        {"a file not there yet", "{}/a/new", "", "{}/a", "a", "new", ""},
        {"a relative path", "a/b/t.velout", "", "a/b", "a/b", "t.velout", ""},
        {"a relative path up", "../a/b/t.velout", "a", "../a/b", "a/b", "t.velout", ""},
        {"..", "{}/a/b/../t", "", "{}/a", "a", "t", ""},
        {"a trailing slash: a folder", "{}/a/b/", "", "{}/a/b", "a/b", "", ""},
        {"a trailing dot: a folder", "{}/a/b/.", "", "{}/a/b", "a/b", "", ""},
        {"a trailing ..: a folder", "{}/a/b/..", "", "{}/a", "a", "", ""},
        {"links to a file, relative to their folders", "{}/r.velout", "", "{}/a/b", "a/b", "t.velout", ""},
        {"links from a relative path", "r.velout", "", "a/b", "a/b", "t.velout", ""},
        {"a link to a folder", "{}/d/t.velout", "", "{}/a/b", "a/b", "t.velout", ""},
        {"a link to a folder, then ..", "{}/d/../x", "", "{}/a", "a", "x", ""},
        {"a link to a folder, last", "{}/d", "", "{}/a", "a", "b", ""},
        {"an absolute link", "{}/abs", "", "{}/a/b", "a/b", "t.velout", ""},
        {"a dangling last link: the file it would make", "{}/dangling", "", "{}", "", "new.velout", ""},
        {"a link into a missing folder", "{}/nowhere", "", "", "", "", "No such file or directory", "{}/missing"},
        {"links that do not end", "{}/loop1", "", "", "", "", "Too many levels of symbolic links", "{}/loop1"},
        {"a file on the way", "{}/file/x", "", "", "", "", "Not a directory", "{}/file"},
        {"a missing folder", "{}/missing/x", "", "", "", "", "No such file or directory", "{}/missing"},
        {"a missing folder, relative", "missing/x", "a", "", "", "", "No such file or directory", "missing"},
        {"no path", "", "", "", "", "", "No such file or directory"},
    };
    testsupport::TempDir dir;
    // The tree is built once and shared by every case, none of which changes it.
    ASSERT_NO_FATAL_FAILURE(MakeTree(dir.path()));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sets the working folder for the case; with from empty it is the temporary folder itself,
        // so "a/b/t.velout" resolves inside it.
        testsupport::ScopedWorkingFolder working(dir / c.from);
        platform::SWalkedPath walked;
        std::string reason;
        platform::SRefusedLink refused;
        const bool ok = platform::WalkPath(In(dir.path(), c.path), walked, reason, refused);
        // Every link in this tree belongs to the running user, so none may be refused here.
        EXPECT_EQ(refused.path, "");
        EXPECT_EQ(reason, c.reason);
        // Success exactly when no reason is expected; the ASSERT stops the case before a result
        // that was never filled in is read.
        ASSERT_EQ(ok, c.reason.empty());
        if (!ok)
        {
            // A failed walk holds no folder, and walked.path records how far it got, for example
            // {}/missing for {}/missing/x.
            EXPECT_FALSE(walked.folder.IsOpen());
            EXPECT_EQ(walked.path, In(dir.path(), c.stopped));
            continue;
        }
        EXPECT_EQ(walked.folder.Path(), In(dir.path(), c.folder));
        EXPECT_EQ(walked.name, c.leaf);
        // The full path must equal the held folder's path joined with the leaf.
        EXPECT_EQ(walked.path, walked.folder.PathOf(c.leaf));
        // The descriptor must be the real folder, checked by inode, not only a matching path
        // string.
        EXPECT_TRUE(IsFolder(walked.folder.Descriptor(), dir / c.heldFolder));
    }
}

// A link is followed where this user may trust it: its own, root's, the folder owner's, or any in
// a folder no other user may write. Another user's in a folder others may write is refused
// however it is reached, a trusted link of the user's on the way included.
TEST(PathWalk, OnlyTrustedLinksAreFollowed)
{
    // Giving folders and links to another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "links of other users are made by root";
    constexpr uid_t kOther = 50001;
    testsupport::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(MakeTree(dir.path()));
    // Makes a folder with owner and group 0 and the given mode: shared and theirs are writable by
    // all with the sticky bit (01777), group is group-writable and setgid (02775), and only the
    // owner writes private.
    const auto folder = [&dir](const char* name, mode_t mode, uid_t owner) {
        fs::create_directory(dir / name);
        ASSERT_EQ(::chown((dir / name).c_str(), owner, 0), 0);
        ASSERT_EQ(::chmod((dir / name).c_str(), mode), 0);
    };
    // lchown changes the owner of the link itself, not of its target, so the link's own owner is
    // what the walk judges.
    const auto link = [&dir](const char* target, const char* at, uid_t owner) {
        fs::create_symlink(target, dir / at);
        ASSERT_EQ(::lchown((dir / at).c_str(), owner, 0), 0);
    };
    ASSERT_NO_FATAL_FAILURE(folder("shared", 01777, 0));
    ASSERT_NO_FATAL_FAILURE(folder("group", 02775, 0));
    ASSERT_NO_FATAL_FAILURE(folder("private", 0755, 0));
    ASSERT_NO_FATAL_FAILURE(folder("theirs", 01777, kOther));
    ASSERT_NO_FATAL_FAILURE(link("../a/b/t.velout", "shared/other", kOther));
    ASSERT_NO_FATAL_FAILURE(link("../a/b", "shared/folder", kOther));
    ASSERT_NO_FATAL_FAILURE(link("../a/b/t.velout", "shared/root", 0));
    ASSERT_NO_FATAL_FAILURE(link("../a/b/t.velout", "group/other", kOther));
    ASSERT_NO_FATAL_FAILURE(link("../a/b/t.velout", "private/other", kOther));
    ASSERT_NO_FATAL_FAILURE(link("../a/b/t.velout", "theirs/owner", kOther));
    // toShared and toOther are root's links in the top folder that lead into shared;
    // shared/toPrivate is root's link in shared to kOther's link in private.
    ASSERT_NO_FATAL_FAILURE(link("shared", "toShared", 0));
    ASSERT_NO_FATAL_FAILURE(link("shared/other", "toOther", 0));
    ASSERT_NO_FATAL_FAILURE(link("../private/other", "shared/toPrivate", 0));
    // A case either names the link that must be refused, each one kOther's in a folder others may
    // write, or expects the walk to reach a/b/t.velout.
    const struct
    {
        const char* name;
        std::string path;
        std::string refused;  // the link refused, "" when followed to a/b/t.velout
        std::string from = "";
    } cases[] = {
        {"another user's, in a shared folder", "{}/shared/other", "{}/shared/other"},
        {"another user's, in a group's folder", "{}/group/other", "{}/group/other"},
        {"another user's folder link on the way", "{}/shared/folder/t.velout", "{}/shared/folder"},
        {"reached through a link of the user's to its folder", "{}/toShared/other", "{}/shared/other"},
        {"reached through a link of the user's to it", "{}/toOther", "{}/shared/other"},
        {"reached by a relative path", "other", "other", "shared"},
        {"root's, in a shared folder", "{}/shared/root", ""},
        {"the folder owner's, in a shared folder", "{}/theirs/owner", ""},
        {"another user's, in a folder only its owner writes", "{}/private/other", ""},
        {"the user's in a shared folder, to another user's where no other writes", "{}/shared/toPrivate", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::ScopedWorkingFolder working(dir / c.from);
        platform::SWalkedPath walked;
        std::string reason;
        platform::SRefusedLink refused;
        const bool ok = platform::WalkPath(In(dir.path(), c.path), walked, reason, refused);
        // A refusal carries no reason text: the reason stays empty either way and the refused link
        // is reported instead.
        EXPECT_EQ(reason, "");
        if (!c.refused.empty())
        {
            EXPECT_FALSE(ok);
            // The refused link is reported where it was reached after earlier links were resolved,
            // so {}/toShared/other reports {}/shared/other, and a relative walk reports it
            // relatively, as "other".
            EXPECT_EQ(refused.path, In(dir.path(), c.refused));
            // The report names the link's owner, kOther in every refused case.
            EXPECT_EQ(refused.owner, kOther);
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_EQ(refused.path, "");
        EXPECT_EQ(walked.path, (dir / "a" / "b" / "t.velout").string());
        // A followed case must hold a/b itself, checked by inode.
        EXPECT_TRUE(IsFolder(walked.folder.Descriptor(), dir / "a" / "b"));
    }
}

// The folder reached is held: renamed, replaced, or a link on the way changed once the walk
// returned, the work goes on in the folder that was walked to.
TEST(PathWalk, TheFolderReachedIsHeld)
{
    // The tree is changed in one of two ways after the walk: a is renamed away and other takes its
    // place, or the link d is pointed at other/b.
    for (const bool throughALink : {false, true})
    {
        SCOPED_TRACE(throughALink ? "a link on the way changed" : "the folder renamed and replaced");
        testsupport::TempDir dir;
        ASSERT_NO_FATAL_FAILURE(MakeTree(dir.path()));
        fs::create_directories(dir / "other" / "b");
        platform::SWalkedPath walked;
        std::string reason;
        platform::SRefusedLink refused;
        // In both runs the walk to t.velout holds a/b, reached through the link d in the second
        // run.
        ASSERT_TRUE(platform::WalkPath((dir / (throughALink ? "d" : "a/b") / "t.velout").string(), walked, reason,
                                       refused))
            << reason;
        if (throughALink)
        {
            fs::remove(dir / "d");
            fs::create_symlink("other/b", dir / "d");
        }
        else
        {
            fs::rename(dir / "a", dir / "a.old");
            fs::rename(dir / "other", dir / "a");
        }
        // held is where the walked folder now lives: a.old/b after the renames, still a/b when
        // only the link was moved.
        const fs::path held = dir / (throughALink ? "a/b" : "a.old/b");
        EXPECT_TRUE(IsFolder(walked.folder.Descriptor(), held));
        // A file made with O_EXCL through the held descriptor must land in the walked folder, not
        // in whatever the old path now names.
        const int made =
            ::openat(walked.folder.Descriptor(), "made", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(made, 0);
        ::close(made);
        EXPECT_TRUE(fs::exists(held / "made"));
        EXPECT_TRUE(fs::exists(held / "t.velout"));
        // Nothing may appear at the folder the changed path now leads to.
        EXPECT_FALSE(fs::exists(dir / (throughALink ? "other/b" : "a/b") / "made"));
    }
}

}  // namespace
