// The import dialog's rules with a grid without window, the fake importer and a clock the
// test moves.

#include "FormFixture.h"

#include "gui/tools/ToolMessages.h"
#include "gui/app/tooldialogs/model/SimpleImporterForm.h"

#include <filesystem>

namespace {

using namespace Application_Velmar;
using Application::SetString;
using formtest::GridRows;
using Outils_Application::MessageAnswer;
using Outils_Application::MessageButtons;
using Outils_Application::MessageIcon;
using Rows = std::vector<std::string>;

// Fixture paths in the test folder. The source has a space in its name, and the expected target is
// the same name with the ".velin" extension ("log 1.txt" gives "log 1.velin"). argvFile and
// stdinLog are where the fake child's scripts write what they receive.
struct ImporterFormTest : formtest::FormFixture {
    std::string source = (dir / "log 1.txt").string();
    std::string target = (dir / "log 1.velin").string();
    std::string argvFile = (dir / "argv").string();
    std::string stdinLog = (dir / "stdin").string();

    // The source must exist, or Start stops at the missing-source check. These exact bytes are
    // checked again after a start is refused.
    ImporterFormTest() { testsupport::WriteFileBytes(source, "$GPGGA\n"); }

    std::unique_ptr<CSimpleImporterForm> Open(int kind, bool expertMode = false)
    {
        // Every importer key for kinds 0 to 9 is pointed at the fake child before the form is
        // built, so no real converter ever runs.
        for (int k = 0; k <= 9; ++k)
            UseFakeChild(ImporterProgramKey(k));
        auto form = std::make_unique<CSimpleImporterForm>(source, kind, Context(expertMode), window, &dispatcher);
        // Init must follow construction. It appends the dialog's rows to the shared grid, so a
        // test that opens a second form clears the grid first.
        form->Init(grid);
        return form;
    }
    // The importer's arguments after the program.
    std::vector<std::string> Arguments()
    {
        // The fake writes one argument per line, the program first. The file may be absent or
        // empty, and then nothing is erased and an empty list comes back.
        auto lines = faketest::ReadLines(argvFile);
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }
};

TEST_F(ImporterFormTest, RowsAndArgumentsOfEachKind)
{
    // Settings are written before any form opens, so each form reads them when it is built.
    // Checksum "false" only matters in expert mode: case kind 0 without expert still passes
    // "/verifyChecksum yes", while the expert case shows "Checksum=Ignore" and passes "no".
    auto& settings = *configuration.m_simpleImporter;
    SetString(*settings.m_vexa->m_beaconNumber, "3");
    SetString(*settings.m_postproTavix->m_date, "12/05/2009");
    SetString(*settings.m_postproTavix->m_decipher, "false");
    SetString(*settings.m_nmea->m_verifyChecksum, "false");
    SetString(*settings.m_decodedTavix->m_equipmentType, "11");
    SetString(*settings.m_decodedTavix->m_date, "01/02/2010");
    SetString(*settings.m_decodedTavix->m_clockCycle, "60");
    struct Case {
        int kind;
        bool expert;
        Rows options;                  // rows under Format
        std::string format;
        std::vector<std::string> args; // between "/remote" and the two paths
    };
    // Dates are shown day/month/year as stored but passed year-month-day: "12/05/2009" becomes
    // "/utc 2009-05-12". Equipment type 11 is shown as a name but passed as "/e 11". Kind 12
    // behaves like kind 0.
    const Case cases[] = {
        {0, false, {}, "Gps NMEA", {"/verifyChecksum", "yes"}},
        {0, true, {"  Checksum=Ignore"}, "Gps NMEA", {"/verifyChecksum", "no"}},
        {1, false, {"  Beacon number=3"}, "Vexa", {"/beacon", "3"}},
        {2, false, {}, "Gps Novatel", {}},
        {3, false, {"  Skip=", "  Stop at=", "  Date=12/05/2009", "  Ciphered IMU data=No"},
         "INS post-processing raw data", {"/f", "velin", "/utc", "2009-05-12", "/decipher", "no"}},
        {5, false, {"  INS Equipment type=TAVIX SUBSEA", "  Date=01/02/2010", "  INS clock cycle (s)=60"},
         "Decoded INS post-processing", {"/e", "11", "/utc", "2010-02-01", "/cycle", "60"}},
        {9, false, {}, "Platform Orientation", {}},
        {12, false, {}, "Gps NMEA", {"/verifyChecksum", "yes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Init appends rows, so without this clear the grid would still hold the previous case's
        // rows and the row comparison would fail.
        grid.DeleteAllItems();
        // The script line makes the fake write its argument list to argvFile, which Arguments
        // reads back after the run.
        Script({"argv " + argvFile});
        auto form = Open(c.kind, c.expert);
        Rows expected{"General", "  Source=" + source, "  Target=" + target, "Format=" + c.format};
        expected.insert(expected.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(GridRows(grid), expected);
        form->OnStartButton();
        // RunToEnd drives the run to its end on the test clock. window.ended is set to IDOK only
        // by a successful import.
        ASSERT_TRUE(RunToEnd(*form));
        EXPECT_EQ(window.ended, IDOK);
        std::vector<std::string> args{"/remote"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {source, target});
        EXPECT_EQ(Arguments(), args);
        EXPECT_EQ(form->GetTargetFile(), target);
        // Removing the argument file and resetting the end code stops the next case from passing
        // on this case's leftovers.
        std::filesystem::remove(argvFile);
        window.ended.reset();
    }
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(ImporterFormTest, RefusedValuesKeepTheOldOneWithTheirMessage)
{
    struct Case {
        int kind;
        const char* row;
        std::string text;
        int message; // 0: accepted
        std::string shown;
    };
    // Rows go by the shown cases. Beacon 0 and 128 are refused and 127 is taken. A cycle of 0 is
    // refused and 60 is taken. Skip "-1" and stop "x" are refused, and " 0042 " is shown as "42".
    // 31/02/2009 is refused as a date and 28/02/2009 is taken. For refused cases the "shown" field
    // is unused; the row is compared with its text before typing.
    const Case cases[] = {
        {1, "beacon", "0", kMsgBeaconNumber, "1"},
        {1, "beacon", "128", kMsgBeaconNumber, "1"},
        {1, "beacon", "127", 0, "127"},
        {5, "cycle", "0", kMsgClockCycle, "86400"},
        {5, "cycle", "60", 0, "60"},
        {3, "skip", "-1", kMsgSkipValue, ""},
        {3, "stop", "x", kMsgStopAtValue, ""},
        {3, "skip", " 0042 ", 0, "42"},
        {3, "date", "31/02/2009", kMsgDateValue, ""},
        {3, "date", "28/02/2009", 0, "28/02/2009"},
        {0, "source", (dir / "other").string(), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.text);
        grid.DeleteAllItems();
        services.messages.clear();
        auto form = Open(c.kind);
        const std::string row = c.row;
        // Any row name not listed falls through to the source row.
        CSimpleImporterForm::CHGItmEdit* edit = row == "beacon" ? form->GetBeaconRow()
                                                : row == "cycle" ? form->GetClockCycleRow()
                                                : row == "skip"  ? form->GetSkipRow()
                                                : row == "stop"  ? form->GetStopAtRow()
                                                : row == "date"  ? form->GetRawDateRow()
                                                                 : form->GetSourceRow();
        ASSERT_NE(edit, nullptr);
        const std::string before = edit->GetValueText();
        Type(*edit, c.text);
        // Typing another path into the source row is not taken: the row keeps the fixture's source
        // and no message is raised.
        if (row == "source") {
            EXPECT_EQ(edit->GetValueText(), source);
            EXPECT_TRUE(services.messages.empty());
            continue;
        }
        if (c.message != 0) {
            // A refusal raises exactly one warning box carrying that row's message.
            EXPECT_EQ(services.MessageIds(), std::vector<int>{c.message});
            EXPECT_EQ(services.messages.front().icon, MessageIcon::Warning);
            EXPECT_EQ(edit->GetValueText(), before);
        } else {
            EXPECT_TRUE(services.messages.empty());
            // An accepted date's shown text is not compared, only the absence of any message.
            if (row != "date") {
                EXPECT_EQ(edit->GetValueText(), c.shown);
            }
        }
    }
}

TEST_F(ImporterFormTest, StartChecksComeBeforeAnyFileIsTouched)
{
    auto form = Open(3);
    Script({"argv " + argvFile});
    // A skip of 500 after a stop of 400 fails the period check. Nothing runs, and no argument file
    // is written.
    Type(*form->GetSkipRow(), "500");
    Type(*form->GetStopAtRow(), "400");
    form->OnStartButton();
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgInvalidPeriod});
    EXPECT_FALSE(form->IsRunning());

    // Cancel to the overwrite question: nothing starts, the old target stays.
    Type(*form->GetStopAtRow(), "0");
    ASSERT_TRUE(testsupport::WriteFileBytes(target, "old"));
    services.messages.clear();
    // Queued answers are consumed in order. Here Cancel answers the overwrite question, so the
    // start is dropped and the target keeps "old".
    services.messageAnswers = {MessageAnswer::Cancel};
    form->OnStartButton();
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgImportTargetExists});
    EXPECT_EQ(services.messages.front().buttons, MessageButtons::OkCancel);
    EXPECT_FALSE(form->IsRunning());
    EXPECT_EQ(testsupport::ReadFileBytes(target), "old");

    // A target that is the source is refused before the question, and the source stays.
    Type(*form->GetTargetRow(), (dir / "." / "log 1.txt").string());
    services.messages.clear();
    form->OnStartButton();
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgTargetIsSource});
    EXPECT_EQ(testsupport::ReadFileBytes(source), "$GPGGA\n");
    EXPECT_FALSE(form->IsRunning());

    // OK: the importer starts; the old target stays until it is replaced whole.
    Type(*form->GetTargetRow(), target);
    services.messages.clear();
    form->OnStartButton();
    EXPECT_TRUE(form->IsRunning());
    // While the importer runs, the earlier target still holds "old". The Start button reads
    // "Cancel" and a timer is running.
    EXPECT_EQ(testsupport::ReadFileBytes(target), "old");
    EXPECT_EQ(window.buttonTexts.back(), "Cancel");
    EXPECT_TRUE(window.timer);
    ASSERT_TRUE(RunToEnd(*form));
    EXPECT_EQ(window.ended, IDOK);
    EXPECT_EQ(window.buttonTexts.back(), "Start");
    // The target is always the last argument, after the source.
    EXPECT_EQ(Arguments().back(), target);
}

TEST_F(ImporterFormTest, MissingSourceEmptyTargetAndAProgramThatCannotStart)
{
    auto form = Open(2);
    Type(*form->GetTargetRow(), "");
    // Each press stops at its first failing check. The empty target gives kMsgImportTargetEmpty;
    // after the source is deleted, the next press gives kMsgImportSourceMissing, in that order.
    form->OnStartButton();
    std::filesystem::remove(source);
    form->OnStartButton();
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{kMsgImportTargetEmpty, kMsgImportSourceMissing}));

    testsupport::WriteFileBytes(source, "x");
    Type(*form->GetTargetRow(), target);
    // The Novatel kind (2) now names a program that cannot be found. Start reports
    // kMsgImportLaunchFailed, sets no timer, and leaves the dialog closable.
    SetString(*configuration.m_process->m_novatel2Velin, "no such importer");
    services.messages.clear();
    form->OnStartButton();
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgImportLaunchFailed});
    EXPECT_FALSE(form->IsRunning());
    EXPECT_FALSE(window.timer);
    EXPECT_TRUE(form->CanClose());
}

TEST_F(ImporterFormTest, ProgressAndMessagesReachTheBarAndTheOutputPanel)
{
    auto form = Open(0);
    // Each "out message" line becomes "LEVEL : text", with the quotes dropped ("\"last one\""
    // gives "last one"). The large "err" output between messages must not block the messages after
    // it.
    Script({"progress 5000", "out message info \"first\"", "out message warning careful", "out message error bad",
            "err 10485760", "out message info \"last one\"", "exit 0"});
    form->OnStartButton();
    ASSERT_TRUE(RunToEnd(*form));
    EXPECT_EQ(window.ended, IDOK);
    EXPECT_EQ(output.lines,
              (std::vector<std::string>{"INFO : first", "WARNING : careful", "ERROR : bad", "INFO : last one"}));
    ASSERT_GE(window.progress.size(), 2u);
    // Progress reaches the window, but fewer than 200 posts go through the dispatcher for the
    // whole run. At the end the bar is set back to 0.
    EXPECT_LT(dispatcher.Posted(), 200u);
    EXPECT_EQ(window.progress.back(), 0);
}

TEST_F(ImporterFormTest, CancelStopsTheRunAndDropsThePartialTarget)
{
    auto form = Open(0);
    // The fake writes its arguments into the target: a partial file.
    Script({"argv " + target, "stdin " + stdinLog, "await stop", "exit 1"});
    form->OnStartButton();
    // Cancel is pressed only once the partial target exists, so the removal below is really
    // tested.
    ASSERT_TRUE(faketest::WaitFor([&] { return std::filesystem::exists(target); }));
    form->OnStartButton(); // Cancel
    EXPECT_TRUE(form->GetRun().IsCancelRequested());
    ASSERT_TRUE(RunToEnd(*form));
    EXPECT_EQ(window.ended, IDCANCEL);
    EXPECT_FALSE(std::filesystem::exists(target));
    // Cancel is sent as one "stop" line on the importer's stdin. Exit status 1 after a stop ends
    // as IDCANCEL, not as a failure, and the partial target is deleted.
    EXPECT_EQ(faketest::ReadLines(stdinLog), std::vector<std::string>{"stop"});
    // A stopped importer's exit status is no failure; the panel says what went.
    EXPECT_EQ(output.lines, std::vector<std::string>{"INFO : Import cancelled: " + target + " was removed"});
}

TEST_F(ImporterFormTest, ACancelledOrFailedRunThatWroteNothingKeepsTheEarlierTarget)
{
    const struct {
        const char* name;
        std::vector<std::string> script;
        bool cancel;
    } cases[] = {
        {"cancelled at once", {"stdin " + stdinLog, "await stop", "exit 0"}, true},
        {"failed", {"out message error unreadable", "exit 2"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::WriteFileBytes(target, "earlier"));
        output.lines.clear();
        // Ok answers the overwrite question that the existing "earlier" target raises.
        services.messageAnswers = {MessageAnswer::Ok};
        auto form = Open(0);
        Script(c.script);
        form->OnStartButton();
        ASSERT_TRUE(form->IsRunning());
        if (c.cancel) {
            ASSERT_TRUE(faketest::WaitFor([&] { return std::filesystem::exists(stdinLog); }));
            form->OnStartButton(); // Cancel
        }
        ASSERT_TRUE(RunToEnd(*form));
        EXPECT_EQ(window.ended, IDCANCEL);
        EXPECT_EQ(testsupport::ReadFileBytes(target), "earlier");
        // No "was removed" line may appear, since the earlier file was neither replaced nor
        // deleted.
        for (const std::string& line : output.lines)
            EXPECT_EQ(line.find("was removed"), std::string::npos) << line;
        std::filesystem::remove(stdinLog);
    }
}

TEST_F(ImporterFormTest, AnImporterThatIgnoresStopIsTerminatedOnlyAfterFiveSeconds)
{
    auto form = Open(0);
    Script({"argv " + target, "stdin " + stdinLog, "hang"});
    form->OnStartButton();
    ASSERT_TRUE(faketest::WaitFor([&] { return std::filesystem::exists(stdinLog); }));
    // First Cancel at time 0. The next press, three seconds later, only repeats the stop request
    // without asking.
    form->OnStartButton();
    clock.Advance(std::chrono::seconds(3));
    form->OnStartButton();
    EXPECT_TRUE(services.messages.empty());
    // More than five whole seconds after the first request: the question; Cancel keeps it.
    clock.Advance(std::chrono::seconds(3));
    services.messageAnswers = {MessageAnswer::Cancel, MessageAnswer::Ok};
    form->OnStartButton();
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgImportFrozen});
    EXPECT_EQ(services.messages.back().buttons, MessageButtons::OkCancel);
    EXPECT_EQ(services.messages.back().icon, MessageIcon::Warning);
    EXPECT_TRUE(form->GetRun().ChildRuns());
    form->OnTimer();
    EXPECT_TRUE(form->IsRunning());
    // Close box and Esc are refused meanwhile.
    EXPECT_FALSE(form->CanClose());
    EXPECT_EQ(services.MessageIds().back(), kMsgImportMustStop);
    EXPECT_EQ(services.messages.back().icon, MessageIcon::Information);
    // This press is answered Ok and terminates the child. Four presses (at 0, 3, 6 seconds and
    // this one) give the four "stop" lines below.
    form->OnStartButton();
    EXPECT_FALSE(form->GetRun().ChildRuns());
    ASSERT_TRUE(RunToEnd(*form));
    EXPECT_EQ(window.ended, IDCANCEL);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(faketest::ReadLines(stdinLog), (std::vector<std::string>{"stop", "stop", "stop", "stop"}));
    EXPECT_EQ(output.lines, std::vector<std::string>{"INFO : Import cancelled: " + target + " was removed"});
    EXPECT_TRUE(form->CanClose());
}

TEST_F(ImporterFormTest, AFailedImporterIsReportedAndLeavesNoTarget)
{
    auto form = Open(0);
    Script({"argv " + target, "out message info reading", "errtext Nmea2Velin: something went wrong",
            "exit 2"});
    form->OnStartButton();
    ASSERT_TRUE(RunToEnd(*form));
    EXPECT_EQ(window.ended, IDCANCEL);
    EXPECT_FALSE(std::filesystem::exists(target));
    const std::string program = std::filesystem::path(faketest::FakeChild()).filename().string();
    // A failing exit gives an ERROR line naming the program file and its status, followed by the
    // importer's error text as it stands. The partial target is removed.
    EXPECT_EQ(output.lines, (std::vector<std::string>{"INFO : reading", "ERROR : " + program + " failed (exit status 2)",
                                                      "Nmea2Velin: something went wrong"}));
}

TEST_F(ImporterFormTest, SettingsRoundTrip)
{
    {
        auto form = Open(3, true);
        Type(*form->GetSkipRow(), "10");
        // 4000000000 is above a 32-bit int and must still be stored and shown unchanged as text.
        Type(*form->GetStopAtRow(), "4000000000");
        Type(*form->GetRawDateRow(), "03/04/2011");
        // Decipher position 0 is stored as false and shown as "No".
        Pick(*form->GetDecipherRow(), 0);
        grid.SetLabelColumnWidth(222);
        // Every SaveSettings writes the window size, so only the last one (643 by 303) is expected
        // to survive. The label column width 222 is kept as well.
        form->SaveSettings(640, 300);
    }
    grid.DeleteAllItems();
    {
        auto form = Open(5, true);
        // List position 15 is stored as equipment type "16" and read back as 16.
        Pick(*form->GetEquipmentRow(), 15);
        Type(*form->GetDecodedDateRow(), "29/02/2012");
        Type(*form->GetClockCycleRow(), "60");
        form->SaveSettings(641, 301);
    }
    grid.DeleteAllItems();
    {
        auto form = Open(1, true);
        Type(*form->GetBeaconRow(), "127");
        form->SaveSettings(642, 302);
    }
    grid.DeleteAllItems();
    {
        auto form = Open(0, true);
        Pick(*form->GetChecksumRow(), 0);
        form->SaveSettings(643, 303);
    }
    const auto& settings = *configuration.m_simpleImporter;
    EXPECT_EQ(settings.m_postproTavix->m_skip->ReadText(), "10");
    EXPECT_EQ(settings.m_postproTavix->m_stopAt->ReadText(), "4000000000");
    EXPECT_EQ(settings.m_postproTavix->m_date->ReadText(), "03/04/2011");
    EXPECT_FALSE(settings.m_postproTavix->m_decipher->GetBool());
    EXPECT_EQ(settings.m_decodedTavix->m_equipmentType->ReadText(), "16");
    EXPECT_EQ(settings.m_decodedTavix->m_date->ReadText(), "29/02/2012");
    EXPECT_EQ(settings.m_decodedTavix->m_clockCycle->ReadText(), "60");
    EXPECT_EQ(settings.m_vexa->m_beaconNumber->ReadText(), "127");
    EXPECT_FALSE(settings.m_nmea->m_verifyChecksum->GetBool());
    EXPECT_EQ(settings.m_width->ReadText(), "643");
    EXPECT_EQ(settings.m_height->ReadText(), "303");
    EXPECT_EQ(settings.m_firstColumnWidth->ReadText(), "222");

    grid.DeleteAllItems();
    ThroughTheFile();
    auto form = Open(3, true);
    EXPECT_EQ(form->GetConfiguredWidth(), 643);
    EXPECT_EQ(form->GetConfiguredHeight(), 303);
    EXPECT_EQ(grid.GetLabelColumnWidth(), 222);
    EXPECT_EQ(GridRows(grid).back(), "  Ciphered IMU data=No");
    EXPECT_EQ(form->GetSkipRow()->GetValueText(), "10");
    EXPECT_EQ(form->GetStopAtRow()->GetValueText(), "4000000000");
    EXPECT_EQ(form->GetRawDateRow()->GetValueText(), "03/04/2011");
    grid.DeleteAllItems();
    auto decoded = Open(5, true);
    EXPECT_EQ(decoded->GetOptions().equipmentType, 16);
    EXPECT_EQ(decoded->GetOptions().clockCycle, 60);
    EXPECT_EQ(decoded->GetDecodedDateRow()->GetValueText(), "29/02/2012");
    grid.DeleteAllItems();
    EXPECT_EQ(Open(1, true)->GetOptions().beaconNumber, 127);
    grid.DeleteAllItems();
    EXPECT_EQ(Open(0, true)->GetOptions().verifyChecksum, 0);
    // Outside expert mode the checksum setting is neither read nor written.
    grid.DeleteAllItems();
    auto plain = Open(0, false);
    // Outside expert mode the form uses 1 (verify), whatever is stored, and saving leaves the
    // stored false untouched.
    EXPECT_EQ(plain->GetOptions().verifyChecksum, 1);
    plain->SaveSettings(1, 1);
    EXPECT_FALSE(Configuration().m_simpleImporter->m_nmea->m_verifyChecksum->GetBool());
}

TEST_F(ImporterFormTest, UnreadableDatesInTheSettingsGiveToday)
{
    // An unreadable stored date makes the form fall back to today. Only year, month and a zero
    // second are compared, so a run near midnight does not fail on the day.
    SetString(*configuration.m_simpleImporter->m_postproTavix->m_date, "yesterday");
    auto form = Open(3);
    const auto date = form->GetOptions().rawLogDate;
    const auto now = std::chrono::system_clock::now();
    const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(now)};
    EXPECT_EQ(date.GetYear(), static_cast<int>(today.year()));
    EXPECT_EQ(date.GetMonth(), static_cast<int>(static_cast<unsigned>(today.month())));
    EXPECT_EQ(date.GetSecond(), 0.0);
}

TEST_F(ImporterFormTest, TargetBrowseOffersASaveDialogOnTheTarget)
{
    auto form = Open(0);
    services.fileAnswers = {std::string((dir / "chosen.velin").string())};
    std::string text = form->GetTargetRow()->GetValueText();
    // OnBrowse puts the chosen path into the text and returns true. The dialog starts on the
    // current target, in its folder, with ".velin" and an overwrite prompt.
    EXPECT_TRUE(form->GetTargetRow()->OnBrowse(text));
    EXPECT_EQ(text, (dir / "chosen.velin").string());
    ASSERT_EQ(services.fileDialogs.size(), 1u);
    const auto& dialog = services.fileDialogs.front();
    EXPECT_EQ(dialog.kind, testsupport::FakeUiServices::FileDialogKind::Save);
    EXPECT_EQ(dialog.options.initialPath, target);
    EXPECT_EQ(dialog.options.initialFolder, dir.path().string());
    EXPECT_EQ(dialog.options.defaultExtension, ".velin");
    EXPECT_TRUE(dialog.options.overwritePrompt);
    EXPECT_EQ(dialog.options.filter.substr(0, 16), "Input data file|");
    // Cancelled: the answer is still true and the text unchanged.
    EXPECT_TRUE(form->GetTargetRow()->OnBrowse(text));
    EXPECT_EQ(text, (dir / "chosen.velin").string());
}

} // namespace
