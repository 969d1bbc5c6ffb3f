// The record a lock file holds, as written and as found after a crash, by an earlier version or
// in a file of the user's.
#include "model/run/RunRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Metier_Velmar;

using FileList = std::vector<std::pair<std::string, std::string>>; // role, name

// Reduces a record's files to (role, name) pairs in recorded order, so a parsed list compares with
// a written one, or with a case table's, in one EXPECT_EQ.
FileList FilesOf(const SRunRecord& record)
{
    FileList files;
    for (const auto& file : record.files)
        files.emplace_back(file.role, file.name);
    return files;
}

// Writes a record with every field set, reads it back and compares each part, then checks that
// later lines only ever extend the earlier text.
TEST(RunRecord, ARecordReadsBackWhatWasWritten)
{
    SRunRecord record;
    // Each owner field gets a distinct value, and machine and host hold spaces, so a swapped,
    // dropped or space-split field shows in the checks against read.owner below.
    record.owner = {"5f2c0e1a-boot", 4242, 987654321, "0a1b2c/box one", 4026531836, "box one", 4026531834};
    record.device = 2049;
    record.user = 50001;
    record.userName = "surveyor";
    // previous and commit are compared whole with ==, so every member they carry must survive the
    // round trip.
    record.previous = {true, true, 18700000, 1765860000123456789};
    // Names are bytes: spaces, line ends and bytes that are no text survive.
    record.files = {
        {"result", ".r velout.Ab12Cd"}, {"_FW", ".r_FW.velout\n.Xy34Zw"}, {"_BW", std::string(".\xff\x01.", 4)}};
    // Formatted before commit and aside are set, so the full text below must begin with exactly
    // these bytes.
    const std::string unfinished = FormatRunRecord(record);
    // The commit has the shape the begin test builds from stat: a flag, a size, an inode number
    // and the roles whose files it keeps.
    record.commit = {true, 18800000, 4242424242, {"_FW", "_BW"}};
    // The second aside name ends in a line end, which must come back intact after reading.
    record.aside = {{"result", "r velout.new-Ab12Cd"}, {"_BW", "r_BW.new-Cd34Ef\n"}};
    const std::string text = FormatRunRecord(record);
    // The commit, then the names its files are kept under, are the lines added last.
    EXPECT_EQ(text, unfinished + FormatCommit(record.commit) + FormatAside(record.aside[0]) +
                        FormatAside(record.aside[1]));
    // 13 is the length of the header with its line end: 6 for kalfus, a space, 3 for run, a space,
    // the 1 and the line end.
    EXPECT_EQ(text.substr(0, 13), "kalfus run 1\n");
    // A complete record ends in a line end; the WhatATextIs cases show that a last line without
    // one is dropped as cut short.
    EXPECT_EQ(text.back(), '\n');
    SRunRecord read;
    // ASSERT rather than EXPECT: if the text is not read as ours, none of the fields below mean
    // anything.
    ASSERT_EQ(ParseRunRecord(text, read), ERecordText::ours);
    EXPECT_EQ(read.owner.boot, record.owner.boot);
    EXPECT_EQ(read.owner.pid, record.owner.pid);
    EXPECT_EQ(read.owner.start, record.owner.start);
    EXPECT_EQ(read.owner.machine, record.owner.machine);
    EXPECT_EQ(read.owner.space, record.owner.space);
    EXPECT_EQ(read.owner.host, record.owner.host);
    EXPECT_EQ(read.owner.clock, record.owner.clock);
    EXPECT_EQ(read.device, record.device);
    EXPECT_EQ(read.user, record.user);
    EXPECT_EQ(read.userName, record.userName);
    EXPECT_EQ(read.previous, record.previous);
    // Covers the three names written above, so a space, a line end and bytes that are no text pass
    // both ways.
    EXPECT_EQ(FilesOf(read), FilesOf(record));
    EXPECT_EQ(read.commit, record.commit);
    ASSERT_EQ(read.aside.size(), 2u);
    EXPECT_EQ(read.aside[1].role, "_BW");
    EXPECT_EQ(read.aside[1].name, "r_BW.new-Cd34Ef\n");
    // The text begins with the current header, so it is not taken for an earlier version's
    // journal.
    EXPECT_FALSE(read.earlier);
    // Lines are only ever added: a record and a line of one more file is the longer record.
    ASSERT_EQ(ParseRunRecord(unfinished + FormatRecordedFile({"result", ".r.velout.Zz00Zz"}), read),
              ERecordText::ours);
    // Four, not seven: parsing into the same read leaves the text's three files plus the appended
    // one, so nothing is kept from the earlier parse.
    EXPECT_EQ(read.files.size(), 4u);
    EXPECT_EQ(read.files.back().name, ".r.velout.Zz00Zz");
}

// What a record says of the result the run began over, and of a user whose name its machine
// does not know.
TEST(RunRecord, TheRunsOwnLinesReadBack)
{
    // Three cases: the default, the first flag alone with zero values, and both flags with a
    // negative last value, so a sign must be written and read back.
    for (const SRunRecord::SPrevious& previous :
         {SRunRecord::SPrevious{}, SRunRecord::SPrevious{true, false, 0, 0}, SRunRecord::SPrevious{true, true, 0, -5}}) {
        SRunRecord record;
        // host is empty and user is 0 with no userName; the checks below show that empty fields
        // still parse and read back empty.
        record.owner = {"b00t", 12, 34, "m/h", 0, ""};
        record.user = 0;
        record.previous = previous;
        SRunRecord read;
        ASSERT_EQ(ParseRunRecord(FormatRunRecord(record), read), ERecordText::ours);
        EXPECT_EQ(read.previous, previous);
        EXPECT_EQ(read.user, 0);
        EXPECT_EQ(read.userName, "");
        EXPECT_EQ(read.owner.host, "");
        EXPECT_EQ(read.owner.machine, "m/h");
    }
}

// Each case is a text and what ParseRunRecord must make of it: foreign for an empty text or an
// unknown first line, ours for a record or an earlier version's journal, including what a crash
// leaves, and damaged for a known header with a line it cannot take.
TEST(RunRecord, WhatATextIs)
{
    // The smallest current record; names in file lines are hex pairs of bytes, as the trailing
    // comment and the expected files show.
    const std::string ours = "kalfus run 1\nowner b00t 12 34\nfile result 2e72\n"; // ".r"
    struct Case {
        const char* name;
        std::string text;
        ERecordText kind;
        FileList files;
        // The defaults fit a record without an owner: not earlier, no earlier state, pid 0.
        bool earlier = false;
        std::string earlierState = {};
        std::int64_t pid = 0;
    };
    // The damaged cases fix these rules: machine, user and previous lines come before any file
    // line; no file line follows a commit or an aside, and no commit follows an aside; a commit
    // keeps only _FW and _BW, each once; a role is kept aside once; a name may not be empty, have
    // odd-length hex, hold a NUL or have a folder part.
    const Case cases[] = {
        {"nothing", "", ERecordText::foreign, {}},
        {"a record", ours, ERecordText::ours, {{"result", ".r"}}, false, "", 12},
        {"a record without an owner", "kalfus run 1\nfile _BW 2e62\n", ERecordText::ours, {{"_BW", ".b"}}},
        // What a crash leaves: a line being written, zeroes where the file system had no data yet.
        {"a last line cut short", ours + "file _FW 2e", ERecordText::ours, {{"result", ".r"}}, false, "", 12},
        {"zeroes at the end", ours + std::string(8, '\0'), ERecordText::ours, {{"result", ".r"}}, false, "", 12},
        {"zeroes in a last line", ours + std::string("file _FW 2e66\0\0\nfile _BW 2e62\n", 30), ERecordText::ours,
         {{"result", ".r"}}, false, "", 12},
        {"the first line cut short", "kalfus run", ERecordText::foreign, {}},
        {"another version's record", "kalfus run 2\nowner b00t 12 34\n", ERecordText::foreign, {}},
        {"notes of the user's", "my notes\nfile result 2e72\n", ERecordText::foreign, {}},
        {"an earlier version's journal, a previous result aside",
         "result journal 1\nowner b00t 56 78\nstate aside moved\nprevious 3 4 5 6\nscratch 2e6e6577\nend\n",
         ERecordText::ours, {{"scratch", ".new"}}, true, "aside", 56},
        {"an earlier version's journal, cut short", "result journal 1\nstate stale\nowner b0", ERecordText::ours, {},
         true, "stale"},
        {"an earlier version's journal without a state", "result journal 1\nend\n", ERecordText::ours, {}, true, ""},
        {"the run's own lines", "kalfus run 1\nowner b00t 12 34\nmachine 6d2f68 7 68\nuser 50001 61\nprevious 3 "
                                "-4\nfile result 2e72\n",
         ERecordText::ours, {{"result", ".r"}}, false, "", 12},
        {"the run's own lines after a file", ours + "user 50001 61\n", ERecordText::damaged, {{"result", ".r"}}},
        {"a user that is no number", "kalfus run 1\nuser root 61\nfile result 2e72\n", ERecordText::damaged,
         {{"result", ".r"}}},
        {"a machine without its id", "kalfus run 1\nmachine - 7 68\n", ERecordText::damaged, {}},
        {"a previous result of no size", "kalfus run 1\nprevious big 4\n", ERecordText::damaged, {}},
        // The files of a damaged record are still told, so that nothing it names is left unnamed.
        {"a damaged line among files", ours + "file _FW 2e7g\nfile _BW 2e62\n", ERecordText::damaged,
         {{"result", ".r"}, {"_BW", ".b"}}},
        {"a name with a folder part", "kalfus run 1\nfile result 2e2e2f78\n", ERecordText::damaged, {}},
        {"a name that is the folder's parent", "kalfus run 1\nfile result 2e2e\n", ERecordText::damaged, {}},
        {"a name with a NUL", "kalfus run 1\nfile result 2e0072\n", ERecordText::damaged, {}},
        {"an empty name", "kalfus run 1\nfile result \n", ERecordText::damaged, {}},
        {"an odd count of hex digits", "kalfus run 1\nfile result 2e7\n", ERecordText::damaged, {}},
        {"a letter that is no hex digit", "kalfus run 1\nfile result 2e7g\n", ERecordText::damaged, {}},
        {"a sign among hex digits", "kalfus run 1\nfile result +e72\n", ERecordText::damaged, {}},
        {"a role of no file", "kalfus run 1\nfile _XX 2e72\n", ERecordText::damaged, {}},
        {"a word too many", "kalfus run 1\nfile result 2e72 2e73\n", ERecordText::damaged, {}},
        {"an owner that is no number", "kalfus run 1\nowner b00t twelve 34\n", ERecordText::damaged, {}},
        {"a second owner", ours + "owner b00t 13 35\n", ERecordText::damaged, {{"result", ".r"}}},
        {"an empty line", "kalfus run 1\n\nfile result 2e72\n", ERecordText::damaged, {{"result", ".r"}}},
        {"a line of another kind", ours + "state aside\n", ERecordText::damaged, {{"result", ".r"}}},
        {"a completed run", ours + "commit 120 77 _FW _BW\n", ERecordText::ours, {{"result", ".r"}}, false, "", 12},
        {"a file named after the commit", ours + "commit 120 77\nfile _FW 2e66\n", ERecordText::damaged,
         {{"result", ".r"}}},
        {"a commit of no size", ours + "commit big 77\n", ERecordText::damaged, {{"result", ".r"}}},
        {"a commit keeping what no run keeps", ours + "commit 120 77 result\n", ERecordText::damaged,
         {{"result", ".r"}}},
        {"a commit keeping a file twice", ours + "commit 120 77 _FW _FW\n", ERecordText::damaged, {{"result", ".r"}}},
        // Where its files could not take their names: the names they are kept under.
        {"a completed run keeping its files aside", ours + "commit 120 77 _FW\naside result 72\naside _FW 66\n",
         ERecordText::ours, {{"result", ".r"}}, false, "", 12},
        {"files kept aside without a commit", ours + "aside result 72\n", ERecordText::ours, {{"result", ".r"}}, false,
         "", 12},
        {"a file named after one kept aside", ours + "aside result 72\nfile _FW 2e66\n", ERecordText::damaged,
         {{"result", ".r"}}},
        {"a commit after a file kept aside", ours + "aside result 72\ncommit 120 77\n", ERecordText::damaged,
         {{"result", ".r"}}},
        {"a file kept aside twice", ours + "aside result 72\naside result 73\n", ERecordText::damaged,
         {{"result", ".r"}}},
        {"a file kept aside under a name with a folder part", ours + "aside result 2e2e2f78\n", ERecordText::damaged,
         {{"result", ".r"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SRunRecord record;
        ASSERT_EQ(ParseRunRecord(c.text, record), c.kind);
        // Foreign cases must give no files whatever the table lists; damaged cases still give the
        // files on the lines that could be read.
        EXPECT_EQ(FilesOf(record), c.kind == ERecordText::foreign ? FileList() : c.files);
        // earlier, earlierState and pid are compared only for records read as ours.
        if (c.kind != ERecordText::ours)
            continue;
        EXPECT_EQ(record.earlier, c.earlier);
        EXPECT_EQ(record.earlierState, c.earlierState);
        EXPECT_EQ(record.owner.pid, c.pid);
    }
}

} // namespace
