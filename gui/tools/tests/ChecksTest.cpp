// The tool dialogs' value checks and start checks, with their message ids.

#include "gui/tools/ExporterChecks.h"
#include "gui/tools/ImporterChecks.h"
#include "gui/tools/ToolMessages.h"
#include "gui/tools/VelinRenewCommandLine.h"

#include "gui/core/StringTable.h"
#include "gui/tools/ImporterCommandLine.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Application_Velmar;

// Each parser returns 0 and stores the value on success, or returns a message id and leaves the
// out value untouched; the -5 and 99 starting values make an untouched output visible.
TEST(ImporterChecks, RowValues)
{
    struct IntCase {
        std::string text;
        int message;
        int value;
    };
    // Beacon numbers run from 1 to 127, and surrounding blanks are accepted (" 64 " gives 64); 0,
    // 128, a minus sign, letters, empty text and a number too large for int all give the same id
    // and leave -5 in place.
    for (const IntCase& c : std::vector<IntCase>{{"1", 0, 1}, {"127", 0, 127}, {" 64 ", 0, 64}, {"0", 728, -5},
                                                 {"128", 728, -5}, {"-3", 728, -5}, {"abc", 728, -5}, {"", 728, -5},
                                                 {"9999999999", 728, -5}}) {
        int value = -5;
        EXPECT_EQ(CheckBeaconNumber(c.text, value), c.message) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Clock cycles must be whole positive seconds: 60 and 86400 pass, while zero, a negative value
    // and "1.5" are refused.
    for (const IntCase& c : std::vector<IntCase>{{"60", 0, 60}, {"86400", 0, 86400}, {"0", 749, -5}, {"-60", 749, -5},
                                                 {"1.5", 749, -5}}) {
        int value = -5;
        EXPECT_EQ(CheckClockCycle(c.text, value), c.message) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // The text is both input and output: accepted text is written back without blanks or leading
    // zeros.
    struct BoundCase {
        std::string text;
        bool stopAt;
        int message;
        std::uint32_t value;
        std::string rewritten;
    };
    // Empty or blank text means no bound: the value becomes 0 and the text stays as typed. " 500 "
    // becomes "500" and "007" becomes "7". The refusals expected with stopAt false return 737; the
    // one with stopAt true returns 738.
    for (const BoundCase& c : std::vector<BoundCase>{{"", false, 0, 0, ""},
                                                     {"  ", true, 0, 0, "  "},
                                                     {" 500 ", false, 0, 500, "500"},
                                                     {"007", true, 0, 7, "7"},
                                                     {"-1", false, 737, 99, "-1"},
                                                     {"abc", true, 738, 99, "abc"},
                                                     {"1.5", false, 737, 99, "1.5"}}) {
        std::string text = c.text;
        std::uint32_t value = 99;
        EXPECT_EQ(CheckPeriodBound(text, c.stopAt, value), c.message) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(text, c.rewritten) << c.text;
    }
    Metier_UserInterface_Text::CDateTimeAdaptor dates; // day/month/year, with a time part
    Outils_Temps::CDateTime date;
    // The day comes first: "12/05/2009" gives day 12, month 5.
    EXPECT_EQ(CheckImporterDate("12/05/2009", dates, date), 0);
    EXPECT_EQ(date.GetYear(), 2009);
    EXPECT_EQ(date.GetMonth(), 5);
    EXPECT_EQ(date.GetDay(), 12);
    // An impossible day and a text with a time part are both refused, even though the adaptor's
    // format has a time part.
    EXPECT_EQ(CheckImporterDate("31/02/2009", dates, date), kMsgDateValue);
    EXPECT_EQ(CheckImporterDate("12/05/2009 10:00:00", dates, date), kMsgDateValue);
    // The refused parses leave date as the last accepted parse set it.
    EXPECT_EQ(date.GetDay(), 12);
}

// CheckImportStart returns 0 to start, a message id to show, or -1 when the overwrite question is
// declined. In these cases the ask callback is reached only when the target file already exists.
TEST(ImporterChecks, StartButton)
{
    testsupport::TempDir dir;
    const std::string source = (dir / "log.txt").string();
    const std::string target = (dir / "log.velin").string();
    ASSERT_TRUE(testsupport::WriteFileBytes(source, "x"));
    std::vector<int> asked;
    // Both answers record the id they were asked, so the test can prove which calls asked nothing.
    auto yes = [&](int id) { asked.push_back(id); return true; };
    auto no = [&](int id) { asked.push_back(id); return false; };
    // A missing source is refused before the target is looked at.
    EXPECT_EQ(CheckImportStart(0, (dir / "missing").string(), target, 0, 0, yes), kMsgImportSourceMissing);
    EXPECT_EQ(CheckImportStart(0, source, "", 0, 0, yes), kMsgImportTargetEmpty);
    EXPECT_EQ(CheckImportStart(0, source, target, 0, 0, yes), 0);
    EXPECT_TRUE(asked.empty());
    // For importer kind 3, the stop value must exceed the skip, so 400 and 500 against a skip of
    // 500 are refused; a 0 on either side means that bound is absent.
    EXPECT_EQ(CheckImportStart(3, source, target, 500, 400, yes), kMsgInvalidPeriod);
    EXPECT_EQ(CheckImportStart(3, source, target, 500, 500, yes), kMsgInvalidPeriod);
    EXPECT_EQ(CheckImportStart(3, source, target, 500, 0, yes), 0);
    EXPECT_EQ(CheckImportStart(3, source, target, 0, 400, yes), 0);
    // Other kinds ignore the period fields, so the same 500/400 pair passes for kind 1.
    EXPECT_EQ(CheckImportStart(1, source, target, 500, 400, yes), 0);
    ASSERT_TRUE(testsupport::WriteFileBytes(target, "old"));
    // Now the target exists: "no" gives -1 and "yes" gives 0, and both calls asked
    // kMsgImportTargetExists.
    EXPECT_EQ(CheckImportStart(0, source, target, 0, 0, no), -1);
    EXPECT_EQ(CheckImportStart(0, source, target, 0, 0, yes), 0);
    EXPECT_EQ(asked, (std::vector<int>{kMsgImportTargetExists, kMsgImportTargetExists}));
}

// A decimation must be a positive whole number; "0" and "x" are refused and leave 7 in place.
TEST(ExporterChecks, RowValuesAndStartButton)
{
    int value = 7;
    EXPECT_EQ(CheckDecimationValue("0", value), kMsgDecimationValue);
    EXPECT_EQ(CheckDecimationValue("x", value), kMsgDecimationValue);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(CheckDecimationValue("25", value), 0);
    EXPECT_EQ(value, 25);

    testsupport::TempDir dir;
    const std::string input = (dir / "in.velin").string();
    const std::string result = (dir / "out.velout").string();
    const std::string templ = (dir / "t.vludt").string();
    const std::string target = (dir / "target.txt").string();
    ASSERT_TRUE(testsupport::WriteFileBytes(input, "x"));
    EXPECT_EQ(CheckTemplateFile(templ), kMsgTemplateMustExist);
    // A folder is refused with the same id as a missing file.
    EXPECT_EQ(CheckTemplateFile(dir.path().string()), kMsgTemplateMustExist);
    ASSERT_TRUE(testsupport::WriteFileBytes(templ, "<exportTemplate/>"));
    EXPECT_EQ(CheckTemplateFile(templ), 0);

    auto yes = [](int) { return true; };
    // Default options export text from the main input file, so only the input path has to exist.
    SExporterOptions options;
    EXPECT_EQ(CheckExportStart(options, input, target, yes), 0);
    EXPECT_EQ(CheckExportStart(options, input, "", yes), kMsgExportTargetEmpty);
    // With the input source selected, a missing path gives kMsgExportSourceMissing; selecting the
    // result source gives kMsgExportResultMissing for the same path.
    EXPECT_EQ(CheckExportStart(options, result, target, yes), kMsgExportSourceMissing);
    options.sourceIndex = kExportSourceResult;
    EXPECT_EQ(CheckExportStart(options, result, target, yes), kMsgExportResultMissing);
    options.format = kExportTemplate;
    options.templatePath = (dir / "none.vludt").string();
    // The result file is still missing here, yet the template message comes back: the template is
    // checked before the source file.
    EXPECT_EQ(CheckExportStart(options, result, target, yes), kMsgTemplateMissing);
    options.templatePath = templ;
    options.sourceIndex = kExportSourceInput;
    EXPECT_EQ(CheckExportStart(options, input, target, yes), 0);
    // The SBET format is refused when the source is the input file, even though that file exists.
    options.format = kExportSbet;
    EXPECT_EQ(CheckExportStart(options, input, target, yes), kMsgSbetResultOnly);
    // Both the result and the target now exist, so the declined overwrite question is the only way
    // to get -1.
    ASSERT_TRUE(testsupport::WriteFileBytes(result, "x"));
    options.sourceIndex = kExportSourceResult;
    ASSERT_TRUE(testsupport::WriteFileBytes(target, "old"));
    int asked = 0;
    EXPECT_EQ(CheckExportStart(options, result, target, [&](int id) { asked = id; return false; }), -1);
    EXPECT_EQ(asked, kMsgExportTargetExists);
}

// A target naming the source, however it is spelt, is refused before the overwrite question
// (whose OK would have the source deleted before the converter starts).
TEST(ConverterChecks, TargetThatIsTheSourceIsRefused)
{
    // The same source is reached through four names: the path itself, a detour through sub/.., a
    // symbolic link and a hard link.
    testsupport::TempDir dir;
    const std::string source = (dir / "log.velin").string();
    ASSERT_TRUE(testsupport::WriteFileBytes(source, "x"));
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_symlink(source, dir / "link.velin");
    std::filesystem::create_hard_link(source, dir / "hard.velin");
    const std::string spellings[] = {source, (dir / "sub" / ".." / "log.velin").string(),
                                     (dir / "link.velin").string(), (dir / "hard.velin").string()};
    SExporterOptions options;
    for (const std::string& target : spellings) {
        SCOPED_TRACE(target);
        int asked = 0;
        auto yes = [&](int id) { asked = id; return true; };
        // Both start checks return kMsgTargetIsSource and asked stays 0, so the refusal comes
        // before the overwrite question even though the target exists.
        EXPECT_EQ(CheckImportStart(0, source, target, 0, 0, yes), kMsgTargetIsSource);
        EXPECT_EQ(CheckExportStart(options, source, target, yes), kMsgTargetIsSource);
        EXPECT_EQ(asked, 0);
    }
    // A null ask callback is fine here: the other target does not exist, so no question is asked.
    EXPECT_EQ(CheckImportStart(0, source, (dir / "other.velin").string(), 0, 0, nullptr), 0);
}

TEST(VelinRenewChecks, DataFileMustExist)
{
    testsupport::TempDir dir;
    // The renew tool's start check only needs the data file to exist.
    EXPECT_EQ(CheckVelinRenewStart((dir / "a.velin").string()), kMsgRenewSourceMissing);
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "a.velin", "x"));
    EXPECT_EQ(CheckVelinRenewStart((dir / "a.velin").string()), 0);
}

// Every message the checks answer, and every importer's format text, is in the string table.
TEST(ToolMessages, TextsInTheStringTable)
{
    const auto& table = Outils_Application::CStringTable::Instance();
    // Each id must resolve through Find and give non-empty text.
    for (const int id : {kMsgParametersNotCorrect, kMsgParameterFilePath, kMsgParameterFileWrite, kMsgSimulationFrozen,
                         kMsgSaveBeforeSimulation, kMsgOverwriteResult, kMsgCannotStartEngine, kStrParametersViolations,
                         kMsgDetectionFailed, kMsgExportResultMissing, kMsgDecimationValue, kMsgExportLaunchFailed,
                         kMsgExportFrozen, kMsgExportTargetEmpty, kMsgExportTargetExists, kMsgExportMustStop,
                         kMsgOpenResultFailed, kMsgExportSourceMissing, kMsgTemplateMustExist, kMsgTemplateMissing,
                         kMsgSbetResultOnly, kMsgBeaconNumber, kMsgImportLaunchFailed, kMsgImportFrozen,
                         kMsgImportTargetEmpty, kMsgImportTargetExists, kMsgImportMustStop, kMsgImportSourceMissing,
                         kMsgSkipValue, kMsgStopAtValue, kMsgDateValue, kMsgInvalidPeriod, kMsgClockCycle,
                         kMsgRenewLaunchFailed, kMsgRenewFrozen, kMsgRenewSourceMissing, kMsgRenewMustStop,
                         kMsgTargetIsSource, kMsgNotProvided}) {
        std::string text;
        EXPECT_TRUE(table.Find(id, text)) << id;
        EXPECT_FALSE(text.empty()) << id;
    }
    // Importer kinds 0 to 9 each map to a format text.
    for (int kind = 0; kind < 10; ++kind)
        EXPECT_FALSE(table.Get(ImporterFormatTextId(kind)).empty()) << kind;
    EXPECT_EQ(table.Get(kMsgDetectionFailed), "Error while analyzing data type, check your data file");
    // The launch failures keep their texts and take the reason after them.
    EXPECT_EQ(table.Get(kMsgRenewLaunchFailed), "Launching of the child process failed\n\n%1");
    // The two texts differ in the case of "Failed", and each is compared byte for byte.
    EXPECT_EQ(table.Get(kMsgImportLaunchFailed), "Launching of the child process Failed\n\n%1");
    // No id may appear twice in the table.
    EXPECT_TRUE(table.DuplicateIds().empty());
}

} // namespace
