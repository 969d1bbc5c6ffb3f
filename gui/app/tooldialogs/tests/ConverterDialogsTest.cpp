// The three dialogs as windows, with the fake child as their program: Enter, Esc and the
// close box, the timer that ends them, opening the target, the settings they keep.

#include "DialogFixture.h"

#include "gui/grid/HierarchicalGridControl.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HGTextEditSession.h"
#include "gui/tools/ToolMessages.h"
#include "gui/app/tooldialogs/VlmSimpleExporterDlg.h"
#include "gui/app/tooldialogs/VlmSimpleImporterDlg.h"
#include "gui/app/tooldialogs/VlmVelinRenewDlg.h"
#include "model/parameters/SimulationParameters.h"
#include "testsupport/gui/qt/QtTestMain.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>

namespace {

using namespace Application_Velmar;
using Application::SetString;
using Outils_Controles_HierarchicalGrid::CHGTextEditSession;

// Timeout in milliseconds for each QTest::qWaitFor below.
constexpr int kWait = 20000;

struct ConverterDialogsTest : dialogtest::DialogFixture {
    // The source name contains a space, and the target shares its stem with the .velin extension.
    std::string source = (dir / "decoded log.txt").string();
    std::string target = (dir / "decoded log.velin").string();
    std::string stdinLog = (dir / "stdin").string();

    ConverterDialogsTest() { testsupport::WriteFileBytes(source, "decoded"); }
};

TEST_F(ConverterDialogsTest, ImportDialogRefusesEnterEscAndCloseWhileItRuns)
{
    UseFakeChild("decodedTavix2Velin");
    // The second argument is the import kind. The title, the 489 by 273 size and the label width
    // of 180 are what a fresh fixture configuration gives.
    CVlmSimpleImporterDlg dialog(source, 5, Context());
    ASSERT_TRUE(testsupport::ShowActive(dialog));
    EXPECT_EQ(dialog.windowTitle(), "Import data");
    EXPECT_EQ(dialog.size(), QSize(489, 273));
    EXPECT_EQ(dialog.StartButton()->text(), "Start");
    EXPECT_EQ(dialog.Grid()->GetLabelColumnWidth(), 180);
    testsupport::SaveScreenshot(dialog, "import-dialog-kind5");

    // Enter neither ends the dialog nor starts the importer.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.Form().IsRunning());

    // The child reports progress, writes an info message and records its standard input, then
    // waits for "stop" before exiting with 0, so the run stays alive for the key checks below.
    Script({"progress 4", "out message info \"decoding\"", "stdin " + stdinLog, "await stop", "exit 0"});
    dialog.StartButton()->click();
    ASSERT_TRUE(dialog.Form().IsRunning());
    EXPECT_EQ(dialog.StartButton()->text(), "Cancel");
    EXPECT_TRUE(dialog.IsTimerActive());
    // Waits on both the message line and the full bar, since the test does not rely on either one
    // showing the other has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.lines.size() == 1 && dialog.ProgressBar()->value() == 100; },
                                kWait));
    EXPECT_EQ(output.lines.front(), "INFO : decoding");
    testsupport::SaveScreenshot(dialog, "import-dialog-kind5-running");

    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    // Escape and the close box are each refused while the importer runs, and each refusal shows
    // the must-stop message, which makes two identical ids.
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{kMsgImportMustStop, kMsgImportMustStop}));

    // The child exits with 0 after the stop, yet a cancelled run still ends the dialog with
    // IDCANCEL and stops its timer. No target is written because this script never writes one.
    dialog.StartButton()->click(); // Cancel
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kWait));
    EXPECT_EQ(dialog.GetResult(), IDCANCEL);
    EXPECT_FALSE(dialog.IsTimerActive());
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(ConverterDialogsTest, ImportDialogEndsByItselfEvenUnderAFloodOfStandardError)
{
    UseFakeChild("nmea2Velin");
    CVlmSimpleImporterDlg dialog(source, 0, Context());
    ASSERT_TRUE(testsupport::ShowActive(dialog));
    // The child writes its argv into the target, so the target exists afterwards. It then floods
    // standard error before reporting progress and an info message. On success none of the
    // standard error reaches the output panel: only "INFO : done" does.
    Script({"argv " + target, "err 10485760", "progress 1000", "out message info done", "exit 0"});
    dialog.StartButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kWait));
    EXPECT_EQ(dialog.GetResult(), IDOK);
    // The target is the source path with .txt replaced by .velin: "decoded log.velin".
    EXPECT_EQ(dialog.GetTargetFile(), target);
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(output.lines, std::vector<std::string>{"INFO : done"});
}

TEST_F(ConverterDialogsTest, ClosingAnIdleDialogCancelsIt)
{
    // No fake child is set and Start is never pressed, so Escape on the idle dialog closes it with
    // IDCANCEL and shows no message.
    CVlmSimpleImporterDlg dialog(source, 1, Context());
    ASSERT_TRUE(testsupport::ShowActive(dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetResult(), IDCANCEL);
    EXPECT_TRUE(services.messages.empty());
}

// A project whose result file exists.
struct ExportDialogTest : ConverterDialogsTest {
    Metier_Velmar::CVlmSimulationParameters parameters;
    std::string input = (dir / "survey.velin").string();
    std::string result = (dir / "survey.velout").string();

    ExportDialogTest()
    {
        testsupport::WriteFileBytes(input, "in");
        testsupport::WriteFileBytes(result, "out");
        parameters.m_inputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>(input, &parameters);
        parameters.m_outputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>(result, &parameters);
        // Source index 1 takes the result file and format index 1 gives KML, so the target is
        // proposed as "survey.velout" plus ".kml" (see the check of the target row below).
        SetString(*configuration.m_simpleExporter->m_general->m_idxSource, "1");
        SetString(*configuration.m_simpleExporter->m_general->m_idxFormat, "1");
        UseFakeChild("velout2Kml");
    }
};

TEST_F(ExportDialogTest, KmlFromTheResultFileOpensTheTargetAndCloses)
{
    // Records what the dialog asks the desktop to open, instead of opening it.
    dialogtest::UrlRecorder desktop;
    CVlmSimpleExporterDlg dialog(parameters, Context());
    ASSERT_TRUE(testsupport::ShowActive(dialog));
    EXPECT_EQ(dialog.windowTitle(), "Export data");
    EXPECT_EQ(dialog.size(), QSize(602, 458));
    EXPECT_TRUE(dialog.OpenAtEndBox()->isChecked());
    EXPECT_TRUE(dialog.CloseAtEndBox()->isChecked());
    const std::string kml = (dir / "survey.velout.kml").string();
    EXPECT_EQ(dialog.Form().GetTargetRow()->GetValueText(), kml);
    testsupport::SaveScreenshot(dialog, "export-dialog-kml-result");

    Script({"argv " + kml, "progress 3", "exit 0"});
    dialog.StartButton()->click();
    // The exporter labels its running button "Stop", where the importer and updater use "Cancel".
    EXPECT_EQ(dialog.StartButton()->text(), "Stop");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kWait));
    EXPECT_EQ(dialog.GetResult(), IDOK);
    EXPECT_EQ(desktop.opened, std::vector<std::string>{kml});
    EXPECT_EQ(dialog.StartButton()->text(), "Start");
    // Once the run ends the button goes back to "Start" and the progress bar is reset to 0.
    EXPECT_EQ(dialog.ProgressBar()->value(), 0);
}

TEST_F(ExportDialogTest, AFailedExportKeepsTheDialogOpenAndTheTargetClosed)
{
    dialogtest::UrlRecorder desktop;
    CVlmSimpleExporterDlg dialog(parameters, Context());
    ASSERT_TRUE(testsupport::ShowActive(dialog));
    // The child fails with exit status 2. Its standard error text is the second line in the output
    // panel.
    Script({"errtext Velout2Kml: bad file", "exit 2"});
    dialog.StartButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Form().IsRunning(); }, kWait));
    // Gives the dialog time to close or open the target if it were going to, so the checks that
    // follow mean something.
    QTest::qWait(50);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(desktop.opened.empty());
    ASSERT_EQ(output.lines.size(), 2u);
    EXPECT_EQ(output.lines[1], "Velout2Kml: bad file");
    // Idle again: the close box works.
    EXPECT_TRUE(dialog.close());
}

TEST_F(ExportDialogTest, TheCheckBoxesAndTheWindowGoBackToTheSettings)
{
    {
        CVlmSimpleExporterDlg dialog(parameters, Context());
        ASSERT_TRUE(testsupport::ShowActive(dialog));
        dialog.OpenAtEndBox()->click();
        dialog.resize(640, 480);
        dialog.Grid()->SetLabelColumnWidth(150);
        QTest::qWait(10);
    }
    const auto& section = *configuration.m_simpleExporter;
    EXPECT_FALSE(section.m_general->m_openAtEnd->GetBool());
    EXPECT_TRUE(section.m_general->m_closeAtEnd->GetBool());
    EXPECT_EQ(section.m_width->ReadText(), "640");
    EXPECT_EQ(section.m_height->ReadText(), "480");
    EXPECT_EQ(section.m_firstColumnWidth->ReadText(), "150");
    // Built but not shown: its size, check box and column width come from the settings alone.
    CVlmSimpleExporterDlg again(parameters, Context());
    EXPECT_EQ(again.size(), QSize(640, 480));
    EXPECT_FALSE(again.OpenAtEndBox()->isChecked());
    EXPECT_EQ(again.Grid()->GetLabelColumnWidth(), 150);
}

TEST_F(ConverterDialogsTest, UpdateDialogKeepsItsChoiceAndSizeAndEndsWithTheUpdater)
{
    UseFakeChild("velinRenew");
    {
        CVlmVelinRenewDlg dialog(source, Context());
        ASSERT_TRUE(testsupport::ShowActive(dialog));
        EXPECT_EQ(dialog.windowTitle(), "Update data file version");
        Outils_Controles_HierarchicalGrid::CHGItmCombo& backup = *dialog.Form().GetBackupRow();
        EXPECT_EQ(backup.GetValueText(), "Yes");
        // Ends an edit of the combo as if "No", index 1, had been picked from its list.
        backup.m_list->Attach(&backup);
        backup.m_list->EndEdit(false, "No", 1);
        dialog.resize(500, 300);
        // The updater is idle, so the close box is accepted, and the choice and size are in the
        // settings once the block ends.
        EXPECT_TRUE(dialog.close());
    }
    EXPECT_FALSE(configuration.m_velinRenew->m_backup->GetBool());
    EXPECT_EQ(configuration.m_velinRenew->m_width->ReadText(), "500");
    CVlmVelinRenewDlg dialog(source, Context());
    ASSERT_TRUE(testsupport::ShowActive(dialog));
    EXPECT_EQ(dialog.Form().GetBackupRow()->GetValueText(), "No");
    EXPECT_EQ(dialog.size(), QSize(500, 300));
    // The child reports progress and exits with 0, which ends the dialog with IDOK.
    Script({"progress 2", "exit 0"});
    dialog.StartButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kWait));
    EXPECT_EQ(dialog.GetResult(), IDOK);
}

} // namespace
