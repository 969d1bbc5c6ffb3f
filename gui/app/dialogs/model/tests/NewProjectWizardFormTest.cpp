/*
 * Tests the new-project wizard's form without its window. The cases cover OK's checks and
 * questions in their order, the project it builds from a recording, relative paths, and the browse
 * buttons with their effect on the name and folder. Each case gets a temporary folder of prepared
 * files and a detection told each file's type. It also gets services whose answers to messages,
 * file, folder, import and update dialogs are queued ahead and whose dialogs are recorded. The
 * form's four texts are set directly; OnOk then either hands over one project through TakeProject
 * or refuses, with the focus on the edit at fault.
 */
#include "WizardFixtures.h"

#include "gui/app/dialogs/model/DialogTexts.h"
#include "gui/app/dialogs/model/FolderDialog.h"
#include "gui/app/dialogs/model/NewProjectWizardForm.h"
#include "gui/app/model/Project.h"
#include "testsupport/gui/FakeDataFileTypeDetection.h"
#include "testsupport/gui/FakeUiServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

using namespace Dialogue_Velmar;
using namespace wizardtest;
using Outils_Application::MessageAnswer;
using Outils_Application::MessageButtons;
using Outils_Application::MessageIcon;
namespace fs = std::filesystem;

namespace {

// Short names for the answers queued in the case table.
constexpr auto Ok = MessageAnswer::Ok;
constexpr auto Cancel = MessageAnswer::Cancel;

// A temporary folder with the files the cases need, a fake detection that knows them, and
// a form whose four texts name a valid new project.
struct WizardCase {
    testsupport::TempDir dir;
    testsupport::FakeUiServices services;
    testsupport::FakeDataFileTypeDetection detection;
    CNewProjectWizardForm form{services, detection};
    // Paths of the prepared files, each named by what it is meant to trigger.
    std::string good, outdated, cut, noImu, converted, text;

    WizardCase()
    {
        // Two full recordings: the one the form starts with, and the one a conversion answers
        // with.
        good = WriteRecording((dir / "run.velin").string(), 9);
        converted = WriteRecording((dir / "converted.velin").string(), 9);
        // A packet file with no packets, so there is no IMU packet to read the equipment from.
        noImu = WriteRecordingPackets((dir / "no-imu.velin").string(), {});
        outdated = (dir / "old.velin").string();
        testsupport::WriteVeloutFixture(outdated, {}); // an output file is an outdated input file
        const std::string bytes = testsupport::ReadFileBytes(good);
        cut = (dir / "cut.velin").string();
        // The first 100 bytes of a good recording: typed as a packet file, but not readable as
        // one.
        testsupport::WriteFileBytes(cut, bytes.substr(0, 100));
        text = (dir / "log.txt").string();
        testsupport::WriteFileBytes(text, "some log\n");
        // The detection is told each packet file's type by its exact path; the text log stays
        // untyped unless a case types it.
        for (const std::string* packetFile : {&good, &converted, &noImu, &outdated, &cut})
            detection.types[*packetFile] = Outils_Application::kDataFilePacketFile;
        // The project folder must exist for OK to accept it.
        fs::create_directory(dir / "projects");
        form.m_recording = good;
        form.m_name = "mission";
        form.m_folder = (dir / "projects").string();
    }
    // Where OK puts the project: the folder text, then the name with .vlprj.
    std::string ProjectFile() const { return (dir / "projects" / "mission.vlprj").string(); }
};

} // namespace

// Every refusal and question of OK, in its order, with the answers given and where the focus
// goes; a refusal or a stop hands over no project.
TEST(NewProjectWizardFormTest, OkChecksAndAsksInOrder)
{
    using Setup = std::function<void(WizardCase&)>;
    // One OK run: the setup before it, the answers queued for its message boxes, the message ids
    // expected in order, and whether a project is built. It also records the focused edit, the
    // importer kinds opened and how many update dialogs were shown.
    struct Case {
        const char* name;
        Setup setup;
        std::deque<MessageAnswer> answers;
        std::vector<int> messages;
        bool built;
        E_newProjectEdit focus = kEditNone;
        std::vector<int> imports = {};       // importer kinds asked
        int renews = 0;
    };
    // Each row changes one thing in a valid wizard, so the expected messages come from that change
    // alone.
    const Case cases[] = {
        {"recording missing", [](WizardCase& c) { c.form.m_recording = (c.dir / "none.velin").string(); }, {},
         {327}, false, kEditRecording},
        // Something there that is no file is not "not found": what it is gets named.
        {"recording is a folder", [](WizardCase& c) { c.form.m_recording = c.dir.path().string(); }, {}, {3603},
         false, kEditRecording},
        {"recording is a FIFO",
         [](WizardCase& c) {
             // A named pipe exists but is not a regular file, so it gets the same message as a
             // folder rather than the not-found one.
             c.form.m_recording = (c.dir / "fifo").string();
             ::mkfifo(c.form.m_recording.c_str(), 0600);
         },
         {}, {3603}, false, kEditRecording},
        {"configuration is a folder", [](WizardCase& c) { c.form.m_insConfiguration = c.dir.path().string(); }, {},
         {3603}, false, kEditInsConfiguration},
        {"recording missing before configuration missing",
         [](WizardCase& c) {
             // An empty recording text is reported before a configuration that does not exist.
             c.form.m_recording.clear();
             c.form.m_insConfiguration = (c.dir / "none.txt").string();
         },
         {}, {327}, false, kEditRecording},
        {"configuration missing", [](WizardCase& c) { c.form.m_insConfiguration = (c.dir / "none.txt").string(); },
         {}, {327}, false, kEditInsConfiguration},
        {"name empty", [](WizardCase& c) { c.form.m_name.clear(); }, {}, {328}, false, kEditName},
        {"name with a folder", [](WizardCase& c) { c.form.m_name = "../mission"; }, {}, {328}, false, kEditName},
        {"name is a dot", [](WizardCase& c) { c.form.m_name = "."; }, {}, {328}, false, kEditName},
        {"name is two dots", [](WizardCase& c) { c.form.m_name = ".."; }, {}, {328}, false, kEditName},
        {"folder missing", [](WizardCase& c) { c.form.m_folder = (c.dir / "none").string(); }, {}, {329}, false,
         kEditFolder},
        {"folder empty", [](WizardCase& c) { c.form.m_folder.clear(); }, {}, {329}, false, kEditFolder},
        {"folder is a file", [](WizardCase& c) { c.form.m_folder = c.good; }, {}, {333}, false, kEditFolder},
        {"detection fails", [](WizardCase& c) { c.detection.unreadable.insert(c.good); }, {}, {700}, false},
        {"packet file", nullptr, {}, {}, true},
        {"outdated, upgrade refused", [](WizardCase& c) { c.form.m_recording = c.outdated; }, {Cancel}, {703}, false},
        {"outdated, update cancelled", [](WizardCase& c) { c.form.m_recording = c.outdated; }, {Ok}, {703}, false,
         kEditNone, {}, 1},
        // The fake update leaves the file as it was: no IMU packet to read the equipment from.
        {"outdated, updated",
         [](WizardCase& c) {
             c.form.m_recording = c.outdated;
             // The update dialog is answered with success this time.
             c.services.renewAnswers = {true};
         },
         {Ok}, {703, 356}, false, kEditNone, {}, 1},
        {"unreadable packet file is unrecognised", [](WizardCase& c) { c.form.m_recording = c.cut; }, {Cancel}, {701},
         false},
        {"unrecognised, conversion refused", [](WizardCase& c) { c.form.m_recording = c.text; }, {Ok, Cancel},
         {701, 702}, false},
        {"unrecognised converted as a raw INS log",
         [](WizardCase& c) {
             c.form.m_recording = c.text;
             // The import dialog answers with the path of the converted recording.
             c.services.importAnswers = {c.converted};
         },
         {Ok, Ok}, {701, 702}, true, kEditRecording, {3}},
        {"raw INS log, conversion refused",
         [](WizardCase& c) {
             c.form.m_recording = c.text;
             // Typed as a raw INS log, the recording gets only the second of the two messages an
             // unrecognised file gets.
             c.detection.types[c.text] = Outils_Application::kDataFileRawIns;
         },
         {Cancel}, {702}, false},
        {"raw INS log, import cancelled",
         [](WizardCase& c) {
             c.form.m_recording = c.text;
             c.detection.types[c.text] = Outils_Application::kDataFileRawIns;
         },
         {Ok}, {702}, false, kEditNone, {3}},
        {"decoded INS log converted",
         [](WizardCase& c) {
             c.form.m_recording = c.text;
             c.detection.types[c.text] = Outils_Application::kDataFileDecodedIns;
             // A decoded INS log is converted with importer kind 5 rather than 3.
             c.services.importAnswers = {c.converted};
         },
         {Ok}, {702}, true, kEditRecording, {5}},
        {"converted file missing",
         [](WizardCase& c) {
             c.form.m_recording = c.text;
             c.detection.types[c.text] = Outils_Application::kDataFileDecodedIns;
             // The import answers with a path that does not exist, so OK refuses, even though the
             // recording text now names that path.
             c.services.importAnswers = {(c.dir / "gone.velin").string()};
         },
         {Ok}, {702}, false, kEditRecording, {5}},
        {"NMEA log offered as a raw INS log",
         [](WizardCase& c) {
             c.form.m_recording = c.text;
             c.detection.types[c.text] = Outils_Application::kDataFileNmea;
             // An NMEA log gets the same messages and importer kind as an unrecognised file.
             c.services.importAnswers = {c.converted};
         },
         {Ok, Ok}, {701, 702}, true, kEditRecording, {3}},
        {"project exists, overwrite refused",
         [](WizardCase& c) { testsupport::WriteFileBytes(c.ProjectFile(), "old"); }, {Cancel}, {334}, false},
        {"project exists, overwritten", [](WizardCase& c) { testsupport::WriteFileBytes(c.ProjectFile(), "old"); },
         {Ok}, {334}, true},
        {"configuration does not import",
         [](WizardCase& c) {
             // A text file that is no INS configuration.
             c.form.m_insConfiguration = c.text;
         },
         {}, {348}, false},
        {"no IMU packet", [](WizardCase& c) { c.form.m_recording = c.noImu; }, {}, {356}, false},
    };
    // Every case starts from a fresh fixture, so no file or answer carries over from one case into
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WizardCase w;
        if (c.setup)
            c.setup(w);
        w.services.messageAnswers = c.answers;
        // The texts before OK, kept to check which of them OK changed.
        const std::string recordingBefore = w.form.m_recording;
        const std::string configurationBefore = w.form.m_insConfiguration;
        const std::string nameBefore = w.form.m_name;
        const std::string folderBefore = w.form.m_folder;

        EXPECT_EQ(w.form.OnOk(0), c.built);
        EXPECT_EQ(w.services.MessageIds(), c.messages);
        // For the unusable-file message, the text names the path and whether it is a folder or a
        // FIFO.
        if (c.messages == std::vector<int>{kIdsFileUnusable}) {
            const std::string path = c.focus == kEditRecording ? w.form.m_recording : w.form.m_insConfiguration;
            const std::string kind = fs::is_directory(path) ? "(a folder)" : "(a FIFO)";
            EXPECT_EQ(w.services.messages[0].text,
                      "File cannot be used: " + path + " (not a regular file " + kind + ")");
        }
        EXPECT_EQ(w.form.GetFocus(), c.focus);
        std::vector<int> imports;
        // Every import dialog is opened on the recording as typed, before any conversion.
        for (const auto& import : w.services.importDialogs) {
            EXPECT_EQ(import.sourcePath, recordingBefore);
            imports.push_back(import.importerKind);
        }
        EXPECT_EQ(imports, c.imports);
        EXPECT_EQ(static_cast<int>(w.services.renewDialogs.size()), c.renews);
        // Only a conversion changes a text: the recording becomes the converted file.
        EXPECT_EQ(w.form.m_insConfiguration, configurationBefore);
        EXPECT_EQ(w.form.m_name, nameBefore);
        EXPECT_EQ(w.form.m_folder, folderBefore);
        // The recording text changes only when every expected import dialog opened and the focus
        // is on the recording. This includes the case whose converted file is absent.
        if (!c.imports.empty() && w.services.importDialogs.size() == c.imports.size() && c.focus == kEditRecording)
            EXPECT_NE(w.form.m_recording, recordingBefore); // the edit shows the converted file
        else
            EXPECT_EQ(w.form.m_recording, recordingBefore);

        std::unique_ptr<Metier_Velmar::CVlmProject> project = w.form.TakeProject();
        ASSERT_EQ(project != nullptr, c.built);
        if (project) {
            // The project's input file is the recording text as it stands after OK, so a converted
            // recording is the one used.
            EXPECT_EQ(project->GetParameters()->m_inputDataFile->m_path, w.form.m_recording);
        }
        EXPECT_EQ(w.form.TakeProject(), nullptr); // handed over once
        // The wizard writes no project file itself.
        if (c.messages != std::vector<int>{334}) {
            EXPECT_FALSE(fs::exists(w.ProjectFile()));
        }
        // Every message box is a warning with OK, but for the questions.
        for (const auto& message : w.services.messages) {
            // Only messages 702 and 334 are questions; those two, plus 701 and 703, offer OK and
            // Cancel, and all others offer OK alone.
            const bool question = message.textId == 702 || message.textId == 334;
            const bool okCancel = question || message.textId == 701 || message.textId == 703;
            EXPECT_EQ(message.icon, question ? MessageIcon::Question : MessageIcon::Warning) << message.textId;
            EXPECT_EQ(message.buttons, okCancel ? MessageButtons::OkCancel : MessageButtons::Ok) << message.textId;
        }
    }
}

// The project built from the recording: the equipment's INS type and algorithm, the heave
// algorithm, the processing period of the IMU, the default GPS altitude reference, the paths.
TEST(NewProjectWizardFormTest, ProjectTakesTheRecordingAndTheDefaults)
{
    // A recorded equipment code, an optional configured type, the altitude mode passed to OnOk,
    // and the equipment and algorithm the project must end with.
    struct Case {
        const char* name;
        int recordedEquipment;
        const char* configuredType; // [Info] Type of the INI configuration, none when null
        int gpsAltitudeMode;
        int equipment;
        int algorithm;
    };
    // Without a configuration the recorded code is taken. With one, the recorded code wins, except
    // that a recorded 13 under a configured 15 keeps 15 and an unknown recorded code leaves the
    // configured type.
    const Case cases[] = {
        {"marine system", 9, nullptr, 0, 9, 0},
        {"ellipsoid by default", 1, nullptr, 1, 1, 0},
        {"airborne system", 14, nullptr, 0, 14, 1},
        {"land system 13", 13, nullptr, 0, 13, 1},
        {"configured 15, recorded 13: 15 kept", 13, "15", 0, 15, 1},
        {"configured 13, recorded 15", 15, "13", 0, 15, 1},
        {"configured 15, recorded 9", 9, "15", 0, 9, 0},
        {"unknown code recorded: the configured type stays", 42, "14", 0, 14, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WizardCase w;
        // The recording's packets span ticks 20'000'000 to 80'000'000, which become the
        // simulation's begin and end.
        w.form.m_recording = WriteRecording((w.dir / "land.velin").string(), static_cast<std::uint8_t>(c.recordedEquipment),
                                            20'000'000, 80'000'000);
        w.detection.types[w.form.m_recording] = Outils_Application::kDataFilePacketFile;
        if (c.configuredType) {
            w.form.m_insConfiguration = (w.dir / "ins.txt").string();
            // An INI configuration whose [Info] Type gives the configured type.
            testsupport::WriteFileBytes(w.form.m_insConfiguration,
                                        kIniRequired + "[Info]\nType=" + c.configuredType + "\n");
        }
        ASSERT_TRUE(w.form.OnOk(c.gpsAltitudeMode));
        EXPECT_TRUE(w.services.messages.empty());
        const auto project = w.form.TakeProject();
        const Metier_Velmar::CVlmSimulationParameters& p = *project->GetParameters();
        EXPECT_EQ(p.m_insConfiguration->m_insType->m_equipment, c.equipment);
        EXPECT_EQ(p.m_processingMode, c.algorithm);
        // The heave algorithm is 2 in every case, whatever the equipment.
        EXPECT_EQ(p.m_heaveAlgorithm, 2);
        EXPECT_EQ(p.m_gpsAltitudeReference, c.gpsAltitudeMode);
        EXPECT_EQ(p.m_simulationBegin, Outils_Temps::CDateTimeSpan(20'000'000));
        EXPECT_EQ(p.m_simulationEnd, Outils_Temps::CDateTimeSpan(80'000'000));
        // The result file takes the project's name with .velout, in the project folder.
        EXPECT_EQ(p.m_outputDataFile->m_path, (w.dir / "projects" / "mission.velout").string());
        EXPECT_EQ(w.form.GetProjectPath(), w.ProjectFile());
    }
}

// Paths typed relative to the working folder: the project names its files absolutely.
TEST(NewProjectWizardFormTest, RelativePathsBecomeAbsolute)
{
    WizardCase w;
    // The resolved folder becomes the working folder for the scope of this test.
    const fs::path here = fs::canonical(w.dir.path());
    testsupport::ScopedWorkingFolder working(here);
    // The detection is told the absolute path, so it knows the recording only if the form makes
    // the typed path absolute before asking.
    w.detection.types[(here / "run.velin").string()] = Outils_Application::kDataFilePacketFile;
    w.form.m_recording = "./run.velin";
    // A folder with a .. step, expected back as here/projects.
    w.form.m_folder = "projects/../projects";
    ASSERT_TRUE(w.form.OnOk(0)) << testing::PrintToString(w.services.MessageIds());
    EXPECT_EQ(w.form.GetProjectPath(), (here / "projects" / "mission.vlprj").string());
    const auto project = w.form.TakeProject();
    EXPECT_EQ(project->GetParameters()->m_inputDataFile->m_path, (here / "run.velin").string());
    EXPECT_EQ(project->GetParameters()->m_outputDataFile->m_path, (here / "projects" / "mission.velout").string());
}

TEST(NewProjectWizardFormTest, BrowseFillsNameAndFolderUnlessTheOperatorGaveThem)
{
    struct Case {
        const char* name;
        const char* folder;
        const char* expectedName;
        const char* expectedFolder;
    };
    // Name and folder, each empty or given, in all four combinations.
    const Case cases[] = {
        {"", "", "dive 12", "/data/2011"},
        {"kept", "", "kept", "/data/2011"},
        {"", "/kept", "dive 12", "/kept"},
        {"kept", "/kept", "kept", "/kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.folder);
        testsupport::FakeUiServices services;
        testsupport::FakeDataFileTypeDetection detection;
        CNewProjectWizardForm form(services, detection);
        form.m_recording = "/data/old.velin";
        form.m_name = c.name;
        form.m_folder = c.folder;
        // The file dialog's queued answer: the path's stem, space included, becomes the name, and
        // its folder becomes the folder.
        services.fileAnswers = {std::string("/data/2011/dive 12.p2")};
        ASSERT_TRUE(form.BrowseRecording());
        EXPECT_EQ(form.m_recording, "/data/2011/dive 12.p2");
        EXPECT_EQ(form.m_name, c.expectedName);
        EXPECT_EQ(form.m_folder, c.expectedFolder);
        EXPECT_EQ(form.GetFocus(), kEditRecording);
        ASSERT_EQ(services.fileDialogs.size(), 1u);
        const auto& options = services.fileDialogs[0].options;
        // The dialog opens on the previous recording and accepts only an existing file, with velin
        // as the default extension.
        EXPECT_EQ(options.initialPath, "/data/old.velin");
        EXPECT_EQ(options.defaultExtension, "velin");
        EXPECT_TRUE(options.fileMustExist);
    }
}

TEST(NewProjectWizardFormTest, NameAndFolderFollowTheLastRecordingPicked)
{
    testsupport::FakeUiServices services;
    testsupport::FakeDataFileTypeDetection detection;
    CNewProjectWizardForm form(services, detection);
    auto pick = [&](const std::string& path) {
        services.fileAnswers = {path};
        ASSERT_TRUE(form.BrowseRecording());
    };
    pick("/data/first/dive 1.velin");
    // A second pick replaces the name and folder the first pick filled in.
    pick("/data/second/dive 2.velin");
    EXPECT_EQ(form.m_name, "dive 2");
    EXPECT_EQ(form.m_folder, "/data/second");
    // A typed name stays; the folder still follows.
    form.m_name = "survey";
    pick("/data/third/dive 3.velin");
    EXPECT_EQ(form.m_name, "survey");
    EXPECT_EQ(form.m_folder, "/data/third");
    // A chosen folder stays too; a name typed back to empty follows again.
    services.folderAnswers = {std::string("/projects")};
    ASSERT_TRUE(form.BrowseFolder());
    form.m_name.clear();
    pick("/data/fourth/dive 4.velin");
    EXPECT_EQ(form.m_name, "dive 4");
    EXPECT_EQ(form.m_folder, "/projects");
}

TEST(NewProjectWizardFormTest, BrowseButtonsCancelledChangeNothing)
{
    testsupport::FakeUiServices services;
    testsupport::FakeDataFileTypeDetection detection;
    CNewProjectWizardForm form(services, detection);
    form.m_insConfiguration = "/cfg/ins.txt";
    form.m_folder = "/projects";
    // No answers are queued, so each dialog is cancelled and returns false.
    EXPECT_FALSE(form.BrowseRecording());
    EXPECT_FALSE(form.BrowseInsConfiguration());
    EXPECT_FALSE(form.BrowseFolder());
    EXPECT_TRUE(form.m_recording.empty());
    EXPECT_TRUE(form.m_name.empty());
    EXPECT_EQ(form.m_insConfiguration, "/cfg/ins.txt");
    EXPECT_EQ(form.m_folder, "/projects");
    EXPECT_EQ(form.GetFocus(), kEditNone);

    services.fileAnswers = {std::string("/cfg/other.txt")};
    services.folderAnswers = {std::string("/elsewhere")};
    EXPECT_TRUE(form.BrowseInsConfiguration());
    EXPECT_EQ(form.m_insConfiguration, "/cfg/other.txt");
    EXPECT_TRUE(form.BrowseFolder());
    EXPECT_EQ(form.m_folder, "/elsewhere");
    EXPECT_EQ(form.GetFocus(), kEditFolder);
    EXPECT_TRUE(form.m_name.empty()); // only the recording's browse names the project

    // Index 1 is the configuration dialog, index 0 being the cancelled recording browse; it opens
    // on the current configuration text with the .txt filter.
    EXPECT_EQ(services.fileDialogs[1].options.initialPath, "/cfg/ins.txt");
    EXPECT_EQ(services.fileDialogs[1].options.filter, "INS configuration file (*.txt)|*.txt|All file (*.*)|*.*||");
    // The folder browser opens on the folder text, with its title.
    ASSERT_EQ(services.folderDialogs.size(), 2u);
    // The second folder dialog opened on /projects, which was the folder text at that point.
    EXPECT_EQ(services.folderDialogs[1].initialFolder, "/projects");
    EXPECT_EQ(services.folderDialogs[1].title, "Please, select a folder for your project");
}

// DoModal gives 2 when cancelled and 1 with a chosen folder; a cancel keeps the start folder.
TEST(FolderDialogTest, ReturnsOkWithTheChosenFolderOrCancel)
{
    testsupport::FakeUiServices services;
    Outils_UserInterface::CFolderDialog dialog(services);
    dialog.SetFolderPath("/start");
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(dialog.GetFolderPath(), "/start");
    services.folderAnswers = {std::string("/chosen")};
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.GetFolderPath(), "/chosen");
    // The second dialog opened on /start, the path the cancelled first dialog had kept.
    EXPECT_EQ(services.folderDialogs[1].initialFolder, "/start");
}
