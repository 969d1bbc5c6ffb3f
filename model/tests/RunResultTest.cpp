// A run over a result: the previous result stays at the path, byte for byte, until the new one
// is whole and takes its name in one rename; nothing the run made is left beside it.
#include "model/run/ResultNames.h"
#include "model/run/RunResult.h"

#include "RunResultFixtures.h"

#include "platform/UserName.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/DeadRun.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using namespace Metier_Velmar;
using namespace runresulttests;

std::string ReadFd(int fd)
{
    std::string bytes(64, '\0');
    const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

// True when `candidate` is a name of the run's own for `name` in `folder`.
bool IsOwnName(const fs::path& folder, const std::string& name, const std::string& candidate)
{
    platform::CFolder held;
    std::string reason;
    return held.Open(folder.string(), reason) && IsOwnFileName(held, name, candidate);
}

TEST(RunResult, TheNewResultTakesThePathOnlyAtCommit)
{
    enum class EEnd { commit, abandon, destroyed };
    struct Case {
        const char* name;
        Files before;
        EIntermediateFiles intermediate;
        EEnd end;
        Files after;
        std::string result = "r.velout";
    };
    const Files resembling{{".r.velout.backup", "mine"}, {"r.velout.lock.backup", "mine"}, {".r.velout.Ab12C", "mine"}};
    const auto with = [](Files files, const Files& more) {
        files.insert(more.begin(), more.end());
        return files;
    };
    // As long as the lock file's name allows: the run's own names are shortened.
    const std::string longName = std::string(NAME_MAX - 5 - 7, 'n') + ".velout";
    const std::string longForward = std::string(NAME_MAX - 5 - 7, 'n') + "_FW.velout";
    const std::string longBackward = std::string(NAME_MAX - 5 - 7, 'n') + "_BW.velout";
    const Case cases[] = {
        {"no result, completed", {}, EIntermediateFiles::none, EEnd::commit, {{"r.velout", "new"}}},
        {"no result, abandoned", {}, EIntermediateFiles::none, EEnd::abandon, {}},
        {"a result, completed", {{"r.velout", "old"}}, EIntermediateFiles::none, EEnd::commit, {{"r.velout", "new"}}},
        {"an empty result, completed", {{"r.velout", ""}}, EIntermediateFiles::none, EEnd::commit,
         {{"r.velout", "new"}}},
        {"a result, abandoned", {{"r.velout", "old"}}, EIntermediateFiles::none, EEnd::abandon, {{"r.velout", "old"}}},
        {"a result, the run destroyed", {{"r.velout", "old"}}, EIntermediateFiles::none, EEnd::destroyed,
         {{"r.velout", "old"}}},
        {"forward and backward files kept over older ones",
         {{"r.velout", "old"}, {"r_FW.velout", "older"}, {"r_BW.velout", "older"}}, EIntermediateFiles::kept,
         EEnd::commit, {{"r.velout", "new"}, {"r_FW.velout", "fw"}, {"r_BW.velout", "bw"}}},
        {"forward and backward files removed", {{"r.velout", "old"}, {"r_FW.velout", "the user's"}},
         EIntermediateFiles::removed, EEnd::commit, {{"r.velout", "new"}, {"r_FW.velout", "the user's"}}},
        {"forward and backward files to keep, abandoned", {{"r.velout", "old"}, {"r_FW.velout", "older"}},
         EIntermediateFiles::kept, EEnd::abandon, {{"r.velout", "old"}, {"r_FW.velout", "older"}}},
        {"the user's files named like the run's", with({{"r.velout", "old"}}, resembling), EIntermediateFiles::none,
         EEnd::commit, with({{"r.velout", "new"}}, resembling)},
        {"a long name, its files kept", {{longName, "old"}}, EIntermediateFiles::kept, EEnd::commit,
         {{longName, "new"}, {longForward, "fw"}, {longBackward, "bw"}}, longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        ASSERT_NO_FATAL_FAILURE(Write(c.before, dir.path()));
        const std::string path = (dir / c.result).string();
        const std::string previous = c.before.count(c.result) != 0 ? c.before.at(c.result) : "(none)";
        const auto atPath = [&path] { return fs::exists(path) ? testsupport::ReadFileBytes(path) : "(none)"; };
        {
            CRunResult run;
            std::string error;
            ASSERT_EQ(Begin(run, path, error, c.intermediate), CRunResult::EBegin::ready) << error;
            EXPECT_TRUE(run.IsHeld());
            EXPECT_TRUE(fs::exists(path + ".lock"));
            EXPECT_TRUE(IsBusy(path));
            ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
            const fs::path own = OwnResultFile(path);
            EXPECT_EQ(own.parent_path(), dir.path());
            EXPECT_TRUE(IsOwnName(dir.path(), c.result, own.filename().string())) << own;
            if (c.result == "r.velout") {
                EXPECT_EQ(own.filename().string().substr(0, 10), ".r.velout.");
                EXPECT_EQ(own.filename().string().size(), 16u);
            }
            EXPECT_TRUE(run.HasResult());
            if (c.intermediate != EIntermediateFiles::none) {
                ASSERT_NO_FATAL_FAILURE(WriteIntermediate(run, "_FW", "fw"));
                ASSERT_NO_FATAL_FAILURE(WriteIntermediate(run, "_BW", "bw"));
                const int forward = run.OpenIntermediateFile("_FW", error);
                ASSERT_GE(forward, 0) << error;
                EXPECT_EQ(ReadFd(forward), "fw");
                ::close(forward);
            }
            // Until the end, the path and the names the forward and backward files keep hold
            // what they held.
            EXPECT_EQ(atPath(), previous);
            for (const auto& [name, bytes] : c.before)
                EXPECT_EQ(testsupport::ReadFileBytes(dir / name), bytes) << name;
            if (c.end == EEnd::commit) {
                EXPECT_TRUE(Commit(run, error)) << error;
                EXPECT_EQ(error, "");
                EXPECT_FALSE(run.IsHeld());
            } else if (c.end == EEnd::abandon) {
                run.Abandon();
                EXPECT_FALSE(run.IsHeld());
            }
        }
        EXPECT_EQ(FilesIn(dir.path()), c.after);
        EXPECT_FALSE(IsBusy(path));
        EXPECT_EQ(ResultBeingWritten(path), "");
    }
}

// The new result is made with the previous one's permissions (owner and group as far as this
// user may), private from its first byte where that one is; a first result as the file-creation
// mask says.
TEST(RunResult, TheNewResultTakesThePreviousOnesPermissions)
{
    const bool root = ::geteuid() == 0;
    const struct {
        const char* name;
        bool previous;
        mode_t previousMode;
        mode_t mask;
        mode_t expected;
    } cases[] = {
        {"private", true, 0600, 022, 0600},     {"group readable", true, 0640, 077, 0640},
        {"group writable", true, 0664, 022, 0664}, {"others only", true, 0604, 022, 0604},
        {"first, mask 022", false, 0, 022, 0644}, {"first, mask 077", false, 0, 077, 0600},
        {"first, mask 002", false, 0, 002, 0664},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path path = dir / "r.velout";
        if (c.previous) {
            ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
            ASSERT_EQ(::chmod(path.c_str(), c.previousMode), 0);
            if (root) {
                ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
            }
        }
        const mode_t mask = ::umask(c.mask);
        CRunResult run;
        std::string error;
        const auto begun = Begin(run, path.string(), error);
        const bool opened = begun == CRunResult::EBegin::ready && run.OpenResult(error);
        ::umask(mask);
        ASSERT_TRUE(opened) << error;
        struct stat made {};
        ASSERT_EQ(::fstat(run.ResultFile(), &made), 0);
        EXPECT_EQ(made.st_mode & 07777, c.expected);
        ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
        ASSERT_TRUE(Commit(run, error)) << error;
        EXPECT_EQ(ModeOf(path), c.expected);
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        if (root && c.previous) {
            EXPECT_EQ(status.st_uid, 4321u);
            EXPECT_EQ(status.st_gid, 4322u);
        }
        EXPECT_EQ(FilesIn(dir.path()), (Files{{"r.velout", "new"}}));
    }
}

// The new result takes the permissions of the result the run began over only while that file is
// at the path: not those of a file that came there meanwhile (another user's, in a folder with the
// sticky bit, where the new result is then kept aside: still this user's).
TEST(RunResult, TheNewResultTakesOnlyThePermissionsOfTheResultItBeganOver)
{
    const struct {
        const char* name;
        bool sticky;
        uid_t owner; // of the file that comes to the path
        bool committed;
    } cases[] = {
        {"the user's own file", false, 0, true},
        {"another user's file, in a folder with the sticky bit", true, kUserA, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.owner != 0 && !CanBeOtherUsers()) {
            std::cout << "[  SKIPPED ] " << c.name << ": giving a file to another user needs root\n";
            continue;
        }
        testsupport::TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), c.sticky ? 01777 : 0755), 0);
        const fs::path path = dir / "r.velout";
        ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        const mode_t mask = ::umask(022);
        CRunResult run;
        std::string error;
        ASSERT_EQ(Begin(run, path.string(), error), CRunResult::EBegin::ready) << error;
        // Another file at the path before the run makes its result.
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / "came", "came"));
        ASSERT_EQ(::chmod((dir / "came").c_str(), 0600), 0);
        ASSERT_EQ(::chown((dir / "came").c_str(), c.owner, c.owner == 0 ? 0 : kGroup), 0);
        fs::rename(dir / "came", path);
        const bool opened = run.OpenResult(error);
        ::umask(mask);
        ASSERT_TRUE(opened) << error;
        struct stat made {};
        ASSERT_EQ(::fstat(run.ResultFile(), &made), 0);
        EXPECT_EQ(made.st_uid, ::geteuid());
        EXPECT_EQ(made.st_mode & 07777, 0644u);
        ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
        EXPECT_EQ(Commit(run, error), c.committed) << error;
        // Where it is kept: "r.new-Ab12Cd.velout".
        fs::path result = path;
        for (const auto& [name, bytes] : FilesIn(dir.path()))
            if (!c.committed && name.rfind("r.new-", 0) == 0)
                result = dir / name;
        ASSERT_TRUE(c.committed || result != path) << error;
        ASSERT_EQ(::stat(result.c_str(), &made), 0) << result;
        EXPECT_EQ(made.st_uid, ::geteuid());
        EXPECT_EQ(made.st_mode & 07777, 0644u);
        EXPECT_EQ(testsupport::ReadFileBytes(result), "new");
    }
}

// An access control list on the result (a named user may write it) is on the new result too.
TEST(RunResult, TheNewResultTakesThePreviousOnesAccessControlList)
{
    testsupport::TempDir dir;
    const fs::path path = dir / "r.velout";
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
    // The system's layout of an access list: a version, then tag, permissions and id per entry.
    std::string acl;
    const auto add32 = [&acl](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            acl += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const auto entry = [&](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
        add32(tag | (static_cast<std::uint32_t>(permissions) << 16));
        add32(id);
    };
    add32(2);
    entry(0x01, 6, 0xFFFFFFFF); // owner rw
    entry(0x02, 6, 4321);       // user 4321 rw
    entry(0x04, 4, 0xFFFFFFFF); // group r
    entry(0x10, 6, 0xFFFFFFFF); // mask rw
    entry(0x20, 0, 0xFFFFFFFF); // others nothing
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "no access control lists on " << dir.path() << ": " << std::strerror(errno);
    CRunResult run;
    std::string error;
    ASSERT_EQ(Begin(run, path.string(), error), CRunResult::EBegin::ready) << error;
    ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
    ASSERT_TRUE(Commit(run, error)) << error;
    std::string kept(acl.size() + 64, '\0');
    const ssize_t size = ::getxattr(path.c_str(), "system.posix_acl_access", kept.data(), kept.size());
    ASSERT_GT(size, 0) << std::strerror(errno);
    kept.resize(static_cast<std::size_t>(size));
    EXPECT_EQ(kept, acl);
    EXPECT_EQ(ModeOf(path), 0660u);
    EXPECT_EQ(FilesIn(dir.path()), (Files{{"r.velout", "new"}}));
}

// What others do to the result, the run's file or the folder while the run goes. At the commit the
// path is looked at again with the start's rules: what a run may replace is replaced, what it may
// not (a folder, a write-protected file) stays, the new result kept whole under a new name beside
// it. Kept forward and backward files take their names only when the result took its own. An
// abandoned run leaves whatever is there. A file that is no longer the run's under the run's name
// is never removed or put in place.
TEST(RunResult, WhatHappensBehindTheRun)
{
    const auto renameOver = [](const fs::path& to, const std::string& bytes) {
        const fs::path copy = to.parent_path() / "copy";
        ASSERT_TRUE(testsupport::WriteFileBytes(copy, bytes));
        fs::rename(copy, to);
    };
    struct Case {
        const char* name;
        Files before;                                            // in folder "a"
        std::function<void(const fs::path&, const fs::path&)> meddle; // the result's path, the run's own file
        bool committed;
        Files afterCommit; // in the folder the run holds ("{own}": the run's own name)
        Files afterAbandon;
        std::string error = {}; // of the commit that fails; "{}": the folder
        std::string warning = {};
        bool folderRenamed = false;
    };
    const Case cases[] = {
        {"the result has another name", {{"r.velout", "old"}},
         [](const fs::path& path, const fs::path&) { fs::create_hard_link(path, path.parent_path() / "backup"); },
         true, {{"r.velout", "new"}, {"backup", "old"}, {"r_FW.velout", "fw"}},
         {{"r.velout", "old"}, {"backup", "old"}}},
        {"the result removed", {{"r.velout", "old"}}, [](const fs::path& path, const fs::path&) { fs::remove(path); },
         true, {{"r.velout", "new"}, {"r_FW.velout", "fw"}}, {}},
        {"the result replaced", {{"r.velout", "old"}, {"r_FW.velout", "older"}},
         [&](const fs::path& path, const fs::path&) { renameOver(path, "newer"); }, true,
         {{"r.velout", "new"}, {"r_FW.velout", "fw"}}, {{"r.velout", "newer"}, {"r_FW.velout", "older"}}},
        {"the run's file removed", {{"r.velout", "old"}, {"r_FW.velout", "older"}},
         [](const fs::path&, const fs::path& own) { fs::remove(own); }, false,
         {{"r.velout", "old"}, {"r_FW.velout", "older"}}, {{"r.velout", "old"}, {"r_FW.velout", "older"}},
         "The new result being written beside {}/r.velout was removed or replaced meanwhile"},
        // As another run that took this one for a dead one leaves it.
        {"the run's file and lock file removed", {{"r.velout", "old"}, {"r_FW.velout", "older"}},
         [](const fs::path& path, const fs::path& own) {
             fs::remove(own);
             fs::remove(path.string() + ".lock");
         },
         false, {{"r.velout", "old"}, {"r_FW.velout", "older"}}, {{"r.velout", "old"}, {"r_FW.velout", "older"}},
         "The files this run wrote beside the result were removed meanwhile, with its lock file, by another run that "
         "took it for an interrupted one or by hand: nothing of it is put in place: {}/r.velout"},
        {"the run's file replaced", {{"r.velout", "old"}},
         [&](const fs::path&, const fs::path& own) { renameOver(own, "the user's"); }, false,
         {{"r.velout", "old"}, {"{own}", "the user's"}}, {{"r.velout", "old"}, {"{own}", "the user's"}},
         "The new result being written beside {}/r.velout was removed or replaced meanwhile"},
        {"a folder put at the path", {{"r_FW.velout", "older"}},
         [](const fs::path& path, const fs::path&) { fs::create_directory(path); }, false,
         {{"r.velout", "(folder)"}, {"r.new-*.velout", "new"}, {"r_FW.velout", "older"}, {"r_FW.new-*.velout", "fw"}},
         {{"r.velout", "(folder)"}, {"r_FW.velout", "older"}},
         "The new result cannot be put in place (Output data file is a folder: {}/r.velout). It is kept whole as "
         "{}/{kept}: move it to {}/r.velout by hand; its forward file is kept as {}/{kept_FW}: move it to "
         "{}/r_FW.velout by hand"},
        {"the result made write-protected", {{"r.velout", "old"}},
         [](const fs::path& path, const fs::path&) { ASSERT_EQ(::chmod(path.c_str(), 0444), 0); }, false,
         {{"r.velout", "old"}, {"r.new-*.velout", "new"}, {"r_FW.new-*.velout", "fw"}}, {{"r.velout", "old"}},
         "The new result cannot be put in place (The result file is write-protected: {}/r.velout (owner " +
             platform::UserName(::geteuid()) +
             "). Make it writable; or save the project under another name (Save As), which gives its result another "
             "name). It is kept whole as {}/{kept}: move it to {}/r.velout by hand; its forward file is kept as "
             "{}/{kept_FW}: move it to {}/r_FW.velout by hand"},
        {"a folder put where the forward file is kept", {{"r.velout", "old"}},
         [](const fs::path& path, const fs::path&) { fs::create_directory(path.parent_path() / "r_FW.velout"); },
         true, {{"r.velout", "new"}, {"r_FW.velout", "(folder)"}, {"r_FW.new-*.velout", "fw"}},
         {{"r.velout", "old"}, {"r_FW.velout", "(folder)"}}, "",
         "The intermediate file cannot be put in place (The intermediate file {}/r_FW.velout is in the way: a folder "
         "(owner " + platform::UserName(::geteuid()) + "). Remove it by hand). It is kept whole as {}/{kept_FW}: move "
         "it to {}/r_FW.velout by hand"},
        // Even a user the folder lets replace it (root) does not replace what another user put there.
        {"another user's file put at the path, in a folder with the sticky bit", {{"r.velout", "old"}},
         [&](const fs::path& path, const fs::path&) {
             ASSERT_EQ(::chmod(path.parent_path().c_str(), 01777), 0);
             renameOver(path, "theirs");
             ASSERT_EQ(::chown(path.c_str(), kUserA, kGroup), 0);
         },
         false, {{"r.velout", "theirs"}, {"r.new-*.velout", "new"}, {"r_FW.new-*.velout", "fw"}},
         {{"r.velout", "theirs"}},
         "The new result cannot be put in place (Another user's file came to the result's path during the run: "
         "{}/r.velout (owner 50001)). It is kept whole as {}/{kept}: move it to {}/r.velout by hand; its forward file "
         "is kept as {}/{kept_FW}: move it to {}/r_FW.velout by hand"},
        // The same for the names the kept files take.
        {"another user's file put where the forward file is kept, in a folder with the sticky bit",
         {{"r.velout", "old"}},
         [&](const fs::path& path, const fs::path&) {
             ASSERT_EQ(::chmod(path.parent_path().c_str(), 01777), 0);
             renameOver(path.parent_path() / "r_FW.velout", "theirs");
             ASSERT_EQ(::chown((path.parent_path() / "r_FW.velout").c_str(), kUserA, kGroup), 0);
         },
         true, {{"r.velout", "new"}, {"r_FW.velout", "theirs"}, {"r_FW.new-*.velout", "fw"}},
         {{"r.velout", "old"}, {"r_FW.velout", "theirs"}}, "",
         "The intermediate file cannot be put in place (Another user's file came to the intermediate file's name "
         "during the run: {}/r_FW.velout (owner 50001)). It is kept whole as {}/{kept_FW}: move it to {}/r_FW.velout "
         "by hand"},
        {"the folder renamed, another made at its name", {{"r.velout", "old"}},
         [](const fs::path& path, const fs::path&) {
             fs::rename(path.parent_path(), path.parent_path().parent_path() / "b");
             fs::create_directory(path.parent_path());
         },
         true, {{"r.velout", "new"}, {"r_FW.velout", "fw"}}, {{"r.velout", "old"}}, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name).find("another user's") != std::string::npos && !CanBeOtherUsers()) {
            std::cout << "[  SKIPPED ] " << c.name << ": giving a file to another user needs root\n";
            continue;
        }
        for (const bool commit : {true, false}) {
            SCOPED_TRACE(commit ? "committed" : "abandoned");
            testsupport::TempDir dir;
            fs::create_directory(dir / "a");
            ASSERT_NO_FATAL_FAILURE(Write(c.before, dir / "a"));
            const fs::path path = dir / "a" / "r.velout";
            CRunResult run;
            std::string error;
            ASSERT_EQ(Begin(run, path.string(), error, EIntermediateFiles::kept), CRunResult::EBegin::ready) << error;
            ASSERT_NO_FATAL_FAILURE(WriteIntermediate(run, "_FW", "fw"));
            std::string ignored;
            ASSERT_TRUE(run.OpenResult(ignored));
            const fs::path own = OwnResultFile(path.string());
            ASSERT_NO_FATAL_FAILURE(c.meddle(path, own));
            ASSERT_EQ(::pwrite(run.ResultFile(), "new", 3, 0), 3);
            EXPECT_EQ(run.HasResult(), c.error.find("meanwhile") == std::string::npos);
            const fs::path folder = dir / (c.folderRenamed ? "b" : "a");
            if (commit) {
                std::vector<std::string> warnings;
                EXPECT_EQ(run.Commit(error, warnings), c.committed);
                // The kept files' names, whatever their random ends: "{kept}" the result's, "{kept_FW}" the
                // forward file's.
                std::map<std::string, std::string> kept;
                for (const auto& [name, bytes] : FilesIn(folder))
                    if (const std::size_t at = name.find(".new-"); at != std::string::npos)
                        kept[name.substr(0, at) == "r" ? "{kept}" : "{kept" + name.substr(1, at - 1) + "}"] = name;
                const auto text = [&](const std::string& pattern) {
                    std::string expected = In(folder, pattern);
                    for (const auto& [mark, name] : kept)
                        for (std::size_t at = expected.find(mark); at != std::string::npos; at = expected.find(mark))
                            expected.replace(at, mark.size(), name);
                    return expected;
                };
                EXPECT_EQ(error, text(c.error));
                EXPECT_EQ(warnings, c.warning.empty() ? std::vector<std::string>()
                                                      : std::vector<std::string>{text(c.warning)});
            } else {
                run.Abandon();
            }
            Files expected;
            for (const auto& [name, bytes] : commit ? c.afterCommit : c.afterAbandon)
                expected[name == "{own}" ? own.filename().string() : name] = bytes;
            EXPECT_EQ(WithKeptNamesShown(FilesIn(folder)), expected);
            if (c.folderRenamed) {
                EXPECT_EQ(FilesIn(dir / "a"), Files());
            }
        }
    }
}

// While a run holds the result, the window learns which file is its next version, and that the
// result is busy, without locking anything; a run that ended, or died, writes none.
TEST(RunResult, TheResultBeingWrittenIsNamedWhileARunHoldsIt)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "r.velout").string();
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
    EXPECT_EQ(ResultBeingWritten(path), "");
    EXPECT_EQ(ResultBeingWritten(""), "");
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "in this process, committed" : "in this process, abandoned");
        CRunResult run;
        std::string error;
        ASSERT_EQ(Begin(run, path, error), CRunResult::EBegin::ready) << error;
        EXPECT_EQ(ResultBeingWritten(path), "");
        ASSERT_NO_FATAL_FAILURE(WriteResult(run, commit ? "new" : "part"));
        EXPECT_EQ(ResultBeingWritten(path), OwnResultFile(path).string());
        EXPECT_TRUE(IsBusy(path));
        if (commit) {
            EXPECT_TRUE(Commit(run, error)) << error;
        } else {
            run.Abandon();
        }
        EXPECT_EQ(ResultBeingWritten(path), "");
        EXPECT_FALSE(IsBusy(path));
    }

    // In another process, stopped while it writes, then killed.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        auto* run = new CRunResult; // never destroyed: killed
        std::string error;
        std::vector<std::string> warnings;
        if (run->Begin(path, EIntermediateFiles::none, error, warnings) != CRunResult::EBegin::ready ||
            !run->OpenResult(error) || ::pwrite(run->ResultFile(), "part", 4, 0) != 4)
            ::_exit(1);
        const std::string own = OwnResultFile(path).string() + "\n";
        if (::write(pipe[1], own.data(), own.size()) != static_cast<ssize_t>(own.size()))
            ::_exit(1);
        ::raise(SIGSTOP);
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string own;
    char c = 0;
    while (::read(pipe[0], &c, 1) == 1 && c != '\n')
        own += c;
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, WUNTRACED), writer);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(ResultBeingWritten(path), own);
    const std::string busy = "The output file is being written by another run: " + path + " (user " + platform::UserName(::geteuid()) + ")";
    EXPECT_EQ(ResultPlaceProblem(path), busy);
    {
        CRunResult run;
        std::string error;
        EXPECT_EQ(Begin(run, path, error), CRunResult::EBegin::busy);
        EXPECT_EQ(error, busy);
        std::string note;
        EXPECT_EQ(SettleDeadRun(path, note), ESettleDeadRun::busy);
        EXPECT_EQ(note, "");
    }
    EXPECT_EQ(testsupport::ReadFileBytes(own), "part");
    EXPECT_EQ(testsupport::ReadFileBytes(path), "new");
    ::kill(writer, SIGKILL);
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_EQ(ResultBeingWritten(path), "");
    EXPECT_EQ(ResultPlaceProblem(path), "");
    EXPECT_TRUE(fs::exists(own));
    std::string note;
    EXPECT_EQ(SettleDeadRun(path, note), ESettleDeadRun::settled);
    EXPECT_EQ(note, "");
    EXPECT_EQ(FilesIn(dir.path()), (Files{{"r.velout", "new"}}));
}

// The window's looks (is the result busy, which file is being written, what would a run be
// refused for) lock nothing: a run that begins meanwhile, over a dead run's lock file, is never
// refused for them.
TEST(RunResult, LookingNeverRefusesARun)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "r.velout").string();
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
    const pid_t looker = ::fork();
    ASSERT_GE(looker, 0);
    if (looker == 0) {
        for (;;) {
            ResultPlaceProblem(path);
            ResultBeingWritten(path);
        }
    }
    int refused = 0;
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::string error;
        testsupport::SDeadRunSteps steps;
        steps.intermediateFiles = attempt % 2 == 0;
        ASSERT_TRUE(testsupport::LeaveADeadRun(path, "part", error, steps)) << error;
        CRunResult run;
        std::vector<std::string> warnings;
        if (run.Begin(path, EIntermediateFiles::none, error, warnings) != CRunResult::EBegin::ready) {
            ++refused;
            ADD_FAILURE() << error;
            continue;
        }
        EXPECT_EQ(warnings, std::vector<std::string>());
        ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
        EXPECT_TRUE(Commit(run, error)) << error;
    }
    ::kill(looker, SIGKILL);
    ::waitpid(looker, nullptr, 0);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(FilesIn(dir.path()), (Files{{"r.velout", "new"}}));
}

} // namespace
