/*
 * Checks the program's string tables, message formatting, the mapping from data file type to
 * importer kind, and the UI service test double. CStringTable is built from id/text entries and
 * strips the format marks of each insert as it loads. FormatString and FormatMessageText replace
 * numbered inserts with arguments. CWaitCursor nests on a FakeUiServices, which counts wait
 * cursors and records each message shown with the answer it gave.
 */
#include "gui/core/DataFileTypeDetection.h"
#include "gui/core/StringTable.h"
#include "gui/core/UiServices.h"
#include "testsupport/gui/FakeUiServices.h"

#include <gtest/gtest.h>

using namespace Outils_Application;

// Id 1 appears twice: Get(1) returns the first text and DuplicateIds reports the id once.
TEST(StringTableTest, InsertFormatsAreStrippedOnLoad)
{
    const StringTableEntry entries[] = {
        {1, "Read %1!d! of %2!lu! bytes"}, {2, "100%"}, {3, "%1!"}, {4, "plain %1 and %12"}, {1, "again"}};
    const CStringTable table(entries);
    // "%1!d!" loses the part between the exclamation marks and becomes "%1"; "%2!lu!" becomes
    // "%2".
    EXPECT_EQ(table.Get(1), "Read %1 of %2 bytes");
    EXPECT_EQ(table.Get(2), "100%");
    EXPECT_EQ(table.Get(3), "%1!"); // no closing mark: kept
    EXPECT_EQ(table.Get(4), "plain %1 and %12");
    // An unknown id gives an empty string from Get, while Find returns false and leaves its output
    // untouched.
    EXPECT_EQ(table.Get(99), "");
    std::string text = "unchanged";
    EXPECT_FALSE(table.Find(99, text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(table.DuplicateIds(), std::vector<int>{1});
}

// Each "%n" is replaced with argument n, counted from 1. Text that comes from an argument is never
// scanned again. An insert with no argument, "%0", "%%" and a lone "%" all stay as written.
TEST(StringTableTest, FormatFillsInsertsInOnePass)
{
    struct Case {
        const char* text;
        std::vector<std::string> arguments;
        const char* expected;
    } cases[] = {
        {"Failed to load file\n\n%1", {"/a/b.velin"}, "Failed to load file\n\n/a/b.velin"},
        {"%2 then %1, %1", {"x", "y"}, "y then x, x"},
        {"%1", {"%1%2"}, "%1%2"},          // an argument is not scanned again
        {"%1 and %3", {"a"}, "a and %3"},  // missing argument: insert kept
        {"%0 %% 5%", {"a"}, "%0 %% 5%"},
        {"", {"a"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatString(c.text, c.arguments), c.expected) << c.text;
}

// The built-in table must load with no repeated ids and at least one entry.
TEST(StringTableTest, ProgramTableHasNoDuplicateIds)
{
    const CStringTable& table = CStringTable::Instance();
    EXPECT_TRUE(table.DuplicateIds().empty());
    EXPECT_GT(table.Size(), 0u);
    EXPECT_EQ(LoadString(2225), "EM Log #2");
    EXPECT_EQ(FormatMessageText(361, {"/x.conf.xml"}), "The configuration could not be saved to /x.conf.xml.");
}

TEST(DataFileTypeDetectionTest, ImporterKindIsTypeMinusTwo)
{
    E_importerKind kind = kImporterRange;
    EXPECT_FALSE(ImporterKindOf(kDataFileUnrecognised, kind));
    EXPECT_FALSE(ImporterKindOf(kDataFilePacketFile, kind));
    // A type value cast from a plain integer is refused, and so are the unrecognised and packet
    // file types; each refusal leaves the output unchanged.
    EXPECT_FALSE(ImporterKindOf(static_cast<E_dataFileType>(12), kind));
    EXPECT_EQ(kind, kImporterRange);
    ASSERT_TRUE(ImporterKindOf(kDataFileRawIns, kind));
    EXPECT_EQ(kind, kImporterRawIns);
    ASSERT_TRUE(ImporterKindOf(kDataFileDecodedIns, kind));
    EXPECT_EQ(kind, kImporterDecodedIns);
    ASSERT_TRUE(ImporterKindOf(kDataFilePlatformOrientation, kind));
    EXPECT_EQ(kind, kImporterPlatformOrientation);
}

TEST(UiServicesTest, WaitCursorNestsAndFakeRecordsMessages)
{
    testsupport::FakeUiServices ui;
    {
        CWaitCursor outer(ui);
        CWaitCursor inner(ui);
        // Two live CWaitCursor objects give a depth of two; both are released at the closing
        // brace.
        EXPECT_EQ(ui.waitCursorDepth, 2);
    }
    EXPECT_EQ(ui.waitCursorDepth, 0);
    EXPECT_EQ(ui.waitCursorCount, 2);
    ui.messageAnswers.push_back(MessageAnswer::No);
    // The queued answer is used first.
    EXPECT_EQ(ui.ShowMessage(2280, MessageIcon::Warning, MessageButtons::YesNo, {}), MessageAnswer::No);
    // Once the queue is empty, the fake answers Yes.
    EXPECT_EQ(ui.ShowMessage(901, MessageIcon::Warning, MessageButtons::YesNo, {}), MessageAnswer::Yes);
    EXPECT_EQ(ui.MessageIds(), (std::vector<int>{2280, 901}));
    EXPECT_EQ(ui.messages[1].text, "You must stop the simulation before closing this document.");
}
