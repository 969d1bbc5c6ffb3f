/*
 * Tests platform::CStagedOutput, which builds a conversion's output in a hidden staging folder
 * beside the output's name and on Commit gives it that name whole. Each test follows one order:
 * Make checks the name and clears dead conversions' staging folders, then the output is written
 * through CreateFile or under Path, then Commit may run, then Discard removes what staging is
 * left. Tree and Names read back what a folder holds, so each step's effect on the folder can be
 * compared.
 */
#include "platform/StagedOutput.h"

#include "platform/FolderEntry.h"
#include "platform/ProcessMark.h"
#include "platform/StagingFolder.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/BindfsMount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& folder) { return testsupport::EntryNames(folder); }

// Every file under a folder, by its path in it, with its content.
std::vector<std::string> Tree(const fs::path& folder)
{
    std::vector<std::string> files;
    // Only files are listed, each as "path=content", and sorted so two trees compare equal
    // whatever order the walk took; a folder that was emptied shows only through fs::exists.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files.push_back(fs::relative(entry.path(), folder).string() + "=" +
                            testsupport::ReadFileBytes(entry.path()));
    std::sort(files.begin(), files.end());
    return files;
}

bool WriteStaged(platform::CStagedOutput& staged, const std::string& bytes)
{
    // The descriptor is closed even when the write fell short, and the result is true only when
    // every byte was written and the close succeeded.
    const int fd = staged.CreateFile();
    const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && written;
}

TEST(StagedOutput, TheOutputTakesItsNameWholeWithTheEarlierOnesPermissions)
{
    // Either way, after Discard only out.kml remains with its mode, so the staging folder goes
    // whether or not it was committed.
    for (const bool commit : {true, false})
    {
        SCOPED_TRACE(commit ? "committed" : "discarded");
        testsupport::TempDir dir;
        const fs::path output = dir / "out.kml";
        ASSERT_TRUE(testsupport::WriteFileBytes(output, "earlier"));
        // 0640 differs from what a newly made file would get, so the committed file can be seen to
        // take the earlier file's mode.
        ASSERT_EQ(::chmod(output.c_str(), 0640), 0);
        platform::CStagedOutput staged;
        std::string reason;
        ASSERT_TRUE(staged.Make(output.string(), platform::EOutputForm::file, reason)) << reason;
        ASSERT_TRUE(WriteStaged(staged, "new"));
        // Until then, the earlier output and the staging folder beside it.
        EXPECT_EQ(testsupport::ReadFileBytes(output), "earlier");
        ASSERT_EQ(Names(dir.path()).size(), 2u);
        // The staging folder is the only other entry, entry 0 since '.' sorts before letters; its
        // name is ".out.kml." plus a unique tail, and only its owner may use it.
        EXPECT_TRUE(platform::IsUniqueFileName(".out.kml.", Names(dir.path())[0]));
        EXPECT_EQ(fs::status(dir / Names(dir.path())[0]).permissions(), fs::perms::owner_all);
        if (commit)
        {
            ASSERT_TRUE(staged.Commit({}, reason)) << reason;
        }
        // Discard runs in both cases: after a Commit it removes what staging left, and without one
        // it drops the new file and keeps the earlier.
        staged.Discard();
        EXPECT_EQ(testsupport::ReadFileBytes(output), commit ? "new" : "earlier");
        struct stat status {};
        ASSERT_EQ(::stat(output.c_str(), &status), 0);
        // 07777 keeps the permission, set-id and sticky bits and drops the file-type bits that
        // st_mode also holds.
        EXPECT_EQ(status.st_mode & 07777, 0640u);
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.kml"});
    }
}

TEST(StagedOutput, WhatCannotTakeTheNameIsRefusedBeforeAnythingIsMade)
{
    struct SCase
    {
        std::string name;
        std::function<void(const fs::path&)> prepare;  // given the output's path
        platform::EOutputForm form;
        std::string reason;  // the end of the reason; empty: accepted
        bool needsRoot = false;
    };
    const auto folder = [](const fs::path& path) { fs::create_directory(path); };
    const SCase cases[] = {
        {"a folder, one file wanted", folder, platform::EOutputForm::file, " is a folder"},
        {"a folder, a folder output", folder, platform::EOutputForm::fileOrFolder, ""},
        {"a FIFO", [](const fs::path& path) { ::mkfifo(path.c_str(), 0644); }, platform::EOutputForm::file,
         " is not a regular file"},
        {"a write-protected file",
         [](const fs::path& path) {
             testsupport::WriteFileBytes(path, "kept");
             ::chmod(path.c_str(), 0444);
         },
         platform::EOutputForm::file, " is write-protected"},
        {"a missing folder", [](const fs::path&) {}, platform::EOutputForm::file, ": No such file or directory"},
        {"another user's link in a folder all may write",
         [](const fs::path& path) {
             fs::create_directory(path.parent_path());
             ::chmod(path.parent_path().c_str(), 0777);
             fs::create_symlink("elsewhere", path);
             ::lchown(path.c_str(), 1001, 1001);
         },
         platform::EOutputForm::file, " in a folder other users may write is not followed", true},
        // As /dev/stdout leads to the pipe a shell gives: a link only the system can follow.
        {"a pipe through /proc/self/fd", [](const fs::path&) {}, platform::EOutputForm::file,
         " is a pipe: it cannot take the output, which is made beside its name and then takes the name whole; give "
         "the path of a file"},
    };
    int pipe[2] = {-1, -1};
    // The write end gets a /proc/self/fd name for the last case; it stays open through the loop so
    // that name resolves, and O_CLOEXEC keeps it from children.
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Giving a link to another user with lchown needs root, so that case is skipped otherwise.
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        testsupport::TempDir dir;
        // Most cases use "out" in the temporary folder; the missing-folder case puts it under a
        // folder never made, the shared case under the folder its preparation makes, and the pipe
        // case names the descriptor.
        const fs::path output = c.name == "a missing folder"                            ? dir / "missing" / "out"
                                : c.name == "another user's link in a folder all may write" ? dir / "shared" / "out"
                                : c.name == "a pipe through /proc/self/fd" ? fs::path("/proc/self/fd/" + std::to_string(pipe[1]))
                                                                                          : dir / "out";
        c.prepare(output);
        const std::vector<std::string> before = Names(dir.path());
        platform::CStagedOutput staged;
        std::string reason;
        // Make must succeed exactly when no reason is expected; a refusal must also leave the
        // folder's names as they were.
        EXPECT_EQ(staged.Make(output.string(), c.form, reason), c.reason.empty()) << reason;
        if (!c.reason.empty())
        {
            EXPECT_TRUE(reason.ends_with(c.reason)) << reason;
            EXPECT_EQ(Names(dir.path()), before);
        }
    }
    for (const int fd : pipe)
        ::close(fd);
}

TEST(StagedOutput, AFolderOutputKeepsWhatTheNewOneMadeAndWhatNoOutputMade)
{
    testsupport::TempDir dir;
    const fs::path tiles = dir / "tiles";
    // The earlier output holds tiles the new one replaces (0/0, 1/1), tiles it lacks (1/0/0.pbf,
    // 2/1/3.pbf), and files that are no tiles: readme.txt, notes/1.txt and 2/1/mine.txt.
    for (const char* folder : {"0/0", "1/0", "1/1", "2/1", "notes"})
        fs::create_directories(tiles / folder);
    for (const char* file : {"metadata.json", "0/0/0.pbf", "1/0/0.pbf", "1/1/0.pbf", "2/1/3.pbf", "readme.txt",
                             "notes/1.txt", "2/1/mine.txt"})
        ASSERT_TRUE(testsupport::WriteFileBytes(tiles / file, "earlier"));

    platform::CStagedOutput staged;
    std::string reason;
    ASSERT_TRUE(staged.Make(tiles.string(), platform::EOutputForm::fileOrFolder, reason)) << reason;
    // With fileOrFolder, Path is where the new output is built, and here the test makes it a
    // folder.
    const fs::path made = staged.Path();
    fs::create_directories(made / "0" / "0");
    fs::create_directories(made / "1" / "1");
    for (const char* file : {"metadata.json", "0/0/0.pbf", "1/1/0.pbf"})
        ASSERT_TRUE(testsupport::WriteFileBytes(made / file, "new"));
    ASSERT_TRUE(staged.Commit({}, reason)) << reason;
    staged.Discard();
    // The earlier tiles the new output lacks go, and the folders this empties; the user's files stay.
    EXPECT_EQ(Tree(tiles), (std::vector<std::string>{"0/0/0.pbf=new", "1/1/0.pbf=new", "2/1/mine.txt=earlier",
                                                     "metadata.json=new", "notes/1.txt=earlier",
                                                     "readme.txt=earlier"}));
    // 1/0 held only the earlier 0.pbf, so it is emptied and goes; 2/1 keeps mine.txt, so it stays
    // though 3.pbf went.
    EXPECT_FALSE(fs::exists(tiles / "1" / "0"));
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"tiles"});
}

// What a killed conversion left beside the output goes with the next one of that name, and only that.
TEST(StagedOutput, OnlyDeadConversionsStagingFoldersOfThisUserGo)
{
    platform::SProcessMark live = platform::CurrentProcessMark();
    platform::SProcessMark dead = live;
    dead.start += 1;  // this process number, given to a process that has ended
    platform::SProcessMark elsewhere = live;
    elsewhere.boot = "another-boot";
    elsewhere.machine = "another machine";
    const std::int64_t me = ::geteuid();
    const std::string deadRecord = platform::FormatStagingRecord(dead, me);
    struct SCase
    {
        std::string name;
        std::string entry;    // its name beside "out.kml"
        std::string record;   // "" none; "(empty)" an empty one
        bool output = true;   // its folder "output" holding the file
        bool gone;
        std::function<void(const fs::path&)> change = {};  // given the entry's path
    };
    // Three cases go: a dead record with its output, and a folder holding nothing or only an empty
    // record. Every other case differs from these in one thing and must stay.
    const SCase cases[] = {
        {"a dead conversion's", ".out.kml.Dead01", deadRecord, true, true},
        {"killed before its record", ".out.kml.Dead02", "", false, true},
        {"killed while making its record", ".out.kml.Dead03", "(empty)", false, true},
        {"a live conversion's, unlocked", ".out.kml.Live01", platform::FormatStagingRecord(live, me), true, false},
        {"another machine's", ".out.kml.Else01", platform::FormatStagingRecord(elsewhere, me), true, false},
        {"another user's record", ".out.kml.User01", platform::FormatStagingRecord(dead, me + 1), true, false},
        {"a damaged record", ".out.kml.Damage", deadRecord.substr(0, deadRecord.size() - 3) + "\n", true, false},
        {"a file of the user's in it", ".out.kml.Mine01", "", false, false,
         [](const fs::path& path) { testsupport::WriteFileBytes(path / "notes", "the user's"); }},
        {"another output's", ".other.kml.Dead01", deadRecord, true, false},
        {"not of the form", ".out.kml.Dead-1", deadRecord, true, false},
        {"a file of the form", ".out.kml.File01", "", false, false,
         [](const fs::path& path) {
             fs::remove(path);
             testsupport::WriteFileBytes(path, "the user's");
         }},
        {"a link of the form", ".out.kml.Link01", "", false, false,
         [](const fs::path& path) {
             fs::rename(path, path.parent_path() / "target");
             fs::create_symlink("target", path);
         }},
        {"another user's folder", ".out.kml.Other1", "", false, false,
         [](const fs::path& path) { ::chown(path.c_str(), 1001, 1001); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.name == "another user's folder" && ::geteuid() != 0)
            continue;
        testsupport::TempDir dir;
        const fs::path entry = dir / c.entry;
        // 0700, as a staging folder is made, so that only name, owner, record and content tell the
        // cases apart.
        fs::create_directory(entry);
        ::chmod(entry.c_str(), 0700);
        if (!c.record.empty())
        {
            ASSERT_TRUE(testsupport::WriteFileBytes(entry / "conversion", c.record == "(empty)" ? "" : c.record));
        }
        if (c.output)
        {
            fs::create_directory(entry / "output");
            ASSERT_TRUE(testsupport::WriteFileBytes(entry / "output" / "out.kml", "cut"));
        }
        if (c.change)
            c.change(entry);
        // Names are taken once the case is set up, so the removed entry is the only change
        // expected.
        std::vector<std::string> before = Names(dir.path());
        platform::CStagedOutput staged;
        std::string reason;
        // Make clears leftovers beside out.kml; the Discard right after removes Make's own staging
        // folder, so only leftovers can differ.
        ASSERT_TRUE(staged.Make((dir / "out.kml").string(), platform::EOutputForm::file, reason)) << reason;
        staged.Discard();
        if (c.gone)
            before.erase(std::remove(before.begin(), before.end(), c.entry), before.end());
        EXPECT_EQ(Names(dir.path()), before);
        // Nothing is made in the folder the link leads to.
        if (c.name == "a link of the form")
        {
            EXPECT_EQ(Names(dir / "target"), std::vector<std::string>{});
        }
    }

    // A dead conversion's, held by another process that removes it, or a live conversion's: it stays.
    testsupport::TempDir dir;
    const fs::path entry = dir / ".out.kml.Held01";
    fs::create_directory(entry);
    ::chmod(entry.c_str(), 0700);
    ASSERT_TRUE(testsupport::WriteFileBytes(entry / "conversion", deadRecord));
    // An exclusive flock on the folder stands for a process holding it: the dead record alone
    // would let it go, so the lock is what keeps it.
    const int held = ::open(entry.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    platform::CStagedOutput staged;
    std::string reason;
    ASSERT_TRUE(staged.Make((dir / "out.kml").string(), platform::EOutputForm::file, reason)) << reason;
    staged.Discard();
    EXPECT_TRUE(fs::exists(entry / "conversion"));
    ::close(held);
}

// On a FUSE file system that shows each entry's owner (bindfs), in a folder all may write: a
// staging folder shown as another user's is not this user's, whatever its record says; one shown
// as this user's, of a dead conversion, goes.
TEST(StagedOutput, AStagingFolderShownAsAnotherUsersStaysOnAFuseView)
{
    std::string why;
    if (!testsupport::CBindfsMount::Available(why))
        GTEST_SKIP() << "no bindfs mount: " << why;
    testsupport::TempDir dir;
    const fs::path source = dir / "source";
    fs::create_directory(source);
    // 01777: all may write, with the sticky bit, as in a shared temporary folder.
    ASSERT_EQ(::chmod(source.c_str(), 01777), 0);
    testsupport::CBindfsMount mount;
    ASSERT_TRUE(mount.Mount(source, dir / "view", "", why)) << why;
    platform::SProcessMark dead = platform::CurrentProcessMark();
    dead.start += 1;
    const std::string record = platform::FormatStagingRecord(dead, ::geteuid());
    // Both entries carry this user's dead record and differ only in the owner the view shows; only
    // the one shown as this user's may go.
    for (const auto& [name, owner] : {std::pair<std::string, uid_t>{".out.kml.Other1", 50002},
                                      std::pair<std::string, uid_t>{".out.kml.Mine01", ::geteuid()}})
    {
        const fs::path entry = mount.Folder() / name;
        fs::create_directory(entry);
        fs::create_directory(entry / "output");
        ASSERT_TRUE(testsupport::WriteFileBytes(entry / "conversion", record));
        // The record, the output folder and the entry all take the case's owner, so no part shows
        // another.
        for (const fs::path& path : {entry / "output", entry / "conversion", entry})
            ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
        ASSERT_EQ(::chmod(entry.c_str(), 0700), 0);
    }
    platform::CStagedOutput staged;
    std::string reason;
    ASSERT_TRUE(staged.Make((mount.Folder() / "out.kml").string(), platform::EOutputForm::file, reason)) << reason;
    staged.Discard();
    EXPECT_EQ(Names(mount.Folder()), std::vector<std::string>{".out.kml.Other1"});
    EXPECT_EQ(Names(mount.Folder() / ".out.kml.Other1"), (std::vector<std::string>{"conversion", "output"}));
}

TEST(StagedOutput, ALiveConversionsStagingFolderIsNeverAnothersToRemove)
{
    testsupport::TempDir dir;
    platform::CStagedOutput first, second;
    std::string reason;
    // Two stagings of one name coexist: the second Make must not take the first's folder for a
    // leftover, since its process is alive.
    ASSERT_TRUE(first.Make((dir / "out.kml").string(), platform::EOutputForm::file, reason)) << reason;
    ASSERT_TRUE(WriteStaged(first, "first"));
    ASSERT_TRUE(second.Make((dir / "out.kml").string(), platform::EOutputForm::file, reason)) << reason;
    ASSERT_TRUE(WriteStaged(second, "second"));
    EXPECT_EQ(Names(dir.path()).size(), 2u);
    ASSERT_TRUE(first.Commit({}, reason)) << reason;
    first.Discard();
    ASSERT_TRUE(second.Commit({}, reason)) << reason;
    second.Discard();
    // Each Commit takes the name in turn, so the last to commit wins, and both staging folders are
    // gone.
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "out.kml"), "second");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.kml"});
}

TEST(StagedOutput, TheEarlierPartsGoOnlyFromTheOutputsFolderAndAWriteProtectedOneIsRefused)
{
    testsupport::TempDir dir;
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "elsewhere");
    for (const char* file : {"out/Points.shp", "out/Points.qix", "elsewhere/Points.qix", "out.qix", "kept"})
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / file, "earlier"));
    // link leads to elsewhere, so "link/Points.qix" reaches a file outside the output's folder.
    fs::create_directory_symlink("elsewhere", dir / "link");
    platform::CStagedOutput staged;
    std::string reason;
    ASSERT_TRUE(staged.Make((dir / "out").string(), platform::EOutputForm::fileOrFolder, reason)) << reason;
    EXPECT_EQ(staged.Name(), "out");
    // PlacedFolder is the folder holding the output, here the temporary folder, and Name is the
    // output's own name in it.
    EXPECT_TRUE(fs::equivalent(staged.PlacedFolder(), dir.path()));
    const fs::path made = staged.Path();
    fs::create_directories(made);
    ASSERT_TRUE(testsupport::WriteFileBytes(made / "Points.shp", "new"));

    // Parts are named from that folder; a missing one passes the check, and a write-protected one
    // fails it.
    const std::vector<std::string> parts = {"out/Points.shp", "out/Points.qix", "out.qix", "missing.qix"};
    EXPECT_TRUE(staged.CheckParts(parts, reason)) << reason;
    ASSERT_EQ(::chmod((dir / "out.qix").c_str(), 0444), 0);
    EXPECT_FALSE(staged.CheckParts(parts, reason));
    EXPECT_EQ(reason, (dir / "out.qix").string() + " is write-protected");
    ASSERT_EQ(::chmod((dir / "out.qix").c_str(), 0644), 0);

    // A name through a link, or out of the folder, is no part.
    ASSERT_TRUE(staged.Commit({"out/Points.shp", "out/Points.qix", "out.qix", "link/Points.qix", "../kept", "missing"},
                              reason))
        << reason;
    staged.Discard();
    EXPECT_EQ(Tree(dir.path()),
              (std::vector<std::string>{"elsewhere/Points.qix=earlier", "kept=earlier", "out/Points.shp=new"}));
    // Removing parts never took the link itself either.
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
}

TEST(StagedOutput, TheStagingNameIsCutToFitTheFolder)
{
    // A name that fits the limit is wrapped as "." + name + ".".
    EXPECT_EQ(platform::StagingBase("out.kml", 255), ".out.kml.");
    // 300 bytes against a limit of 255: the name is cut to 247 bytes, so the base is 249 and 6 of
    // the 255 bytes are left.
    EXPECT_EQ(platform::StagingBase(std::string(300, 'a'), 255), "." + std::string(247, 'a') + ".");
    // Never in the middle of a character.
    EXPECT_EQ(platform::StagingBase(std::string(246, 'a') + "\xc3\xa9\xc3\xa9", 255), "." + std::string(246, 'a') + ".");
}

}  // namespace
