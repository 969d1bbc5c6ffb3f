// The data-file version update dialog's rules with the fake updater.

#include "FormFixture.h"

#include "gui/tools/ToolMessages.h"
#include "gui/app/tooldialogs/model/VelinRenewForm.h"

#include <filesystem>

namespace {

using namespace Application_Velmar;
using Application::SetString;
using formtest::GridRows;
using Outils_Application::MessageAnswer;
using Rows = std::vector<std::string>;

struct VelinRenewFormTest : formtest::FormFixture {
    // The space in the file name shows that the path reaches the updater as one argument: the last
    // argv line compared in the first test is this whole path.
    std::string dataFile = (dir / "old mission.velin").string();
    std::string argvFile = (dir / "argv").string();
    std::string stdinLog = (dir / "stdin").string();

    VelinRenewFormTest() { testsupport::WriteFileBytes(dataFile, "old"); }

    // Points the velinRenew program setting at the fake child before the form is built and filled
    // into the fixture's grid, so Start runs the fake child.
    std::unique_ptr<CVelinRenewForm> Open()
    {
        UseFakeChild("velinRenew");
        auto form = std::make_unique<CVelinRenewForm>(dataFile, Context(), window, &dispatcher);
        form->Init(grid);
        return form;
    }
};

TEST_F(VelinRenewFormTest, BackupChoiceFromTheSettingsReachesTheCommandLine)
{
    // Open refills the same fixture grid on each pass, so the grid is emptied first or GridRows
    // would also see the rows of the previous pass.
    for (const bool backup : {true, false}) {
        SCOPED_TRACE(backup);
        grid.DeleteAllItems();
        SetString(*configuration.m_velinRenew->m_backup, backup ? "true" : "false");
        auto form = Open();
        const std::string shown = backup ? "Yes" : "No";
        EXPECT_EQ(GridRows(grid), (Rows{"General", "  File name=" + dataFile, "  Backup previous version=" + shown}));
        Script({"argv " + argvFile});
        form->OnStartButton();
        ASSERT_TRUE(RunToEnd(*form));
        EXPECT_EQ(window.ended, IDOK);
        const auto argv = faketest::ReadLines(argvFile);
        EXPECT_EQ(Rows(argv.begin() + 1, argv.end()), (Rows{"/remote", "/backup", backup ? "yes" : "no", dataFile}));
    }
}

TEST_F(VelinRenewFormTest, OnlyTheBackupRowChangesAndItIsKeptWithoutARun)
{
    auto form = Open();
    // The file row does not take typed text: its value stays the data file given to the
    // constructor.
    Type(*form->GetFileRow(), "/elsewhere.velin");
    EXPECT_EQ(form->GetFileRow()->GetValueText(), dataFile);
    // Index 1 is the "No" choice: after saving, the backup setting reads false.
    Pick(*form->GetBackupRow(), 1);
    EXPECT_EQ(form->GetBackupIndex(), 1);
    grid.SetLabelColumnWidth(150);
    // The label column width is not an argument here; the saved "150" comes from the grid.
    form->SaveSettings(500, 280);
    EXPECT_FALSE(configuration.m_velinRenew->m_backup->GetBool());
    EXPECT_EQ(configuration.m_velinRenew->m_width->ReadText(), "500");
    EXPECT_EQ(configuration.m_velinRenew->m_height->ReadText(), "280");
    EXPECT_EQ(configuration.m_velinRenew->m_firstColumnWidth->ReadText(), "150");
    // Read back from the file.
    form.reset();
    grid.DeleteAllItems();
    ThroughTheFile();
    // The first form is released and the grid emptied first, so the choice, size and column width
    // come back only from the settings.
    auto reread = Open();
    EXPECT_EQ(reread->GetBackupIndex(), 1);
    EXPECT_EQ(reread->GetConfiguredWidth(), 500);
    EXPECT_EQ(reread->GetConfiguredHeight(), 280);
    EXPECT_EQ(grid.GetLabelColumnWidth(), 150);
}

TEST_F(VelinRenewFormTest, MissingFileAndUpdaterThatCannotStart)
{
    auto form = Open();
    std::filesystem::remove(dataFile);
    form->OnStartButton();
    testsupport::WriteFileBytes(dataFile, "old");
    SetString(*configuration.m_process->m_velinRenew, "../missing/VelinRenew");
    form->OnStartButton();
    // Each press ends before any run starts. With the file removed the press gives the
    // missing-source message; with the file back but the program path set to a folder that does
    // not exist, it gives the launch failure.
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{kMsgRenewSourceMissing, kMsgRenewLaunchFailed}));
    EXPECT_FALSE(form->IsRunning());
}

TEST_F(VelinRenewFormTest, CancelStopsAndASecondCancelLaterOffersToTerminate)
{
    auto form = Open();
    // The child records its standard input in stdinLog and then never exits by itself.
    Script({"stdin " + stdinLog, "hang"});
    form->OnStartButton();
    EXPECT_EQ(window.buttonTexts.back(), "Cancel");
    // Waits until the child has started logging, so the stop sent by the next press reaches a
    // running child.
    ASSERT_TRUE(faketest::WaitFor([&] { return std::filesystem::exists(stdinLog); }));
    form->OnStartButton();
    ASSERT_TRUE(AwaitLogged(stdinLog, "stop"));
    EXPECT_FALSE(form->CanClose());
    // Moves the fake clock past the wait after the stop, so the third press counts as later. The
    // Ok answer to the frozen message lets the run end, and the dialog ends with IDCANCEL.
    clock.Advance(std::chrono::seconds(6));
    services.messageAnswers = {MessageAnswer::Ok};
    form->OnStartButton();
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{kMsgRenewMustStop, kMsgRenewFrozen}));
    ASSERT_TRUE(RunToEnd(*form));
    EXPECT_EQ(window.ended, IDCANCEL);
    EXPECT_EQ(window.buttonTexts.back(), "Start");
    // Nothing is deleted.
    EXPECT_EQ(testsupport::ReadFileBytes(dataFile), "old");
}

TEST_F(VelinRenewFormTest, AnUpdaterKilledByASignalFails)
{
    auto form = Open();
    // The child writes an error message on standard output and a text on standard error, then dies
    // by signal 15. The output panel shows the message first, then the failure line naming the
    // program file, then the standard error text.
    Script({"out message error \"cannot upgrade\"", "errtext renew: bad header", "signal 15"});
    form->OnStartButton();
    ASSERT_TRUE(RunToEnd(*form));
    EXPECT_EQ(window.ended, IDCANCEL);
    const std::string program = std::filesystem::path(faketest::FakeChild()).filename().string();
    EXPECT_EQ(output.lines, (Rows{"ERROR : cannot upgrade", "ERROR : " + program + " failed (signal 15)",
                                  "renew: bad header"}));
}

} // namespace
