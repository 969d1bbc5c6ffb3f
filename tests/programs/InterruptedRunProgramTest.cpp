// A run killed at any point, as a crash or a power cut would end it: until its result takes the
// result's name, the path holds the previous result byte for byte, then the new one, whole; what
// the run made beside it is named in its lock file, and goes with its user's next run or opening
// of the project, leaving the folder's names as they were.
#include "PreviousResultFixture.h"

#include "common/kvf/KvfRecords.h"
#include "model/run/ResultLockFile.h"
#include "model/run/ResultNames.h"
#include "model/run/RunResult.h"

#include <algorithm>
#include <iostream>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using namespace programtests;
using Metier_Velmar::ESettleDeadRun;

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}


// How a run ends its forward and backward files, and whose it is.
struct SKillMode
{
    const char* name;
    bool twoPass;
    bool kept; // removeIntermediateFile no: renamed to mission_FW.velout and mission_BW.velout
    uid_t user = 0; // another user than root, whose files' permissions hold for it; 0: this process
};

// SettleDeadRun as `user` does it, in a child process: its answer, and whether it had a note.
ESettleDeadRun SettleAs(uid_t user, const std::string& result, bool& noted)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        if (user != 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 ||
                          ::setresuid(user, user, user) != 0))
            ::_exit(100);
        std::string note;
        const ESettleDeadRun settled = Metier_Velmar::SettleDeadRun(result, note);
        ::_exit(static_cast<int>(settled) * 2 + (note.empty() ? 0 : 1));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) >= 100)
    {
        ADD_FAILURE() << "the opening as user " << user << " did not end";
        return ESettleDeadRun::unsettled;
    }
    noted = (WEXITSTATUS(status) & 1) != 0;
    return static_cast<ESettleDeadRun>(WEXITSTATUS(status) / 2);
}

void PrintTo(const SKillMode& mode, std::ostream* out)
{
    *out << mode.name;
}

struct KillAtEveryStep : PreviousResultProgram, testing::WithParamInterface<SKillMode>
{
    // The forward and backward files an earlier run kept, by name, with their bytes.
    std::map<std::string, std::string> previousKept;

    // The previous result and kept files at their names again.
    void PutBackThePrevious()
    {
        EXPECT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
        for (const auto& [name, bytes] : previousKept)
            EXPECT_TRUE(testsupport::WriteFileBytes(mission.output.parent_path() / name, bytes)) << name;
    }
    // A run with these fault rules, to its end or its kill; its exit code.
    int Run(const std::string& rules, std::string& output)
    {
        CChildProcess child;
        environment = rules.empty() ? std::vector<std::string>() : testsupport::CFaults(rules).Environment();
        const int exit = RunToEnd(child, "start\n");
        environment.clear();
        output = child.Output() + child.Errors();
        return exit;
    }
    // The kept files of the last counting run, by name.
    std::map<std::string, std::string> completeKept;
    // A run to its end that counts the calls `rule` matches: their trace.
    std::vector<std::string> Count(const std::string& rule, std::string& complete)
    {
        // Where any user's run may write its count.
        const fs::path counts = dir / "counts";
        fs::create_directories(counts);
        EXPECT_EQ(::chmod(counts.c_str(), 0777), 0);
        testsupport::CFaults counted(rule + "=count");
        counted.RecordFolderCalls(counts.string());
        environment = counted.Environment();
        CChildProcess reference;
        EXPECT_EQ(RunToEnd(reference, "start\n"), 0) << reference.Output();
        environment.clear();
        complete = testsupport::ReadFileBytes(mission.output);
        for (const auto& [name, bytes] : previousKept)
            completeKept[name] = testsupport::ReadFileBytes(mission.output.parent_path() / name);
        PutBackThePrevious();
        return counted.FolderCallTrace();
    }
    // Every file of the run's own form beside the result is named in its lock file, written
    // before the file was made; without a lock file there is none.
    void ExpectTheLockFileNamesWhatIsBeside(const std::string& ignored)
    {
        const fs::path folder = mission.output.parent_path();
        platform::CFolder held;
        std::string reason;
        ASSERT_TRUE(held.Open(folder.string(), reason)) << reason;
        Metier_Velmar::SRunRecord record;
        const fs::path lock = mission.output.string() + ".lock";
        if (fs::exists(lock))
        {
            const std::string text = testsupport::ReadFileBytes(lock);
            EXPECT_TRUE(text.empty() ||
                        Metier_Velmar::ParseRunRecord(text, record) == Metier_Velmar::ERecordText::ours);
        }
        for (const std::string& name : Names(Files(folder)))
        {
            if (name == ignored)
                continue;
            for (const char* final : {"mission.velout", "mission_FW.velout", "mission_BW.velout"})
            {
                if (Metier_Velmar::IsOwnFileName(held, final, name))
                {
                    EXPECT_TRUE(std::any_of(record.files.begin(), record.files.end(),
                                            [&](const auto& file) { return file.name == name; }))
                        << name << " is not in the lock file";
                }
            }
        }
    }
};

// Killed right after each call on the result's folder, and right after each write of data to the
// new result: the path holds the previous result byte for byte until the completing rename, the
// new result whole from it on; so do kept forward and backward files, each until its own rename,
// which comes after the result's. The user's next opening of the project, or next run (in turns),
// leaves nothing beside the result: the folder's names as before, the user's file named like a
// run's own left as it was, the temporary folder empty.
TEST_P(KillAtEveryStep, ThePathHoldsThePreviousResultUntilTheNewOneIsWhole)
{
    const SKillMode mode = GetParam();
    if (mode.user != 0 && ::geteuid() != 0)
        GTEST_SKIP() << "running the engine as another user needs root";
    ASSERT_NO_FATAL_FAILURE(Write(mode.twoPass));
    const fs::path folder = mission.output.parent_path();
    if (mode.kept)
    {
        // The forward and backward files an earlier run kept are there, of a shorter span than
        // this run's, beside that run's result.
        ASSERT_NO_FATAL_FAILURE(UseEngineConfiguration(kKeepIntermediateFiles));
        const fs::path shorter = ParametersWith(mission, dir / "shorter.dat", [](auto& p) {
            p.m_simulationEnd = Outils_Temps::CDateTimeSpan(p.m_simulationEnd.GetTicks() - 10LL * 10000000);
        });
        CChildProcess keeping;
        ASSERT_EQ(RunToEnd(keeping, "start\n", shorter), 0) << keeping.Output();
        fs::remove(shorter);
        previous = testsupport::ReadFileBytes(mission.output);
        for (const char* name : {"mission_FW.velout", "mission_BW.velout"})
        {
            previousKept[name] = testsupport::ReadFileBytes(folder / name);
            ASSERT_GT(previousKept[name].size(), 1000u) << name;
        }
    }
    else
    {
        previous = AShorterResult();
        ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    }
    ASSERT_EQ(::chmod(mission.output.c_str(), 0640), 0);
    // A backup of the user's, named as a run names its new result.
    const std::string backup = ".mission.velout.bakup1";
    ASSERT_TRUE(testsupport::WriteFileBytes(folder / backup, "the user's own"));
    before = Files(folder);
    if (mode.user != 0)
    {
        // The mission, its results and the temporary folder are the user's; so are its runs.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        for (const fs::path& path : {folder, temp})
            ASSERT_EQ(::chown(path.c_str(), mode.user, mode.user), 0);
        for (const auto& entry : fs::directory_iterator(folder))
            ASSERT_EQ(::lchown(entry.path().c_str(), mode.user, mode.user), 0);
        runAs = mode.user;
    }

    const std::string folderCalls = "folder:" + folder.string();
    const std::string resultWrites = "write:" + folder.string() + "/.mission.velout.*";
    std::string complete;
    const std::vector<std::string> calls = Count(folderCalls, complete);
    ASSERT_GT(calls.size(), 10u);
    ASSERT_FALSE(SameResult(previous, complete));
    // The call that puts the new result in place.
    const auto renamed = std::find_if(calls.begin(), calls.end(), [&](const std::string& line) {
        return Contains(line, " renameat ") && EndsWith(line, " " + mission.output.string());
    });
    ASSERT_NE(renamed, calls.end());
    const std::size_t completing = static_cast<std::size_t>(renamed - calls.begin()) + 1;
    // The calls that put each kept file in place: after the result's.
    std::map<std::string, std::size_t> keeping;
    for (const auto& [name, bytes] : previousKept)
    {
        ASSERT_FALSE(SameResult(bytes, completeKept[name])) << name;
        const auto kept = std::find_if(calls.begin(), calls.end(), [&](const std::string& line) {
            return Contains(line, " renameat ") && EndsWith(line, " " + (folder / name).string());
        });
        ASSERT_NE(kept, calls.end()) << name;
        keeping[name] = static_cast<std::size_t>(kept - calls.begin()) + 1;
        EXPECT_GT(keeping[name], completing) << name;
        // On disk before the result takes the path: synced after its last write.
        const std::string own = (folder / ("." + name + ".")).string();
        const auto synced = std::find_if(calls.begin(), renamed, [&](const std::string& line) {
            return Contains(line, " fsync " + own) || Contains(line, " fdatasync " + own);
        });
        EXPECT_NE(synced, renamed) << name << " is not synced before the result takes the path";
        const auto written = std::find_if(synced, renamed, [&](const std::string& line) {
            return Contains(line, own) && !Contains(line, " fsync ") && !Contains(line, " fdatasync ");
        });
        EXPECT_EQ(written, renamed) << name << " changes after its sync: " << *written;
    }
    const std::map<std::string, std::string> keptByTheRun = completeKept;
    std::string written;
    const std::vector<std::string> writes = Count(resultWrites, written);
    ASSERT_GT(writes.size(), 0u);
    ASSERT_TRUE(SameResult(written, complete));
    std::cout << mode.name << ": " << calls.size() << " calls on the folder, " << writes.size()
              << " writes to the new result" << std::endl;

    struct SKill
    {
        std::string rule;
        std::string step;
        bool completed;   // the new result has taken the path
        std::size_t call; // the folder call it follows; 0: a write
    };
    std::vector<SKill> kills;
    for (std::size_t n = 1; n <= calls.size(); ++n)
        kills.push_back({folderCalls + "=kill@" + std::to_string(n), calls[n - 1], n >= completing, n});
    for (std::size_t n = 1; n <= writes.size(); ++n)
        kills.push_back({resultWrites + "=kill@" + std::to_string(n), writes[n - 1], false, 0});
    // Once the project opens after a kill, the kept files are one run's with the result: the new
    // ones once the new result took the path.
    const auto expectTheSetOfTheResult = [&](bool resultIsNew) {
        for (const auto& [name, bytes] : previousKept)
        {
            const std::string there = testsupport::ReadFileBytes(folder / name);
            if (resultIsNew)
            {
                EXPECT_TRUE(SameResult(there, keptByTheRun.at(name))) << name << ": " << there.size() << " bytes";
            }
            else
            {
                EXPECT_TRUE(there == bytes) << name << ": " << there.size() << " bytes";
            }
        }
    };
    // Each kept file: the previous one byte for byte until the call that puts the new one in place.
    const auto expectTheKeptFiles = [&](const SKill& kill) {
        for (const auto& [name, bytes] : previousKept)
        {
            const std::string there = testsupport::ReadFileBytes(folder / name);
            if (kill.call >= keeping[name])
            {
                EXPECT_TRUE(SameResult(there, keptByTheRun.at(name))) << name << ": " << there.size() << " bytes";
            }
            else
            {
                EXPECT_TRUE(there == bytes) << name << ": " << there.size() << " bytes";
            }
        }
    };
    for (std::size_t k = 0; k < kills.size(); ++k)
    {
        const SKill& kill = kills[k];
        SCOPED_TRACE("killed after " + kill.step);
        std::string output;
        ASSERT_EQ(Run(kill.rule, output), -1000 - SIGKILL) << output;
        const std::string atThePath = testsupport::ReadFileBytes(mission.output);
        if (kill.completed)
        {
            EXPECT_TRUE(SameResult(atThePath, complete)) << atThePath.size() << " bytes";
        }
        else
        {
            EXPECT_TRUE(atThePath == previous) << atThePath.size() << " bytes";
        }
        EXPECT_EQ(ModeOf(mission.output), 0640u);
        expectTheKeptFiles(kill);
        ASSERT_NO_FATAL_FAILURE(ExpectTheLockFileNamesWhatIsBeside(backup));

        if (k % 2 == 0)
        {
            SCOPED_TRACE("then the project opens");
            bool noted = false;
            const ESettleDeadRun settled = SettleAs(mode.user, mission.output.string(), noted);
            EXPECT_TRUE(settled == ESettleDeadRun::settled || settled == ESettleDeadRun::nothing)
                << static_cast<int>(settled);
            EXPECT_FALSE(noted);
            EXPECT_TRUE(testsupport::ReadFileBytes(mission.output) == atThePath);
            expectTheSetOfTheResult(kill.completed);
        }
        else
        {
            SCOPED_TRACE("then a run completes");
            EXPECT_EQ(Run("", output), 0) << output;
            EXPECT_TRUE(SameResult(testsupport::ReadFileBytes(mission.output), complete));
            for (const auto& [name, bytes] : keptByTheRun)
                EXPECT_TRUE(SameResult(testsupport::ReadFileBytes(folder / name), bytes)) << name;
        }
        EXPECT_EQ(Names(Files(folder)), Names(before));
        EXPECT_EQ(Files(folder).at(backup), Digest("the user's own"));
        EXPECT_TRUE(fs::is_empty(temp));
        PutBackThePrevious();
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, KillAtEveryStep,
                         testing::Values(SKillMode{"SinglePass", false, false},
                                         SKillMode{"TwoPassFilesRemoved", true, false},
                                         SKillMode{"TwoPassFilesKept", true, true},
                                         SKillMode{"TwoPassFilesKeptAsAnotherUser", true, true, 50001}),
                         [](const testing::TestParamInfo<SKillMode>& info) { return std::string(info.param.name); });

}  // namespace
