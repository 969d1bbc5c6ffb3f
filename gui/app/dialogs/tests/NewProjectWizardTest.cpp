/*
 * Drives the new-project wizard through its edits and browse buttons, then checks what the edits
 * show, where the focus lands and what project accept builds. The wizard runs on fake UI services
 * and a fake type detection. Each test starts with a temporary folder holding one packet
 * recording, which is registered with the fake detection under its path, and a wizard already
 * shown active. The fake services return queued answers to the file, folder and import dialogs and
 * record each dialog opened and each message id shown. So a test queues its answers before
 * clicking and reads the records afterwards.
 */
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "gui/app/dialogs/NewProjectWizard.h"
#include "gui/app/model/Project.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeDataFileTypeDetection.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/qt/QtTestMain.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Dialogue_Velmar;

namespace {

// An input file whose IMU says it comes from equipment 9.
std::string WriteRecording(const std::string& path)
{
    testsupport::KvfFixturePacket imu{static_cast<std::uint16_t>(Persistance_Kvf_Velin::E_velinImu),
                                      testsupport::MakeDatedPayload(40, 10'000'000)};
    imu.payload[10] = 9;
    const auto entry = testsupport::VelinChannelEntry(Persistance_Kvf_Velin::E_velinImu,
                                                      static_cast<std::uint16_t>(Persistance_Kvf_Velin::E_velinImu));
    // An empty string is returned when the fixture cannot be written, and SetUp then registers an
    // empty path as the recording.
    return testsupport::WriteVelinTableFixture(path, {entry}, {imu}) ? path : std::string();
}

class NewProjectWizardTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The space in the file name reaches the proposed project name unchanged, as "dive 3".
        recording = WriteRecording((dir / "dive 3.velin").string());
        // Registering the recording as a packet file lets accept take it as it is. The second test
        // registers another path as a decoded INS file to reach the import dialog instead.
        detection.types[recording] = Outils_Application::kDataFilePacketFile;
        // ASSERT stops the test here when the wizard cannot be shown active, because the focus
        // checks below mean nothing otherwise.
        ASSERT_TRUE(testsupport::ShowActive(wizard));
    }
    QLineEdit* Edit(E_newProjectEdit id) const { return wizard.Edit(id); }

    testsupport::TempDir dir;
    testsupport::FakeUiServices services;
    testsupport::FakeDataFileTypeDetection detection;
    // The first test expects the built project's GPS altitude reference to equal this last
    // argument, 1.
    CNewProjectWizard wizard{services, detection, 1};
    std::string recording;
};

} // namespace

TEST_F(NewProjectWizardTest, BrowsingTheRecordingNamesTheProjectAndOkBuildsIt)
{
    // One queued answer: the file dialog opened by browse button 1006 returns the recording.
    services.fileAnswers = {recording};
    QTest::mouseClick(wizard.BrowseButton(1006), Qt::LeftButton);
    EXPECT_EQ(Edit(kEditRecording)->text().toStdString(), recording);
    // The name is the file name without its extension, and the folder is the file's folder: "dive
    // 3.velin" in dir proposes "dive 3" in dir.
    EXPECT_EQ(Edit(kEditName)->text(), "dive 3");
    EXPECT_EQ(Edit(kEditFolder)->text().toStdString(), dir.path().string());
    EXPECT_TRUE(Edit(kEditRecording)->hasFocus());
    ASSERT_EQ(services.fileDialogs.size(), 1u);
    // The recording edit was empty before the click, and so is the dialog's initial path.
    EXPECT_EQ(services.fileDialogs[0].options.initialPath, "");

    // The folder browser starts on the folder text.
    services.folderAnswers = {std::nullopt};
    // The queued nullopt answers the folder dialog with no folder; only the folder the dialog
    // started on is checked.
    QTest::mouseClick(wizard.BrowseButton(1008), Qt::LeftButton);
    ASSERT_EQ(services.folderDialogs.size(), 1u);
    EXPECT_EQ(services.folderDialogs[0].initialFolder, dir.path().string());

    // Accept with valid edits closes the wizard and leaves the built project to TakeProject. The
    // project path joins the folder, the name and ".vlprj", giving dir/"dive 3.vlprj".
    wizard.accept();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_FALSE(wizard.isVisible());
    const auto project = wizard.TakeProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetParameters()->m_gpsAltitudeReference, 1);
    EXPECT_EQ(wizard.GetProjectPath(), (dir / "dive 3.vlprj").string());
}

TEST_F(NewProjectWizardTest, RefusalKeepsTheDialogOpenWithTheFocusOnTheEditToCorrect)
{
    // The name "a/b" is refused with message 328. The wizard stays open and moves the focus from
    // the recording edit to the name edit that caused the refusal.
    Edit(kEditRecording)->setText(QString::fromStdString(recording));
    Edit(kEditName)->setText("a/b");
    Edit(kEditFolder)->setText(QString::fromStdString(dir.path().string()));
    Edit(kEditRecording)->setFocus();
    wizard.accept();
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(services.MessageIds(), std::vector<int>{328});
    EXPECT_TRUE(Edit(kEditName)->hasFocus());

    // Once the name is corrected, a folder that was never created is the next refusal: the focus
    // goes to the folder edit and no project is built.
    Edit(kEditName)->setText("good");
    Edit(kEditFolder)->setText(QString::fromStdString((dir / "none").string()));
    wizard.accept();
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_TRUE(Edit(kEditFolder)->hasFocus());
    EXPECT_EQ(wizard.TakeProject(), nullptr);

    // A converted recording shows in its edit.
    const std::string log = (dir / "log.txt").string();
    // One byte of content is enough, because the fake detection, not the file's content, gives the
    // type.
    testsupport::WriteFileBytes(log, "x");
    detection.types[log] = Outils_Application::kDataFileDecodedIns;
    Edit(kEditRecording)->setText(QString::fromStdString(log));
    Edit(kEditFolder)->setText(QString::fromStdString(dir.path().string()));
    // The import dialog's queued answer is the converted file. It replaces the log path in the
    // recording edit, and the wizard then closes.
    services.importAnswers = {recording};
    wizard.accept();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(Edit(kEditRecording)->text().toStdString(), recording);
    ASSERT_EQ(services.importDialogs.size(), 1u);
    EXPECT_EQ(services.importDialogs[0].importerKind, 5);
}

// Picture for the screenshot script.
TEST_F(NewProjectWizardTest, Screenshot)
{
    Edit(kEditRecording)->setText(QString::fromStdString(recording));
    // The INS configuration path names a file that is never created; only its text appears in the
    // picture.
    Edit(kEditInsConfiguration)->setText(QString::fromStdString((dir / "ins.txt").string()));
    Edit(kEditName)->setText("dive 3");
    Edit(kEditFolder)->setText(QString::fromStdString(dir.path().string()));
    testsupport::SaveScreenshot(wizard, "new-project-wizard");
}
