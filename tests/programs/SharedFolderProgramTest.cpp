// Two users of one group in a sticky shared folder: what one user's run left is that user's to
// settle, and another user's lock file is never a reason to move or remove anything.
#include "SharedFolderFixture.h"

namespace
{

using namespace programtests;
using Metier_Velmar::ERecoverResult;

constexpr const char* kAnotherUsers = "The result's lock file is another user's, left by a run that did not end: ";

// The number of the first call on the folder, in a trace of them, whose line holds all `parts`.
std::uint64_t CallNumber(const std::vector<std::string>& trace, const std::vector<std::string>& parts)
{
    for (const std::string& line : trace) {
        bool all = true;
        for (const std::string& part : parts)
            all = all && Contains(line, part);
        if (all)
            return std::stoull(line.substr(0, line.find(' ')));
    }
    return 0;
}

// A is killed at a step of setting aside its previous result. B's runs are refused before their
// first pass, naming A's lock file, its owner and which file is the previous complete result, and
// leave every file as it was; A's opening of the project settles what A's run left; then B runs.
TEST_F(SharedFolderProgram, AnotherUsersDeadRunIsThatUsersToSettle)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    ASSERT_NO_FATAL_FAILURE(Share());
    const fs::path folder = mission.output.parent_path();
    const std::string previousName = mission.output.string() + ".previous";
    enum class EBy { names, exchange, copy };
    const struct {
        const char* name;
        EBy way;
        std::string rules;     // where A is killed
        std::string complete;  // the file that holds the complete result meanwhile ("" the result)
    } cases[] = {
        {"after the exchange of names", EBy::exchange, "link=EPERM;exchange:mission.velout=kill", "scratch"},
        {"after the previous result's second name", EBy::names, "link:mission.velout.previous=kill", ""},
        {"after the copy's fsync", EBy::copy, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("mission.velout", 0) == 0)
                fs::remove(entry.path());
        // The result is A's, or for a copy B's, which A may write but not replace.
        const uid_t resultOwner = c.way == EBy::copy ? kUserB : kUserA;
        ASSERT_EQ(RunAs(resultOwner), 0) << lastOutput;
        ASSERT_EQ(ModeOf(mission.output), 0664u);
        const auto before = Listing();

        std::string rules = c.rules;
        if (c.way == EBy::copy) {
            // Which call on the folder syncs the copy: from a run that goes to its end.
            testsupport::CFaults counted("folder:" + folder.string() + "=count");
            counted.RecordFolderCalls(control.string()); // where A may write
            environment = counted.Environment();
            ASSERT_EQ(RunAs(kUserA), 0) << lastOutput;
            const std::uint64_t n = CallNumber(counted.FolderCallTrace(), {"fsync", ".velout.new."});
            ASSERT_GT(n, 0u);
            rules = "folder:" + folder.string() + "=kill@" + std::to_string(n);
        }
        const auto settled = c.way == EBy::copy ? Listing() : before;
        const std::string settledBytes = testsupport::ReadFileBytes(mission.output);
        environment = testsupport::CFaults(rules).Environment();
        EXPECT_EQ(RunAs(kUserA), -1000 - SIGKILL) << lastOutput;
        environment.clear();
        const auto left = Listing();
        ASSERT_EQ(left.count("mission.velout.lock"), 1u);

        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(RunAs(kUserB), 1) << lastOutput;
            EXPECT_TRUE(Contains(lastOutput, kAnotherUsers + mission.output.string() + ".lock (owner 50001)"))
                << lastOutput;
            if (c.complete == "scratch") {
                EXPECT_TRUE(Contains(lastOutput, "the previous complete result is " + folder.string() +
                                                     "/mission.velout.new."))
                    << lastOutput;
            }
            EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
            EXPECT_EQ(Listing(), left);
        }
        std::string note;
        EXPECT_EQ(OpenAs(kUserB, note), ERecoverResult::unsettled);
        EXPECT_TRUE(Contains(note, kAnotherUsers)) << note;
        EXPECT_EQ(Listing(), left);
        // A lock file B may not even read (A's file-creation mask 077) still names its owner.
        const fs::path lock = mission.output.string() + ".lock";
        ASSERT_EQ(::chmod(lock.c_str(), 0600), 0);
        EXPECT_EQ(RunAs(kUserB), 1) << lastOutput;
        EXPECT_TRUE(Contains(lastOutput, "The result's lock file cannot be opened: " + lock.string() +
                                             ": Permission denied (owner 50001). It goes with that user's next run "
                                             "or opening of the project, or remove it by hand"))
            << lastOutput;
        ASSERT_EQ(::chmod(lock.c_str(), 0644), 0);
        EXPECT_EQ(Listing(), left);

        // A's opening settles it: A's complete result, nothing else beside it.
        OpenAs(kUserA, note);
        EXPECT_EQ(Listing(), settled) << note;
        EXPECT_EQ(testsupport::ReadFileBytes(mission.output), settledBytes);
        EXPECT_FALSE(fs::exists(previousName));
        EXPECT_EQ(RunAs(kUserB), 0) << lastOutput;
    }
}

// A lock file planted by another user, naming this user's notes or copying the mark of this
// user's own backup under the previous result's name: neither this user's runs nor root's, nor
// their openings of the project, remove, move or truncate anything.
TEST_F(SharedFolderProgram, APlantedLockFileMovesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    ASSERT_NO_FATAL_FAILURE(Share());
    const fs::path folder = mission.output.parent_path();
    const fs::path notes = folder / "notes-of-B.txt";
    const fs::path backup = mission.output.string() + ".previous";
    const fs::path lock = mission.output.string() + ".lock";
    ASSERT_EQ(RunAs(kUserB), 0) << lastOutput;
    // B's older result, kept by hand under the previous result's name.
    ASSERT_TRUE(testsupport::WriteFileBytes(backup, previous.substr(0, previous.size() / 2)));
    ASSERT_TRUE(testsupport::WriteFileBytes(notes, "B's notes"));
    for (const fs::path& file : {backup, notes})
        ASSERT_EQ(::chown(file.c_str(), kUserB, kGroup), 0);
    Metier_Velmar::SResultJournal namingNotes;
    namingNotes.scratch = notes.filename().string();
    Metier_Velmar::SResultJournal copyingTheBackup;
    copyingTheBackup.state = Metier_Velmar::SResultJournal::EState::aside;
    ASSERT_TRUE(platform::QueryPathStatus(backup.string(), copyingTheBackup.previous));
    ASSERT_TRUE(platform::QueryPathStatus(mission.output.string(), copyingTheBackup.writing));

    for (const auto* journal : {&namingNotes, &copyingTheBackup}) {
        SCOPED_TRACE(journal == &namingNotes ? "naming B's notes" : "copying the mark of B's backup");
        ASSERT_TRUE(testsupport::WriteFileBytes(lock, Metier_Velmar::FormatResultJournal(*journal)));
        ASSERT_EQ(::chown(lock.c_str(), kUserA, kGroup), 0);
        ASSERT_EQ(::chmod(lock.c_str(), 0666), 0);
        const auto before = Listing();
        for (const uid_t user : {kUserB, kRoot}) {
            SCOPED_TRACE(user == kRoot ? "root" : "B");
            // B's run fails at its end, as one that would put a previous result back.
            environment = testsupport::CFaults("fsync:mission.velout=EIO").Environment();
            EXPECT_EQ(RunAs(user), 1) << lastOutput;
            environment.clear();
            EXPECT_TRUE(Contains(lastOutput, kAnotherUsers + lock.string() + " (owner 50001)")) << lastOutput;
            EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
            EXPECT_EQ(Listing(), before);
            std::string note;
            EXPECT_EQ(OpenAs(user, note), ERecoverResult::unsettled);
            EXPECT_EQ(Listing(), before);
        }
    }
}

// Another user's forward and backward files, in a folder where the system refuses to open them
// for writing (fs.protected_regular, emulated): the run is refused before its first pass, naming
// them and their owner, instead of failing as it opens them.
TEST_F(SharedFolderProgram, AnotherUsersIntermediateFilesAreFoundBeforeTheFirstPass)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    ASSERT_NO_FATAL_FAILURE(Share());
    const fs::path folder = mission.output.parent_path();
    for (const char* name : {"mission_FW.velout", "mission_BW.velout"}) {
        ASSERT_TRUE(testsupport::WriteFileBytes(folder / name, "A's"));
        ASSERT_EQ(::chown((folder / name).c_str(), kUserA, kGroup), 0);
    }
    const auto before = Listing();
    environment = testsupport::CFaults("protected=EACCES").Environment();
    EXPECT_EQ(RunAs(kUserB), 1) << lastOutput;
    EXPECT_TRUE(Contains(lastOutput, "The intermediate file " + (folder / "mission_FW.velout").string() +
                                         " is another user's (owner 50001) and cannot be replaced: Operation not "
                                         "permitted. That user's next run replaces it, or remove it by hand"))
        << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
    EXPECT_EQ(Listing(), before);
    // A's own run replaces them, and B's runs then go on.
    ASSERT_EQ(RunAs(kUserA), 0) << lastOutput;
    EXPECT_EQ(RunAs(kUserB), 0) << lastOutput;
}

// A writable result in a folder this user may not write cannot be kept aside: refused before
// the first pass.
TEST_F(SharedFolderProgram, AWritableResultInAFolderThatIsNotIsRefusedFirst)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    ASSERT_NO_FATAL_FAILURE(Share());
    const fs::path folder = mission.output.parent_path();
    ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    ASSERT_EQ(::chmod(mission.output.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    before = Files(folder);
    ASSERT_EQ(RunAs(kUserA), 1) << lastOutput;
    EXPECT_TRUE(Contains(lastOutput, "The result's folder cannot be written: " + folder.string() +
                                         ": Permission denied"))
        << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
    EXPECT_EQ(Files(folder), before);
}

}  // namespace
