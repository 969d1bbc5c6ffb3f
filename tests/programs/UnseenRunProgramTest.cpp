// A lock file whose record is a run of this user's that this machine cannot see: another
// machine's, or one in another process-number space. Where the file system locks nothing, whether
// it still goes cannot be told: the run is refused before its first pass, naming that run and what
// it recorded, and changes nothing; so it is for another machine's run where locks may reach this
// machine alone (a network share). Elsewhere a free lock is a dead run's: its files go and the run
// completes.
#include "PreviousResultFixture.h"

#include "common/kvf/KvfRecords.h"
#include "model/run/ResultNames.h"
#include "model/run/RunRecord.h"
#include "platform/UserName.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using namespace programtests;

constexpr const char* kNoLocks = "flock=ENOLCK;lock=ENOLCK";


// A run that cannot be seen from here, as its record tells it, and whether its files are there.
struct SUnseen
{
    const char* name;
    std::function<void(platform::SProcessMark&)> mark; // changes this process's mark
    std::string userName;
    bool files;
    std::string who; // as the refusal names the run
};

struct UnseenRun : PreviousResultProgram
{
};

// Each such run, its files there or gone: where nothing locks, the run is refused as the record
// names it, and the folder is left as it was; where locks work, the same lock file is a dead run's,
// whose files go as the run completes.
TEST_F(UnseenRun, IsRefusedOnlyWhereNothingLocks)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    const fs::path folder = mission.output.parent_path();
    const fs::path lock = mission.output.string() + ".lock";
    const std::string complete = previous;
    previous = AShorterResult();
    ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    before = Files(folder);
    const std::string me = platform::UserName(::geteuid());
    const std::string host = platform::CurrentProcessMark().host;

    const SUnseen cases[] = {
        {"another machine's",
         [](platform::SProcessMark& mark) {
             mark = {"b7e1c0de-0000-4000-8000-000000000001", 4242, 1, "0123456789abcdef0123456789abcdef/survey-pc",
                     4026531836, "survey-pc"};
         },
         "surveyor", true, "user surveyor on survey-pc"},
        {"another process-number space's on this boot",
         [](platform::SProcessMark& mark) {
             mark.pid = 7;
             mark.start = 12;
             mark.space += 1;
         },
         me, true, "user " + me + " in another process space on " + host},
        {"another machine's, its files gone",
         [](platform::SProcessMark& mark) {
             mark = {"b7e1c0de-0000-4000-8000-000000000001", 4242, 1, "0123456789abcdef0123456789abcdef/survey-pc",
                     4026531836, "survey-pc"};
         },
         "surveyor", false, "user surveyor on survey-pc"},
    };
    const std::vector<Metier_Velmar::SRunRecord::SFile> recorded = {
        {"result", ".mission.velout.Ab12Cd"},
        {"_FW", ".mission_FW.velout.Cd34Ef"},
        {"_BW", ".mission_BW.velout.Ef56Gh"}};
    for (const SUnseen& c : cases)
    {
        SCOPED_TRACE(c.name);
        Metier_Velmar::SRunRecord record;
        record.owner = platform::CurrentProcessMark();
        c.mark(record.owner);
        ASSERT_EQ(platform::ProcessState(record.owner), platform::EProcessState::unseen);
        record.user = ::geteuid();
        record.userName = c.userName;
        struct stat status {};
        ASSERT_EQ(::stat(mission.output.c_str(), &status), 0);
        record.previous = {true, true, static_cast<std::uint64_t>(status.st_size),
                           status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec};
        record.files = recorded;
        ASSERT_TRUE(testsupport::WriteFileBytes(lock, Metier_Velmar::FormatRunRecord(record)));
        ASSERT_EQ(::chmod(lock.c_str(), 0644), 0);
        std::string named;
        if (c.files)
        {
            for (const auto& file : recorded)
            {
                ASSERT_TRUE(testsupport::WriteFileBytes(folder / file.name, "what the run wrote"));
                named += (named.empty() ? ", and the files it names: " : ", ") + (folder / file.name).string();
            }
        }
        const std::map<std::string, std::string> left = Files(folder);

        {
            SCOPED_TRACE("where nothing locks");
            environment = testsupport::CFaults(kNoLocks).Environment();
            CChildProcess refused;
            EXPECT_EQ(RunToEnd(refused, "start\n"), 1) << refused.Output();
            environment.clear();
            const std::string output = refused.Output() + refused.Errors();
            EXPECT_TRUE(Contains(output, "message 2 0 \"The result's lock file names a run of " + c.who +
                                             " that cannot be seen from here, on a file system that locks nothing: " +
                                             lock.string() +
                                             ". Whether it still goes cannot be told: once it has ended, remove the "
                                             "lock file by hand" +
                                             named + "; or " + Metier_Velmar::kSaveAs + "\"\n"))
                << output;
            EXPECT_FALSE(Contains(output, "Starting simulation")) << output;
            EXPECT_EQ(Files(folder), left) << output;
            EXPECT_TRUE(fs::is_empty(temp)) << output;
        }
        // A free lock tells nothing of a run of another machine where locks may reach this machine
        // alone (a network share): refused the same way.
        const bool remote = c.who.find(" on " + host) == std::string::npos;
        if (remote)
        {
            SCOPED_TRACE("on a network share");
            environment = testsupport::CFaults("statfs=nfs").Environment();
            CChildProcess refused;
            EXPECT_EQ(RunToEnd(refused, "start\n"), 1) << refused.Output();
            environment.clear();
            const std::string output = refused.Output() + refused.Errors();
            EXPECT_TRUE(Contains(output, "message 2 0 \"The result's lock file names a run of " + c.who +
                                             ", on a file system whose locks may not reach the machine it runs on: " +
                                             lock.string() +
                                             ". Whether it still goes cannot be told: once it has ended, remove the "
                                             "lock file by hand" +
                                             named + "; or " + Metier_Velmar::kSaveAs + "\"\n"))
                << output;
            EXPECT_FALSE(Contains(output, "Starting simulation")) << output;
            EXPECT_EQ(Files(folder), left) << output;
        }
        {
            SCOPED_TRACE("where the lock is free");
            // This machine's locks reach its own process spaces on any file system.
            if (!remote)
                environment = testsupport::CFaults("statfs=nfs").Environment();
            CChildProcess completed;
            EXPECT_EQ(RunToEnd(completed, "start\n"), 0) << completed.Output();
            environment.clear();
            const std::string output = completed.Output() + completed.Errors();
            EXPECT_FALSE(Contains(output, "not its own")) << output;
            EXPECT_TRUE(SameResult(testsupport::ReadFileBytes(mission.output), complete));
            EXPECT_EQ(Names(Files(folder)), Names(before)) << output;
            EXPECT_TRUE(fs::is_empty(temp)) << output;
        }
        ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    }
}

}  // namespace
