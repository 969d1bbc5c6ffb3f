// The suite's own converters run from the dialogs, as the operator runs them: Start pressed
// once the modal dialog shows.

#include "DialogFixture.h"

#include "common/kvf/velin/KvfVelinFileV3.h"
#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HGTextEditSession.h"
#include "gui/tools/ToolMessages.h"
#include "gui/app/tooldialogs/ToolDialogRunners.h"
#include "gui/app/tooldialogs/VlmSimpleExporterDlg.h"
#include "model/parameters/SimulationParameters.h"
#include "testsupport/gui/qt/QtTestMain.h"
#include "testsupport/TestData.h"
#include "testsupport/process/StopAt.h"
#include "testsupport/velout/VeloutFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <utility>

namespace {

using namespace Application_Velmar;
using Application::SetString;

// Runs `act` on the modal dialog once it shows.
void WhenShown(const std::function<void(CConverterDialog&)>& act)
{
    QTimer::singleShot(10, [act] {
        auto* dialog = qobject_cast<CConverterDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return WhenShown(act);
        act(*dialog);
    });
}

void PressStart()
{
    WhenShown([](CConverterDialog& dialog) { dialog.StartButton()->click(); });
}

// Runs `act` on the modal dialog once the run Start began has ended; nothing when the dialog
// has gone meanwhile.
void WhenRunEnded(const std::function<void(CVlmSimpleExporterDlg&)>& act)
{
    QTimer::singleShot(20, [act] {
        auto* dialog = qobject_cast<CVlmSimpleExporterDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        if (dialog->Form().IsRunning())
            return WhenRunEnded(act);
        act(*dialog);
    });
}

// The bytes a process has read so far (its "rchar").
std::uint64_t BytesRead(pid_t pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// A result file of `count` positions a second apart, heading north.
bool WriteResultTrack(const std::string& path, std::size_t count)
{
    std::vector<velouttest::SResult> results(count);
    for (std::size_t i = 0; i < results.size(); ++i) {
        results[i].ticks = static_cast<std::int64_t>(i) * Outils_Temps::CDateTimeSpan::kTicksPerSecond;
        results[i].latitude = 48.3 + 0.0001 * static_cast<double>(i);
        results[i].longitude = -4.5;
    }
    return velouttest::WriteVeloutFile(path, results);
}

// Each file of a folder and its bytes.
std::map<std::string, std::string> FolderFiles(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? testsupport::ReadFileBytes(entry.path()) : std::string("<not a file>");
    return files;
}

struct RealToolsDialogsTest : dialogtest::DialogFixture {
    std::string log = (dir / "skytraq.log").string();

    void SetUp() override
    {
        dialogtest::DialogFixture::SetUp();
        const std::string source = testsupport::TestDataPath("nmea/skytraq.log");
        if (source.empty())
            return; // skipped
        std::filesystem::copy_file(source, log);
        SetString(*configuration.m_simpleExporter->m_general->m_openAtEnd, "false");
    }
    bool NoErrors() const { return !output.Contains("ERROR"); }
    // The dialog set to export the result run.velout, of 20 positions, to GML.
    bool PrepareGmlExportOfAResult(Metier_Velmar::CVlmSimulationParameters& parameters)
    {
        const std::string result = (dir / "run.velout").string();
        parameters.m_inputDataFile =
            std::make_unique<Metier_Velmar::CVlmDataFile>((dir / "run.velin").string(), &parameters);
        parameters.m_outputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>(result, &parameters);
        SetString(*configuration.m_simpleExporter->m_general->m_idxSource, "1");
        SetString(*configuration.m_simpleExporter->m_general->m_idxFormat, "2");
        SetString(*configuration.m_simpleExporter->m_geo->m_idxFileFormat, "2");
        return WriteResultTrack(result, 20);
    }
};

TEST_F(RealToolsDialogsTest, NmeaLogImportedThenExportedAsText)
{
    PressStart();
    const auto velin = RunImportDialog(nullptr, Context(), log, 0);
    ASSERT_TRUE(velin.has_value()) << output.Text();
    EXPECT_EQ(*velin, (dir / "skytraq.velin").string());
    EXPECT_TRUE(NoErrors()) << output.Text();
    EXPECT_TRUE(output.Contains("INFO : ")) << output.Text();
    Persistance_Kvf_Velin::CKvfVelinFileV3 file;
    ASSERT_TRUE(file.Open(*velin, false));
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    ASSERT_TRUE(file.ReadHeader(header, unsupported));
    EXPECT_FALSE(unsupported);

    // The converted file as an aiding data file of a project, exported as text.
    Metier_Velmar::CVlmSimulationParameters parameters;
    parameters.m_inputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>((dir / "in.velin").string(), &parameters);
    parameters.m_outputDataFile =
        std::make_unique<Metier_Velmar::CVlmDataFile>((dir / "in.velout").string(), &parameters);
    parameters.m_externalDataFiles.push_back(std::make_unique<Metier_Velmar::CVlmDataFile>(*velin, &parameters));
    SetString(*configuration.m_simpleExporter->m_general->m_idxSource, "2");
    SetString(*configuration.m_simpleExporter->m_general->m_idxFormat, "0");
    output.lines.clear();
    PressStart();
    EXPECT_EQ(RunExportDialog(nullptr, Context(), parameters), IDOK);
    const std::filesystem::path text = dir / "skytraq.velin.txt";
    ASSERT_TRUE(std::filesystem::exists(text)) << output.Text();
    EXPECT_GT(std::filesystem::file_size(text), 100u);
    EXPECT_TRUE(NoErrors()) << output.Text();
}

TEST_F(RealToolsDialogsTest, ResultFileExportedAsKmlAndATargetThatIsTheSourceRefused)
{
    const std::string result = (dir / "run.velout").string();
    ASSERT_TRUE(WriteResultTrack(result, 20));
    const std::string before = testsupport::ReadFileBytes(result);
    Metier_Velmar::CVlmSimulationParameters parameters;
    parameters.m_inputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>((dir / "run.velin").string(), &parameters);
    parameters.m_outputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>(result, &parameters);
    SetString(*configuration.m_simpleExporter->m_general->m_idxSource, "1");
    SetString(*configuration.m_simpleExporter->m_general->m_idxFormat, "1");

    // The target typed as the source: refused, the source intact, the dialog still open.
    WhenShown([&](CConverterDialog& dialog) {
        auto& exporter = static_cast<CVlmSimpleExporterDlg&>(dialog);
        Outils_Controles_HierarchicalGrid::CHGTextEditSession(*exporter.Form().GetTargetRow()).End(false, result);
        dialog.StartButton()->click();
        EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgTargetIsSource});
        EXPECT_FALSE(exporter.Form().IsRunning());
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    EXPECT_EQ(RunExportDialog(nullptr, Context(), parameters), IDCANCEL);
    EXPECT_EQ(testsupport::ReadFileBytes(result), before);

    // Next time the target is named after the source again.
    PressStart();
    EXPECT_EQ(RunExportDialog(nullptr, Context(), parameters), IDOK);
    const std::string kml = testsupport::ReadFileBytes(dir / "run.velout.kml");
    EXPECT_NE(kml.find("<kml"), std::string::npos) << output.Text();
    EXPECT_TRUE(NoErrors()) << output.Text();
    EXPECT_EQ(testsupport::ReadFileBytes(result), before);
}

TEST_F(RealToolsDialogsTest, APeriodOutsideTheResultExportsNothingSaysSoAndKeepsTheEarlierTarget)
{
    const std::string result = (dir / "run.velout").string();
    std::vector<velouttest::SResult> results(20);
    for (std::size_t i = 0; i < results.size(); ++i) {
        results[i].ticks = static_cast<std::int64_t>(i) * Outils_Temps::CDateTimeSpan::kTicksPerSecond;
        results[i].latitude = 48.3;
        results[i].longitude = -4.5;
    }
    ASSERT_TRUE(velouttest::WriteVeloutFile(result, results));
    Metier_Velmar::CVlmSimulationParameters parameters;
    parameters.m_inputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>((dir / "run.velin").string(), &parameters);
    parameters.m_outputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>(result, &parameters);
    SetString(*configuration.m_simpleExporter->m_general->m_idxSource, "1");
    SetString(*configuration.m_simpleExporter->m_period->m_from, "5000");
    SetString(*configuration.m_simpleExporter->m_period->m_to, "6000");
    const std::string message = "No record was exported: the channel KALFUS_STD holds none to export from "
                                "5000.000 s to 6000.000 s. No output file was written.";
    // KML and SBET, each over a target left by an earlier export (the overwrite question is
    // answered OK).
    for (const auto& [format, target] : {std::pair{"1", "run.velout.kml"}, std::pair{"4", "run.velout.out"}}) {
        SCOPED_TRACE(target);
        SetString(*configuration.m_simpleExporter->m_general->m_idxFormat, format);
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / target, "an earlier export"));
        output.lines.clear();
        std::string status;
        PressStart();
        WhenRunEnded([&](CVlmSimpleExporterDlg& dialog) {
            status = dialog.StatusLine()->text().toStdString();
            dialog.reject();
        });
        // The failed run leaves the dialog open, whatever "close at the end" says.
        EXPECT_EQ(RunExportDialog(nullptr, Context(), parameters), IDCANCEL) << output.Text();
        EXPECT_TRUE(output.Contains("ERROR : " + message)) << output.Text();
        EXPECT_TRUE(output.Contains("failed (exit status 2)")) << output.Text();
        EXPECT_EQ(status, "ERROR : " + message);
        EXPECT_EQ(testsupport::ReadFileBytes(dir / target), "an earlier export");
    }
}

// Tools > Export to GML beside a schema of the user's at the name of the export's schema: refused,
// the dialog's own line and the output panel say why, and the user's file stays as it was.
TEST_F(RealToolsDialogsTest, AGmlExportBesideTheUsersSchemaIsRefusedAndSaysWhy)
{
    Metier_Velmar::CVlmSimulationParameters parameters;
    ASSERT_TRUE(PrepareGmlExportOfAResult(parameters));
    const std::filesystem::path schema = dir / "run.velout.xsd";
    ASSERT_TRUE(testsupport::WriteFileBytes(schema, "the user's schema"));
    std::string status;
    PressStart();
    WhenRunEnded([&status](CVlmSimpleExporterDlg& dialog) {
        status = dialog.StatusLine()->text().toStdString();
        dialog.reject();
    });
    EXPECT_EQ(RunExportDialog(nullptr, Context(), parameters), IDCANCEL) << output.Text();
    const std::string refusal = "ERROR : " + schema.string() +
                                " is in the way: the GML format writes its .xsd part there and it is no part of an "
                                "earlier run.velout.gml; nothing was written. Move it, or give the output another name.";
    EXPECT_TRUE(output.Contains(refusal)) << output.Text();
    EXPECT_TRUE(output.Contains("failed (exit status 2)")) << output.Text();
    EXPECT_EQ(status, refusal);
    EXPECT_EQ(testsupport::ReadFileBytes(schema), "the user's schema");
    EXPECT_FALSE(std::filesystem::exists(dir / "run.velout.gml"));
}

// Tools > Export to GML with the name the dialog proposes, again and again: each export replaces
// the one before and its schema.
TEST_F(RealToolsDialogsTest, AGmlExportWithTheNameItProposesRunsAgainOverItself)
{
    Metier_Velmar::CVlmSimulationParameters parameters;
    ASSERT_TRUE(PrepareGmlExportOfAResult(parameters));
    SetString(*configuration.m_simpleExporter->m_general->m_closeAtEnd, "false");
    const std::string target = (dir / "run.velout.gml").string();
    for (int time = 0; time < 2; ++time) {
        output.lines.clear();
        std::string status;
        PressStart();
        WhenRunEnded([&status](CVlmSimpleExporterDlg& dialog) {
            status = dialog.StatusLine()->text().toStdString();
            dialog.reject();
        });
        EXPECT_EQ(RunExportDialog(nullptr, Context(), parameters), IDCANCEL) << output.Text();
        EXPECT_EQ(status, "INFO : Export completed: " + target) << time << output.Text();
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "run.velout.xsd"));
    EXPECT_EQ(FolderFiles(dir.path()).size(), 4u) << output.Text();
}

// Tools > Export to a shapefile over an earlier export, Stop pressed before the exporter has
// written a point: every part of the earlier shapefile stays byte for byte, nothing is made
// beside them, and the output panel and the dialog's own line say so. A whole export says it
// completed. The exporter is caught as it makes the folder of its new output, and held there
// until it has read the stop.
TEST_F(RealToolsDialogsTest, AnExportStoppedAtOnceKeepsTheEarlierShapefileAndSaysSo)
{
    testsupport::TempDir project;
    const std::string result = (project / "run.velout").string();
    ASSERT_TRUE(WriteResultTrack(result, 300));
    Metier_Velmar::CVlmSimulationParameters parameters;
    parameters.m_inputDataFile =
        std::make_unique<Metier_Velmar::CVlmDataFile>((project / "run.velin").string(), &parameters);
    parameters.m_outputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>(result, &parameters);
    SetString(*configuration.m_simpleExporter->m_general->m_idxSource, "1");
    SetString(*configuration.m_simpleExporter->m_general->m_idxFormat, "2");
    SetString(*configuration.m_simpleExporter->m_geo->m_idxFileFormat, "0");
    SetString(*configuration.m_simpleExporter->m_general->m_closeAtEnd, "false");
    const std::string target = (project / "run.velout.shp").string();
    std::string status;
    const auto readStatusAndClose = [&status](CVlmSimpleExporterDlg& dialog) {
        status = dialog.StatusLine()->text().toStdString();
        dialog.reject();
    };

    // A whole export first: the earlier shapefile.
    PressStart();
    WhenRunEnded(readStatusAndClose);
    EXPECT_EQ(RunExportDialog(nullptr, Context(), parameters), IDCANCEL);
    EXPECT_EQ(output.lines.empty() ? "" : output.lines.back(), "INFO : Export completed: " + target)
        << output.Text();
    EXPECT_EQ(status, "INFO : Export completed: " + target);
    const std::map<std::string, std::string> earlier = FolderFiles(project.path());
    ASSERT_GT(earlier.size(), 4u) << output.Text();
    ASSERT_TRUE(earlier.count("run.velout.dbf"));

    // The same export, stopped at once.
    output.lines.clear();
    testsupport::TempDir hold;
    testsupport::CStopAt stopAt(hold.path().string());
    stopAt.Export();
    ASSERT_TRUE(stopAt.Arm("/conversion"));
    bool stopped = false;
    WhenShown([&](CConverterDialog& dialog) {
        dialog.StartButton()->click();
        const pid_t child = testsupport::ChildProcessNamed("Velout2Geo");
        if (child <= 0 || !testsupport::WaitUntilStopped(child) || !stopAt.Hold())
            return;
        const std::uint64_t before = BytesRead(child);
        dialog.StartButton()->click(); // Stop
        ::kill(child, SIGCONT);
        // Released once it has read the stop.
        stopped = faketest::WaitFor([&] { return BytesRead(child) >= before + 5; });
        stopAt.Release();
        WhenRunEnded(readStatusAndClose);
    });
    EXPECT_EQ(RunExportDialog(nullptr, Context(), parameters), IDCANCEL);
    EXPECT_TRUE(stopped);
    const std::string said = "INFO : The conversion was stopped before any record was written. The earlier output "
                             "file is kept as it was: " + target;
    EXPECT_EQ(output.lines.empty() ? "" : output.lines.back(), said) << output.Text();
    EXPECT_EQ(status, said);
    EXPECT_TRUE(NoErrors()) << output.Text();
    EXPECT_FALSE(output.Contains("Export completed")) << output.Text();
    EXPECT_TRUE(FolderFiles(project.path()) == earlier) << output.Text();
}

} // namespace
