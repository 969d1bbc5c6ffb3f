// What a run that did not end leaves is settled by the next run or opening, step by step: killed
// right after any call on the result's folder, in a folder of its own or over another user's
// result in a shared folder, the previous complete result or the new one is kept; a step that
// cannot be done stays until it is; a result put at the path by hand, or moved there while a run
// keeps an interrupted run's previous result, is never replaced by an older one.
#include "SharedFolderFixture.h"

#include "model/run/ResultJournal.h"
#include "model/run/RunResult.h"
#include "testsupport/process/DeadRun.h"

#include <algorithm>
#include <iostream>

namespace
{

using namespace programtests;
using Metier_Velmar::ERecoverResult;

constexpr const char* kAnotherUsers = "The result's lock file is another user's, left by a run that did not end: ";
constexpr const char* kKept = "A previous result left by an interrupted run is kept until this run completes";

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

// Fault rules joined into one list.
std::string Rules(std::initializer_list<std::string> rules)
{
    std::string joined;
    for (const std::string& rule : rules)
        if (!rule.empty())
            joined += (joined.empty() ? "" : ";") + rule;
    return joined;
}

// A call of a trace line that syncs the file at `path`.
bool Syncs(const std::string& line, const std::string& path)
{
    return (Contains(line, " fsync ") || Contains(line, " fdatasync ")) && EndsWith(line, " " + path);
}

// How many times a run's trace syncs the file at `path`: the last one ends a run that completes.
std::uint64_t SyncsOf(const std::vector<std::string>& trace, const std::string& path)
{
    std::uint64_t syncs = 0;
    for (const std::string& line : trace)
        syncs += Syncs(line, path) ? 1 : 0;
    return syncs;
}

// The bytes of a complete result of a span a minute shorter, with another name in its header: a
// result that is not the mission's.
std::string AShorterResult(PreviousResultProgram& test)
{
    const auto& mission = test.mission;
    const fs::path shorter = ParametersWith(mission, test.dir / "shorter.dat", [](auto& p) {
        p.m_outputDataFile->m_path += ".short";
        p.m_simulationEnd = Outils_Temps::CDateTimeSpan(p.m_simulationEnd.GetTicks() - 60LL * 10000000);
    });
    CChildProcess other;
    EXPECT_EQ(test.RunToEnd(other, "start\n", shorter), 0) << other.Output();
    const std::string bytes = testsupport::ReadFileBytes(mission.output.string() + ".short");
    fs::remove(mission.output.string() + ".short");
    EXPECT_GT(bytes.size(), 1000u);
    return bytes;
}

// A two-pass run of `parameters` killed as it ends its merge, once its result is on disk: its
// previous result waits aside.
void LeaveARunKilledAtItsEnd(PreviousResultProgram& test, const fs::path& parameters)
{
    test.environment = testsupport::CFaults("fsync:mission.velout=kill").Environment();
    CChildProcess killed;
    ASSERT_EQ(test.RunToEnd(killed, "start\n", parameters), -1000 - SIGKILL) << killed.Output();
    test.environment.clear();
    ASSERT_EQ(Digest(testsupport::ReadFileBytes(test.mission.output.string() + ".previous")), Digest(test.previous));
}

// Leaves a run killed at its end, and finds `call`, the number of the call on the result's folder
// that makes the forward file in the next run, which keeps that run's previous result: from such
// a run, counted to its end; the killed run is then left again over the previous result.
void FindWhereAKeptRunMakesItsForwardFile(PreviousResultProgram& test, const fs::path& parameters,
                                          std::uint64_t& call)
{
    const fs::path folder = test.mission.output.parent_path();
    ASSERT_NO_FATAL_FAILURE(LeaveARunKilledAtItsEnd(test, parameters));
    testsupport::CFaults counted("folder:" + folder.string() + "=count");
    counted.RecordFolderCalls(test.dir.path().string());
    test.environment = counted.Environment();
    CChildProcess reference;
    ASSERT_EQ(test.RunToEnd(reference, "start\n", parameters), 0) << reference.Output();
    test.environment.clear();
    ASSERT_TRUE(Contains(reference.Output(), kKept)) << reference.Output();
    call = CallNumber(counted.FolderCallTrace(), [](const std::string& line) {
        return Contains(line, " open") && EndsWith(line, "/mission_FW.velout");
    });
    ASSERT_GT(call, 0u);
    ASSERT_TRUE(testsupport::WriteFileBytes(test.mission.output, test.previous));
    ASSERT_NO_FATAL_FAILURE(LeaveARunKilledAtItsEnd(test, parameters));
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
        // The result's sync is the one that ends the run.
        const std::string rules = way + (completes ? "" : ";fsync:mission.velout=EIO@1");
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

// In a shared folder, the result another user's (B's) and group-writable: the run (A's) sets its
// previous result aside as a copy and rewrites the result in place, either over B's complete
// result or, keeping the previous result a run of A's killed in its merge left, over that run's
// file.
struct SSharedPath
{
    const char* name;
    bool kept;
};

void PrintTo(const SSharedPath& path, std::ostream* out)
{
    *out << path.name;
}

struct KillAtEveryCallInASharedFolder : SharedFolderProgram, testing::WithParamInterface<SSharedPath>
{
    // B's result holding `bytes`, alone: what runs left beside it goes.
    void PutBsResult(const std::string& bytes)
    {
        for (const auto& entry : fs::directory_iterator(mission.output.parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("mission.velout", 0) == 0 || name == "mission_FW.velout" || name == "mission_BW.velout")
                fs::remove(entry.path());
        }
        ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, bytes));
        ASSERT_EQ(::chown(mission.output.c_str(), kUserB, kGroup), 0);
        ASSERT_EQ(::chmod(mission.output.c_str(), 0664), 0);
    }
    // A's run with these fault rules; its exit code (the output in lastOutput).
    int RunAWith(const std::string& rules)
    {
        if (!rules.empty())
            environment = testsupport::CFaults(rules).Environment();
        const int exit = RunAs(kUserA);
        environment.clear();
        return exit;
    }
    // A run of A's killed as it ends its merge (at the result's sync): its previous result
    // aside, its journal left.
    void LeaveAKilledRunOfA()
    {
        ASSERT_EQ(RunAWith("fsync:mission.velout=kill"), -1000 - SIGKILL) << lastOutput;
        ASSERT_TRUE(fs::exists(mission.output.string() + ".lock"));
        ASSERT_EQ(Digest(testsupport::ReadFileBytes(mission.output.string() + ".previous")), Digest(previous));
    }
};

// Killed right after each call on the result's folder, in a run that completes and in one that
// fails at its end. B's runs are refused while A's journal is left, naming A, and go otherwise;
// A's opening of the project leaves the previous complete result or, from a run that completed,
// a complete new one; A's next run completes; nothing is left beside the result.
TEST_P(KillAtEveryCallInASharedFolder, TheOwnersNextOpeningOrRunKeepsTheLastCompleteResult)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    // The previous result has another size than a complete result of the mission.
    const std::size_t completeSize = previous.size();
    previous = AShorterResult(*this);
    ASSERT_NE(previous.size(), completeSize);
    ASSERT_NO_FATAL_FAILURE(Share());
    const fs::path folder = mission.output.parent_path();
    const fs::path lock = mission.output.string() + ".lock";
    ASSERT_NO_FATAL_FAILURE(PutBsResult(previous));
    before = Files(folder);
    const bool kept = GetParam().kept;
    const std::string calls = "folder:" + folder.string();
    std::uint64_t endingSync = 0;
    for (const bool completes : {true, false}) {
        SCOPED_TRACE(completes ? "a run that completes" : "a run that fails at its end");
        const std::string failure = completes ? "" : "fsync:mission.velout=EIO@" + std::to_string(endingSync);
        ASSERT_NO_FATAL_FAILURE(PutBsResult(previous));
        if (kept) {
            ASSERT_NO_FATAL_FAILURE(LeaveAKilledRunOfA());
        }
        testsupport::CFaults counted(Rules({failure, calls + "=count"}));
        counted.RecordFolderCalls(control.string()); // where A may write
        environment = counted.Environment();
        ASSERT_EQ(RunAs(kUserA), completes ? 0 : 1) << lastOutput;
        environment.clear();
        EXPECT_EQ(Contains(lastOutput, kKept), kept) << lastOutput;
        const std::vector<std::string> trace = counted.FolderCallTrace();
        ASSERT_GT(trace.size(), 5u);
        if (completes) {
            ASSERT_EQ(fs::file_size(mission.output), completeSize);
            endingSync = SyncsOf(trace, mission.output.string());
            ASSERT_GT(endingSync, 0u);
        }

        for (std::size_t n = 1; n <= trace.size(); ++n) {
            SCOPED_TRACE("killed after " + trace[n - 1]);
            ASSERT_NO_FATAL_FAILURE(PutBsResult(previous));
            if (kept) {
                ASSERT_NO_FATAL_FAILURE(LeaveAKilledRunOfA());
            }
            ASSERT_EQ(RunAWith(Rules({calls + "=kill@" + std::to_string(n), failure})), -1000 - SIGKILL)
                << lastOutput;
            const bool journalLeft = fs::exists(lock);
            if (journalLeft) {
                Metier_Velmar::SResultJournal journal;
                EXPECT_EQ(Metier_Velmar::ParseResultJournal(testsupport::ReadFileBytes(lock), journal),
                          Metier_Velmar::EJournalText::ours);
            }
            const auto left = Listing();
            const int b = RunAs(kUserB);
            if (journalLeft) {
                EXPECT_EQ(b, 1) << lastOutput;
                EXPECT_TRUE(Contains(lastOutput, kAnotherUsers + lock.string() +
                                                     " (owner 50001). It goes with that user's next run or opening "
                                                     "of the project; only 50001 or the folder's owner (root) can "
                                                     "remove it"))
                    << lastOutput;
                EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
                EXPECT_EQ(Listing(), left);
            } else {
                EXPECT_EQ(b, 0) << lastOutput;
            }
            std::string note;
            const ERecoverResult recovered = OpenAs(kUserA, note);
            EXPECT_NE(recovered, ERecoverResult::unsettled) << note;
            EXPECT_NE(recovered, ERecoverResult::failed) << note;
            const std::string result = testsupport::ReadFileBytes(mission.output);
            EXPECT_TRUE(result == previous || ((completes || b == 0) && result.size() == completeSize))
                << result.size() << " bytes";
            EXPECT_EQ(RunAs(kUserA), 0) << lastOutput;
            EXPECT_EQ(fs::file_size(mission.output), completeSize);
            EXPECT_EQ(Names(Files(folder)), Names(before));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Path, KillAtEveryCallInASharedFolder,
                         testing::Values(SSharedPath{"copy", false}, SSharedPath{"keptPrevious", true}),
                         [](const testing::TestParamInfo<SSharedPath>& info) { return std::string(info.param.name); });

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

// After a run was killed, the user puts a newer complete result at the path by hand: moved there,
// copied over the run's file (the same file, its bytes rewritten), or made anew where the user
// removed the run's file. Killed in its pass, before it wrote anything at the path, or as a run
// that kept an interrupted run's previous result: the opening and the next run keep the newer
// result, say that both are there, and never put the older previous result over it.
TEST_F(PreviousResultProgram, AResultPutAtThePathByHandIsNeverReplacedByAnOlderOne)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    const fs::path folder = mission.output.parent_path();
    // A newer complete result of a shorter span.
    const std::string newer = AShorterResult(*this);
    ASSERT_NE(newer.size(), previous.size());
    const fs::path twoPass = ParametersWith(mission, dir / "twopass.dat", [](auto& p) { p.m_processingMode = 1; });
    const std::string both = testsupport::BothKept(mission.output.string());
    testsupport::CFaults counted("folder:" + folder.string() + "=count");
    counted.RecordFolderCalls(dir.path().string());
    environment = counted.Environment();
    CChildProcess reference;
    ASSERT_EQ(RunToEnd(reference, "start\n"), 0) << reference.Output();
    environment.clear();
    ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    const std::vector<std::string> trace = counted.FolderCallTrace();
    // Killed once the result is written and synced, before the run says it is complete.
    const std::uint64_t headerSynced = CallNumber(trace, [](const std::string& line) {
        return Contains(line, " fsync ") && EndsWith(line, "/mission.velout");
    });
    ASSERT_GT(headerSynced, 0u);
    // Killed as soon as its new file is at the path (made, renamed there or cut to nothing),
    // before the journal tells the first bytes it writes there; or once its result is whole on
    // disk, before the run completes.
    const std::uint64_t resultMade = CallNumber(trace, [](const std::string& line) {
        return EndsWith(line, "/mission.velout") && !Contains(line, " fsync ") && !Contains(line, " fdatasync ") &&
               !Contains(line, " link ") && !Contains(line, " linkat ");
    });
    ASSERT_GT(resultMade, 0u);
    ASSERT_LT(resultMade, headerSynced);

    enum class EKilled { beforeItWroteAnything, atItsResultsSync, keptInItsFirstPass };
    enum class EPut { moved, copied, madeAnew };
    const struct {
        const char* name;
        EKilled killed;
        EPut put;
    } cases[] = {
        {"moved there", EKilled::atItsResultsSync, EPut::moved},
        {"copied over the run's file", EKilled::atItsResultsSync, EPut::copied},
        {"copied over a file the run had not written yet", EKilled::beforeItWroteAnything, EPut::copied},
        {"copied over a killed run's file once the run keeping its previous result was killed too",
         EKilled::keptInItsFirstPass, EPut::copied},
        {"made anew where the user removed the run's file", EKilled::atItsResultsSync, EPut::madeAnew},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto killAt = [&](std::uint64_t call) {
            return testsupport::CFaults("folder:" + folder.string() + "=kill@" + std::to_string(call)).Environment();
        };
        switch (c.killed) {
        case EKilled::beforeItWroteAnything:
        case EKilled::atItsResultsSync: {
            environment = killAt(c.killed == EKilled::atItsResultsSync ? headerSynced : resultMade);
            CChildProcess killed;
            ASSERT_EQ(RunToEnd(killed, "start\n"), -1000 - SIGKILL) << killed.Output();
            break;
        }
        case EKilled::keptInItsFirstPass: {
            // A two-pass run killed as it ends its merge, then one that keeps its previous
            // result, killed as it makes its forward file.
            std::uint64_t forward = 0;
            ASSERT_NO_FATAL_FAILURE(FindWhereAKeptRunMakesItsForwardFile(*this, twoPass, forward));
            environment = killAt(forward);
            CChildProcess second;
            ASSERT_EQ(RunToEnd(second, "start\n", twoPass), -1000 - SIGKILL) << second.Output();
            EXPECT_TRUE(Contains(second.Output(), kKept)) << second.Output();
            break;
        }
        }
        environment.clear();
        ASSERT_EQ(Digest(testsupport::ReadFileBytes(mission.output.string() + ".previous")), Digest(previous));
        switch (c.put) {
        case EPut::moved:
            ASSERT_TRUE(testsupport::WriteFileBytes(dir / "copy.velout", newer));
            fs::rename(dir / "copy.velout", mission.output);
            break;
        case EPut::copied:
            ASSERT_TRUE(testsupport::RewriteFileInPlace(mission.output, newer));
            break;
        case EPut::madeAnew: {
            struct stat removed {};
            struct stat made {};
            ASSERT_EQ(::stat(mission.output.c_str(), &removed), 0);
            fs::remove(mission.output);
            ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, newer));
            ASSERT_EQ(::stat(mission.output.c_str(), &made), 0);
            if (made.st_ino != removed.st_ino) {
                // Another file than the run's by its number too: nothing to tell it by here.
                std::cout << "Row left out, " << c.name << ": the file system gave the new file another inode number"
                          << std::endl;
                fs::remove(mission.output.string() + ".previous");
                std::string ignored;
                Metier_Velmar::RecoverResult(mission.output.string(), ignored);
                ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
                continue;
            }
            break;
        }
        }
        // A dead run's forward file may go whatever else stays, and its journal drops the steps
        // the opening could do.
        const auto resultFiles = [&] {
            auto files = Files(folder);
            files.erase("mission_FW.velout");
            files.erase("mission_BW.velout");
            if (files.count("mission.velout.lock") != 0)
                files["mission.velout.lock"] = "(journal)";
            return files;
        };
        const auto left = resultFiles();
        std::string note;
        EXPECT_EQ(Metier_Velmar::RecoverResult(mission.output.string(), note), ERecoverResult::unsettled);
        EXPECT_EQ(note, both);
        CChildProcess refused;
        EXPECT_EQ(RunToEnd(refused, "start\n"), 1) << refused.Output();
        EXPECT_TRUE(Contains(refused.Output(), both)) << refused.Output();
        EXPECT_EQ(resultFiles(), left);
        EXPECT_EQ(Digest(testsupport::ReadFileBytes(mission.output)), Digest(newer));
        EXPECT_EQ(Digest(testsupport::ReadFileBytes(mission.output.string() + ".previous")), Digest(previous));

        // The user keeps the newer one: runs go on over it.
        fs::remove(mission.output.string() + ".previous");
        CChildProcess next;
        EXPECT_EQ(RunToEnd(next, "start\n"), 0) << next.Output();
        EXPECT_EQ(Names(Files(folder)), Names(before));
        ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    }
}

// A newer complete result moved to the path while a run that keeps an interrupted run's previous
// result is in its first pass: at its merge that run finds the file at the path is not the one
// the interrupted run was writing; it fails saying so, and keeps both; the opening then says the
// same.
TEST_F(PreviousResultProgram, AResultMovedInDuringTheFirstPassOfARunKeepingAPreviousResultIsKept)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    const fs::path folder = mission.output.parent_path();
    const std::string newer = AShorterResult(*this);
    ASSERT_NE(newer.size(), previous.size());
    const std::string both = testsupport::BothKept(mission.output.string());
    // Held as it makes its forward file: the fault library's stop.
    std::uint64_t forward = 0;
    ASSERT_NO_FATAL_FAILURE(FindWhereAKeptRunMakesItsForwardFile(*this, mission.parameters, forward));
    environment = testsupport::CFaults("folder:" + folder.string() + "=stop@" + std::to_string(forward)).Environment();
    CChildProcess kept;
    kept.SetEnvironment(ChildEnvironment());
    environment.clear();
    ASSERT_TRUE(kept.Start({ProgramPath("Kalfus"), "/remote", mission.parameters.string()}));
    kept.Write("start\n");
    kept.CloseInput();
    ASSERT_TRUE(testsupport::WaitUntilStopped(kept.Pid())) << kept.Output() << kept.Errors();
    EXPECT_TRUE(kept.WaitForOutput(kKept)) << kept.Output();
    EXPECT_TRUE(fs::exists(folder / "mission_FW.velout"));
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "moved.velout", newer));
    fs::rename(dir / "moved.velout", mission.output);
    kept.Signal(SIGCONT);
    EXPECT_EQ(kept.Wait(std::chrono::minutes(1)), 1) << kept.Output();
    EXPECT_TRUE(Contains(kept.Output(), both)) << kept.Output();
    EXPECT_EQ(Digest(testsupport::ReadFileBytes(mission.output)), Digest(newer));
    EXPECT_EQ(Digest(testsupport::ReadFileBytes(mission.output.string() + ".previous")), Digest(previous));
    std::vector<std::string> names = Names(before);
    names.push_back("mission.velout.lock");
    names.push_back("mission.velout.previous");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Names(Files(folder)), names);

    const auto left = Files(folder);
    std::string note;
    EXPECT_EQ(Metier_Velmar::RecoverResult(mission.output.string(), note), ERecoverResult::unsettled);
    EXPECT_EQ(note, both);
    EXPECT_EQ(Files(folder), left);
}

}  // namespace
