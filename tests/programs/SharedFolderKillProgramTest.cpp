// A run killed right after any call on the result's folder, in a folder two users share: until
// its result took the result's name the path holds the previous result byte for byte, then the
// new one; the other user's runs are refused while the dead run's lock file is there; its own
// user's opening of the project leaves nothing beside the result, and that user's next run
// completes.
#include "SharedFolderFixture.h"

#include <csignal>

namespace
{

using namespace programtests;
using Metier_Velmar::ESettleDeadRun;
using EShared = SharedFolderProgram::EShared;

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The number of the first call in a trace of calls on the folder that `call` (a function name's
// start) makes on `path` (the second path of a rename); 0 when there is none.
std::uint64_t CallOn(const std::vector<std::string>& trace, const std::string& call, const std::string& path)
{
    for (const std::string& line : trace)
        if (Contains(line, " " + call) && EndsWith(line, " " + path))
            return std::stoull(line.substr(0, line.find(' ')));
    return 0;
}

struct KillInASharedFolder : SharedFolderProgram, testing::WithParamInterface<EShared>
{
};

// A two-pass run of A's over A's previous result, killed after each call on the folder, one call
// after the other (the calls of a run that completes, counted first). B's run follows: refused
// naming A (for the lock file A's dead run left where B could replace the result, for the result
// itself in the sticky folder), changing nothing; then A's opening, then A's run, which completes.
TEST_P(KillInASharedFolder, ThePathHoldsThePreviousResultUntilTheNewOneIsWhole)
{
    const bool sticky = GetParam() == EShared::sticky;
    ASSERT_NO_FATAL_FAILURE(Write(true));
    ASSERT_NO_FATAL_FAILURE(Share(GetParam()));
    const fs::path folder = mission.output.parent_path();
    const fs::path lock = mission.output.string() + ".lock";
    const std::string calls = "folder:" + folder.string();
    // A's previous result: not what a run of the mission writes.
    const std::string older = "A's older result, " + previous.substr(0, previous.size() / 2);
    const auto putThePrevious = [&] {
        ClearResults();
        Give(mission.output, older, kUserA);
    };
    ASSERT_NO_FATAL_FAILURE(putThePrevious());
    const auto names = Names(Listing());

    testsupport::CFaults counted(calls + "=count");
    counted.RecordFolderCalls(control.string()); // where A may write
    environment = counted.Environment();
    ASSERT_EQ(RunAs(kUserA), 0) << lastOutput;
    environment.clear();
    const std::vector<std::string> trace = counted.FolderCallTrace();
    const std::string complete = testsupport::ReadFileBytes(mission.output);
    ASSERT_TRUE(IsTheSameResult(complete, previous));
    const std::uint64_t putInPlace = CallOn(trace, "rename", mission.output.string());
    const std::uint64_t unlocked = CallOn(trace, "unlink", lock.string());
    ASSERT_GT(putInPlace, 0u);
    ASSERT_GT(unlocked, putInPlace);

    for (std::size_t n = 1; n <= trace.size(); ++n) {
        SCOPED_TRACE("killed after " + trace[n - 1]);
        ASSERT_NO_FATAL_FAILURE(putThePrevious());
        environment = testsupport::CFaults(calls + "=kill@" + std::to_string(n)).Environment();
        ASSERT_EQ(RunAs(kUserA), -1000 - SIGKILL) << lastOutput;
        environment.clear();
        const auto expectTheResult = [&](const char* when) {
            const std::string bytes = testsupport::ReadFileBytes(mission.output);
            if (n < putInPlace)
                EXPECT_TRUE(bytes == older) << when << ": " << bytes.size() << " bytes";
            else
                EXPECT_TRUE(IsTheSameResult(bytes, complete)) << when << ": " << bytes.size() << " bytes";
        };
        expectTheResult("after the kill");
        const bool lockLeft = fs::exists(fs::symlink_status(lock));
        EXPECT_EQ(lockLeft, n < unlocked);
        const auto left = Listing();

        const int b = RunAs(kUserB);
        if (sticky) {
            EXPECT_EQ(b, 1) << lastOutput;
            EXPECT_TRUE(Contains(lastOutput, "The result file is another user's and cannot be replaced here: " +
                                                 mission.output.string() + " (owner 50001)"))
                << lastOutput;
        } else if (lockLeft) {
            EXPECT_EQ(b, 1) << lastOutput;
            // Its record written, or not yet (its permissions not given).
            EXPECT_TRUE(Contains(lastOutput, "The result's lock file is another user's, left by a run that did not "
                                             "end: " + lock.string() + " (user 50001)") ||
                        Contains(lastOutput, "The result's lock file cannot be opened: " + lock.string() +
                                                 ": Permission denied (owner 50001)"))
                << lastOutput;
        } else {
            EXPECT_EQ(b, 0) << lastOutput;
        }
        if (b != 0) {
            EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
            EXPECT_EQ(Listing(), left);
            expectTheResult("after B's run");
        }

        std::string note;
        EXPECT_EQ(OpenAs(kUserA, note), lockLeft ? ESettleDeadRun::settled : ESettleDeadRun::nothing) << note;
        EXPECT_EQ(note, "");
        EXPECT_EQ(Names(Listing()), names);
        if (b != 0)
            expectTheResult("after A's opening");
        EXPECT_EQ(RunAs(kUserA), 0) << lastOutput;
        EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), complete));
        EXPECT_EQ(Names(Listing()), names);
    }
}

INSTANTIATE_TEST_SUITE_P(Folder, KillInASharedFolder, testing::Values(EShared::sticky, EShared::setgid),
                         [](const testing::TestParamInfo<EShared>& info) {
                             return std::string(info.param == EShared::sticky ? "Sticky" : "Setgid");
                         });

}  // namespace
