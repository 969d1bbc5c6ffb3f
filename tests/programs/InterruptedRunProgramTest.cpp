// What a run that did not end leaves is settled by the next run or opening, step by step: killed
// right after any call on the result's folder, the previous complete result or the new one is
// kept; a step that cannot be done stays until it is; a result put at the path by hand is never
// replaced by an older one.
#include "PreviousResultFixture.h"

#include "model/run/ResultJournal.h"
#include "model/run/RunResult.h"

namespace
{

using namespace programtests;
using Metier_Velmar::ERecoverResult;

// The number of the first call on the folder, in a trace of them, that `match` picks.
std::uint64_t CallNumber(const std::vector<std::string>& trace, const std::function<bool(const std::string&)>& match)
{
    for (const std::string& line : trace)
        if (match(line))
            return std::stoull(line.substr(0, line.find(' ')));
    return 0;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// How the previous result is set aside: by a second name, by an exchange of names, by two renames.
struct SWay
{
    const char* name;
    const char* rules;
};

void PrintTo(const SWay& way, std::ostream* out)
{
    *out << way.name;
}

struct KillAtEveryCall : PreviousResultProgram, testing::WithParamInterface<SWay>
{
    // A run with these rules, to its end or its kill; its exit code.
    int Run(const std::string& rules, std::string& output)
    {
        CChildProcess child;
        environment = testsupport::CFaults(rules).Environment();
        const int exit = RunToEnd(child, "start\n");
        environment.clear();
        output = child.Output() + child.Errors();
        return exit;
    }
};

// Killed right after each call on the result's folder, in a run that completes and in one that
// fails at its very end: the lock file, when left, holds a journal; the next opening of the
// project leaves the previous complete result or the new one, and the next run completes; either
// way nothing is left beside the result.
TEST_P(KillAtEveryCall, TheNextRunOrOpeningKeepsTheLastCompleteResult)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    const fs::path folder = mission.output.parent_path();
    ASSERT_TRUE(testsupport::WriteFileBytes(folder / "mission.velout.new", "the user's own"));
    before = Files(folder);
    const std::string way = GetParam().rules;
    const std::string calls = "folder:" + folder.string();
    for (const bool completes : {true, false}) {
        SCOPED_TRACE(completes ? "a run that completes" : "a run that fails at its end");
        // The result's second sync is the one that ends the run.
        const std::string rules = way + (completes ? "" : ";fsync:mission.velout=EIO@2");
        testsupport::CFaults counted(rules + ";" + calls + "=count");
        counted.RecordFolderCalls(dir.path().string());
        CChildProcess reference;
        environment = counted.Environment();
        ASSERT_EQ(RunToEnd(reference, "start\n"), completes ? 0 : 1) << reference.Output();
        environment.clear();
        const std::string complete = testsupport::ReadFileBytes(mission.output);
        const std::vector<std::string> trace = counted.FolderCallTrace();
        ASSERT_GT(trace.size(), 5u);
        ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));

        for (std::size_t n = 1; n <= trace.size(); ++n) {
            SCOPED_TRACE("killed after " + trace[n - 1]);
            for (const bool opening : {true, false}) {
                SCOPED_TRACE(opening ? "then the project opens" : "then a run completes");
                std::string output;
                // First: the kill acts where the failure would.
                ASSERT_EQ(Run(calls + "=kill@" + std::to_string(n) + ";" + rules, output), -1000 - SIGKILL) << output;
                if (fs::exists(mission.output.string() + ".lock")) {
                    Metier_Velmar::SResultJournal journal;
                    EXPECT_EQ(Metier_Velmar::ParseResultJournal(
                                  testsupport::ReadFileBytes(mission.output.string() + ".lock"), journal),
                              Metier_Velmar::EJournalText::ours);
                }
                if (opening) {
                    std::string note;
                    const ERecoverResult recovered = Metier_Velmar::RecoverResult(mission.output.string(), note);
                    EXPECT_NE(recovered, ERecoverResult::unsettled) << note;
                    EXPECT_NE(recovered, ERecoverResult::failed) << note;
                    const std::string kept = testsupport::ReadFileBytes(mission.output);
                    EXPECT_TRUE(kept == previous || (completes && kept.size() == complete.size()))
                        << kept.size() << " bytes";
                } else {
                    EXPECT_EQ(Run("", output), 0) << output;
                    EXPECT_EQ(testsupport::ReadFileBytes(mission.output).size(), previous.size());
                }
                EXPECT_EQ(Names(Files(folder)), Names(before));
                EXPECT_EQ(Files(folder).at("mission.velout.new"), Digest("the user's own"));
                ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SetAside, KillAtEveryCall,
                         testing::Values(SWay{"bySecondName", ""}, SWay{"byExchange", "link=EPERM"},
                                         SWay{"byTwoRenames", "link=EPERM;exchange=EINVAL"}),
                         [](const testing::TestParamInfo<SWay>& info) { return std::string(info.param.name); });

// A run killed right after the exchange of names leaves the previous result under the scratch
// name. A next run that cannot give it back its name is refused, naming the file and why, and
// the journal keeps it; the opening then finishes the step and puts the previous result back.
TEST_F(PreviousResultProgram, AStepThatCannotBeDoneStaysUntilItIs)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    const fs::path folder = mission.output.parent_path();
    environment = testsupport::CFaults("link=EPERM;exchange:mission.velout=kill").Environment();
    CChildProcess killed;
    EXPECT_EQ(RunToEnd(killed, "start\n"), -1000 - SIGKILL) << killed.Output();

    environment = testsupport::CFaults("exchange:mission.velout.previous=EIO").Environment();
    for (int run = 0; run < 2; ++run) {
        CChildProcess refused;
        EXPECT_EQ(RunToEnd(refused, "start\n"), 1) << refused.Output();
        EXPECT_TRUE(Contains(refused.Output(), "A file left by an interrupted run cannot be renamed to " +
                                                   mission.output.string() + ".previous: " + folder.string() +
                                                   "/mission.velout.new."))
            << refused.Output();
        EXPECT_TRUE(Contains(refused.Output(), " (owner root): Input/output error")) << refused.Output();
        EXPECT_FALSE(Contains(refused.Output(), "Starting simulation")) << refused.Output();
    }
    // The previous complete result waits under the scratch name, named by the journal.
    std::string scratch;
    for (const auto& [name, digest] : Files(folder))
        if (name.rfind("mission.velout.new.", 0) == 0)
            scratch = name;
    ASSERT_FALSE(scratch.empty());
    EXPECT_EQ(testsupport::ReadFileBytes(folder / scratch), previous);
    Metier_Velmar::SResultJournal journal;
    ASSERT_EQ(Metier_Velmar::ParseResultJournal(testsupport::ReadFileBytes(mission.output.string() + ".lock"), journal),
              Metier_Velmar::EJournalText::ours);
    EXPECT_EQ(journal.scratch, scratch);

    environment.clear();
    std::string note;
    EXPECT_EQ(Metier_Velmar::RecoverResult(mission.output.string(), note), ERecoverResult::putBack);
    ExpectThePreviousResultAlone(note);
}

// After a run was killed in its pass, the user puts a newer complete result at the path by hand,
// moved there or copied over the run's file: the opening and the next run keep it, say that both
// are there, and never put the older previous result over it.
TEST_F(PreviousResultProgram, AResultPutAtThePathByHandIsNeverReplacedByAnOlderOne)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    const fs::path folder = mission.output.parent_path();
    // A newer complete result of a shorter span.
    const fs::path shorter = ParametersWith(mission, dir / "shorter.dat", [](auto& p) {
        p.m_outputDataFile->m_path += ".short";
        p.m_simulationEnd = Outils_Temps::CDateTimeSpan(p.m_simulationEnd.GetTicks() - 60LL * 10000000);
    });
    CChildProcess other;
    ASSERT_EQ(RunToEnd(other, "start\n", shorter), 0) << other.Output();
    const std::string newer = testsupport::ReadFileBytes(mission.output.string() + ".short");
    fs::remove(mission.output.string() + ".short");
    ASSERT_NE(newer.size(), previous.size());
    const std::string both = "The result file " + mission.output.string() +
                             " is not the one an interrupted run was writing: it is kept, and the previous result that "
                             "run set aside waits beside it as " +
                             mission.output.string() + ".previous. Remove or rename one of them";
    // Killed once the journal holds the digest of the result's first bytes, as a run in its pass.
    testsupport::CFaults counted("folder:" + folder.string() + "=count");
    counted.RecordFolderCalls(dir.path().string());
    environment = counted.Environment();
    CChildProcess reference;
    ASSERT_EQ(RunToEnd(reference, "start\n"), 0) << reference.Output();
    ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    const std::uint64_t headerSynced = CallNumber(counted.FolderCallTrace(), [](const std::string& line) {
        return Contains(line, " fsync ") && EndsWith(line, "/mission.velout");
    });
    ASSERT_GT(headerSynced, 0u);

    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "moved there" : "copied over the run's file");
        environment = testsupport::CFaults("folder:" + folder.string() + "=kill@" + std::to_string(headerSynced + 1))
                          .Environment();
        CChildProcess killed;
        ASSERT_EQ(RunToEnd(killed, "start\n"), -1000 - SIGKILL) << killed.Output();
        environment.clear();
        if (moved) {
            ASSERT_TRUE(testsupport::WriteFileBytes(dir / "copy.velout", newer));
            fs::rename(dir / "copy.velout", mission.output);
        } else {
            ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, newer));
        }
        const auto left = Files(folder);
        std::string note;
        EXPECT_EQ(Metier_Velmar::RecoverResult(mission.output.string(), note), ERecoverResult::unsettled);
        EXPECT_EQ(note, both);
        CChildProcess refused;
        EXPECT_EQ(RunToEnd(refused, "start\n"), 1) << refused.Output();
        EXPECT_TRUE(Contains(refused.Output(), both)) << refused.Output();
        EXPECT_EQ(Files(folder), left);
        EXPECT_EQ(testsupport::ReadFileBytes(mission.output), newer);
        EXPECT_EQ(testsupport::ReadFileBytes(mission.output.string() + ".previous"), previous);

        // The user keeps the newer one: runs go on over it.
        fs::remove(mission.output.string() + ".previous");
        CChildProcess next;
        EXPECT_EQ(RunToEnd(next, "start\n"), 0) << next.Output();
        EXPECT_EQ(Names(Files(folder)), Names(before));
        ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    }
}

}  // namespace
