// The export dialog's rules over a small project, with the fake exporter.

#include "FormFixture.h"

#include "common/console/RemoteProcessNotifier.h"
#include "gui/app/dialogs/model/DataFileChooserArguments.h"
#include "gui/grid/model/HGItmColor.h"
#include "gui/app/rows/ItmNumericEdit.h"
#include "gui/tools/ToolMessages.h"
#include "gui/app/tooldialogs/model/SimpleExporterForm.h"
#include "importers/framework/converter/StopReport.h"
#include "model/parameters/SimulationParameters.h"
#include "model/sensors/Sensors.h"

#include <filesystem>

namespace {

using namespace Application_Velmar;
using Application::SetString;
using formtest::GridRows;
using Outils_Application::MessageAnswer;
using Outils_Temps::CDateTimeSpan;
using Rows = std::vector<std::string>;

// Number of ticks in one second; the time offsets and expected tick counts below are written as
// multiples of it.
constexpr std::int64_t kSecond = CDateTimeSpan::kTicksPerSecond;

// A project with an input file, a result file and a GPS data file whose GPS_1 channel a
// sensor reads; the files exist.
struct ExporterFormTest : formtest::FormFixture {
    Metier_Velmar::CVlmSimulationParameters parameters;
    // Each project file lives in the test's temporary folder.
    std::string input = (dir / "mission.velin").string();
    std::string result = (dir / "mission.velout").string();
    std::string gps = (dir / "gps log.velin").string();
    // The fake child writes its argument lines here when its script says "argv".
    std::string argvFile = (dir / "argv").string();
    // The fake child logs its standard-input lines here when its script says "stdin"; the stop
    // cases wait for this file.
    std::string stdinLog = (dir / "stdin").string();

    ExporterFormTest()
    {
        // The files must exist, because the start checks refuse a missing result file (see
        // StartChecks).
        for (const std::string& path : {input, result, gps})
            testsupport::WriteFileBytes(path, "data");
        parameters.m_inputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>(input, &parameters);
        parameters.m_outputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>(result, &parameters);
        auto file = std::make_unique<Metier_Velmar::CVlmDataFile>(gps, &parameters);
        // The file's offset of 2 s plus the sensor's 0.5 s gives the "/toffset 2.5000000" that the
        // simulation-time test expects for GPS_1.
        file->m_timeOffset = CDateTimeSpan(2 * kSecond);
        file->AddChannel(1, "GPS_1", "CVlmSensorGps");
        file->AddChannel(2, "GPS_2", "CVlmSensorGps");
        auto sensor = std::make_unique<Metier_Velmar::CVlmSensorGps>();
        sensor->m_parameters = &parameters;
        // The sensor reads the first channel, GPS_1; GPS_2 has no sensor, so only the file's
        // offset applies to it.
        sensor->m_channel = file->m_channels[0].get();
        sensor->m_timeOffset = CDateTimeSpan(kSecond / 2);
        parameters.m_sensors.push_back(std::move(sensor));
        parameters.m_externalDataFiles.push_back(std::move(file));
        parameters.m_timeOriginKnown = true;
        // With the known origin 10:22:03 and the 2.5 s offset, the exporter gets "/utc
        // 2009-05-12T10:22:05.5000000".
        parameters.m_timeOrigin.SetDateTime(2009, 5, 12, 10, 22, 3);
        // Every exporter key points to the fake child, so any format and source starts the same
        // scripted program.
        for (const char* key : {"velin2Txt", "velin2Kml", "velin2Geo", "velout2Txt", "velout2Kml", "velout2Geo",
                                "velout2Sbet", "Kvf2Template"})
            UseFakeChild(key);
        // The fake chooser records the dialog id and the row index it was given. A negative answer
        // cancels; 0, 1 or any other answer selects the input file, the result file or the first
        // external file.
        services.dialogHandler = [this](int id, Outils_Application::DialogArguments& arguments) {
            chooserIds.push_back(id);
            auto& chooser = dynamic_cast<Dialogue_Velmar::CDataFileChooserArguments&>(arguments);
            chooserRowsIn.push_back(chooser.rowIndex);
            if (chooserAnswer < 0)
                return false;
            chooser.rowIndex = chooserAnswer;
            chooser.dataFile = chooserAnswer == 0   ? parameters.m_inputDataFile.get()
                               : chooserAnswer == 1 ? parameters.m_outputDataFile.get()
                                                    : parameters.m_externalDataFiles[0].get();
            return true;
        };
    }

    std::unique_ptr<CSimpleExporterForm> Open()
    {
        // Each form fills the fixture's single grid, so a test that opens another form clears the
        // grid first.
        auto form = std::make_unique<CSimpleExporterForm>(parameters, Context(), window, &dispatcher);
        form->Init(grid);
        return form;
    }
    // Source and format indexes are written as text before Open, which reads them to build the
    // rows.
    void Settings(int source, int format)
    {
        SetString(*configuration.m_simpleExporter->m_general->m_idxSource, std::to_string(source));
        SetString(*configuration.m_simpleExporter->m_general->m_idxFormat, std::to_string(format));
    }
    // Runs an export and answers the exporter's arguments between "/remote" and the paths.
    Rows Export(CSimpleExporterForm& form)
    {
        // The old argument file is removed first, so a press that starts no run yields "<no run>"
        // rather than the previous arguments.
        std::filesystem::remove(argvFile);
        Script({"argv " + argvFile});
        form.OnStartButton();
        EXPECT_TRUE(RunToEnd(form));
        auto argv = faketest::ReadLines(argvFile);
        if (argv.size() < 4)
            return {"<no run>"};
        EXPECT_EQ(argv[1], "/remote");
        // argv[0] is the program, argv[1] is "/remote", and the last two lines are the paths. With
        // 8 lines, for example, the rows are argv[2] to argv[5].
        return Rows(argv.begin() + 2, argv.end() - 2);
    }
    // Rows under Format, without their values.
    Rows FormatRows()
    {
        Rows rows;
        bool under = false;
        for (const std::string& row : GridRows(grid)) {
            // rfind with position 0 is a prefix test. The Format row is top level, and the rows
            // that follow it with two leading blanks are its children at any depth.
            if (row.rfind("Format=", 0) == 0) {
                under = true;
                continue;
            }
            // The first row without indentation ends the Format block.
            if (under && row.rfind("  ", 0) != 0)
                break;
            // Only the label is kept; a line without '=' stays whole, because find gives npos.
            if (under)
                rows.push_back(row.substr(0, row.find('=')));
        }
        return rows;
    }

    std::vector<int> chooserIds;
    std::vector<int> chooserRowsIn;
    // -1 makes the fake chooser cancel until a test sets an answer.
    int chooserAnswer = -1;
};

TEST_F(ExporterFormTest, RowsAndArgumentsOfEachFormatAndSource)
{
    // KML decimation is on with value 7, which gives the "/dec 7" in both KML cases below.
    SetString(*configuration.m_simpleExporter->m_kml->m_decimate, "true");
    SetString(*configuration.m_simpleExporter->m_kml->m_value, "7");
    // Neither opening nor closing at the end, so each export leaves the dialog open (checked at
    // the end of each case).
    SetString(*configuration.m_simpleExporter->m_general->m_openAtEnd, "false");
    SetString(*configuration.m_simpleExporter->m_general->m_closeAtEnd, "false");
    struct Case {
        int source;
        int format;
        Rows rows;
        Rows args;
    };
    // Sources 0, 1 and 2 are the input, result and GPS files; formats 0, 1, 2 and 4 are text, KML,
    // geo and SBET. Result sources add Lever arm, GPS sources add Channel and Time reference, and
    // only the input file shows the IMU row.
    const Case cases[] = {
        {0, 0, {"  Print header", "  Include IMU frames"}, {"/header", "on", "/imu", "off"}},
        {2, 0, {"  Print header"}, {"/header", "on"}},
        {1,
         1,
         {"  Show time", "  Draw track", "  Point color mode", "  Lever arm", "  Altitude mode",
          "    Altitude scale factor", "    Altitude offset", "  Decimate", "    Value"},
         {"/showTime", "on", "/track", "off", "/lv", "0", "/dec", "7"}},
        {2,
         1,
         {"  Channel", "  Show time", "  Time reference", "  Draw track", "  Point color mode", "  Altitude mode",
          "    Altitude scale factor", "    Altitude offset", "  Decimate", "    Value"},
         {"/c", "GPS_1", "/showTime", "on", "/track", "off", "/dec", "7"}},
        {1, 2, {"  File format", "  Lever arm", "  Decimate", "    Value"}, {"/lv", "0", "/f", "ESRI Shapefile"}},
        {2, 2, {"  File format", "  Channel", "  Time reference", "  Decimate", "    Value"},
         {"/c", "GPS_1", "/f", "ESRI Shapefile"}},
        {1, 4, {"  Lever arm", "  Decimate", "    Value"}, {"/lv", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " " + std::to_string(c.format));
        // Rows from the previous case's form are removed before a new form fills the grid.
        grid.DeleteAllItems();
        Settings(c.source, c.format);
        auto form = Open();
        EXPECT_EQ(FormatRows(), c.rows);
        EXPECT_EQ(Export(*form), c.args);
        EXPECT_FALSE(window.ended.has_value());
    }
    // The streamed front() is evaluated only when the expectation fails, that is, when there is at
    // least one message.
    EXPECT_TRUE(services.messages.empty()) << services.messages.front().text;
}

TEST_F(ExporterFormTest, SimulationTimeOfAGpsFileAndThePeriodInFileTime)
{
    // A GPS source exported as KML, with times in simulation time because the file time reference
    // is off.
    Settings(2, 1);
    SetString(*configuration.m_simpleExporter->m_kml->m_fileTimeRefence, "false");
    SetString(*configuration.m_simpleExporter->m_period->m_from, "100");
    // The period 100 to 200 s is shifted back by the 2.5 s offset, giving "/from 97.500" and "/to
    // 197.500".
    SetString(*configuration.m_simpleExporter->m_period->m_to, "200");
    auto form = Open();
    EXPECT_EQ(Export(*form), (Rows{"/c", "GPS_1", "/showTime", "on", "/toffset", "2.5000000", "/utc",
                                   "2009-05-12T10:22:05.5000000", "/track", "off", "/from", "97.500", "/to",
                                   "197.500"}));
    // GPS_2 has no sensor: the file's own offset.
    Pick(*form->GetChannelRow(), 1);
    const Rows args = Export(*form);
    // Only the first six arguments are compared; they show the channel and its offset of 2.0 s
    // alone.
    EXPECT_EQ(Rows(args.begin(), args.begin() + 6), (Rows{"/c", "GPS_2", "/showTime", "on", "/toffset", "2.0000000"}));
}

TEST_F(ExporterFormTest, TargetIsNamedAfterTheSourceAndFollowsTheFormat)
{
    // Starting from the input file as text: the target is the source name with ".txt" added,
    // placed beside it.
    Settings(0, 0);
    auto form = Open();
    EXPECT_EQ(form->GetTargetRow()->GetValueText(), (dir / "mission.velin.txt").string());
    Pick(*form->GetFormatRow(), 1);
    EXPECT_EQ(form->GetTargetRow()->GetValueText(), (dir / "mission.velin.kml").string());
    Pick(*form->GetFormatRow(), 2);
    EXPECT_EQ(form->GetTargetRow()->GetValueText(), (dir / "mission.velin.shp").string());
    // File format index 2 of the geo format changes the extension to ".gml".
    Pick(*form->GetFileFormatRow(), 2);
    EXPECT_EQ(form->GetTargetRow()->GetValueText(), (dir / "mission.velin.gml").string());
    // SBET from the input file: the source becomes the result file and the target its name.
    Pick(*form->GetFormatRow(), 4);
    // SBET accepts only a result file, so picking it moves the source to the result and renames
    // the target after it.
    EXPECT_EQ(form->GetOptions().sourceIndex, kExportSourceResult);
    EXPECT_EQ(form->GetSourceRow()->GetValueText(), result);
    EXPECT_EQ(form->GetTargetRow()->GetValueText(), (dir / "mission.velout.out").string());

    // A template without "recommendedExtension" gives ".txt"; with one, its own.
    const std::string plain = (dir / "plain.vludt").string();
    const std::string csv = (dir / "csv.vludt").string();
    testsupport::WriteFileBytes(plain, "<exportTemplate><primaryInput primaryChannel=\"GPS_1\"/></exportTemplate>");
    testsupport::WriteFileBytes(csv, "<exportTemplate><recommendedExtension>.csv</recommendedExtension>"
                                     "</exportTemplate>");
    // Format 3 takes a template file, and the target's extension follows the template.
    Pick(*form->GetFormatRow(), 3);
    Type(*form->GetTemplateRow(), (dir / "missing.vludt").string());
    // A template path that does not exist is refused with a message.
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgTemplateMustExist});
    Type(*form->GetTemplateRow(), plain);
    // The plain template has no recommended extension, so the target ends in ".txt".
    EXPECT_EQ(form->GetTargetRow()->GetValueText(), (dir / "mission.velout.txt").string());
    Type(*form->GetTemplateRow(), csv);
    EXPECT_EQ(form->GetTargetRow()->GetValueText(), (dir / "mission.velout.csv").string());
    // A template export passes only "/t" and the template path between "/remote" and the paths.
    EXPECT_EQ(Export(*form), (Rows{"/t", csv}));
}

TEST_F(ExporterFormTest, ChoosingAnotherSourceRebuildsTheRowsThatDependOnIt)
{
    Settings(2, 1);
    // With a target folder in the settings, the target is placed there rather than beside the
    // source.
    SetString(*configuration.m_simpleExporter->m_general->m_targetFolder, (dir / "exports").string());
    auto form = Open();
    EXPECT_EQ(form->GetTargetRow()->GetValueText(), (dir / "exports" / "gps log.velin.kml").string());
    EXPECT_NE(form->GetChannelRow(), nullptr);
    std::string text = form->GetSourceRow()->GetValueText();
    // Cancelled, or the same file: nothing changes.
    EXPECT_FALSE(form->GetSourceRow()->OnBrowse(text));
    chooserAnswer = 2;
    // Answer 2 is the GPS file that is already the source: OnBrowse still returns false and the
    // channel row stays.
    EXPECT_FALSE(form->GetSourceRow()->OnBrowse(text));
    EXPECT_NE(form->GetChannelRow(), nullptr);
    chooserAnswer = 1;
    // Answer 1 switches to the result file. OnBrowse also returns false here, yet the row text and
    // the dependent rows change.
    EXPECT_FALSE(form->GetSourceRow()->OnBrowse(text));
    // The chooser is opened with the same id each time and is given the current source row, 2.
    EXPECT_EQ(chooserIds, (std::vector<int>{503, 503, 503}));
    EXPECT_EQ(chooserRowsIn, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(form->GetSourceRow()->GetValueText(), result);
    EXPECT_EQ(form->GetChannelRow(), nullptr);
    // A result source has a Lever arm row and no Channel row.
    EXPECT_NE(form->GetLeverArmRow(), nullptr);
    // The folder of the current target is kept.
    EXPECT_EQ(form->GetTargetRow()->GetValueText(), (dir / "exports" / "mission.velout.kml").string());
    // SBET, then an input file: back to text, whose IMU row shows for the main input file.
    Pick(*form->GetFormatRow(), 4);
    chooserAnswer = 0;
    form->GetSourceRow()->OnBrowse(text);
    // The input file cannot feed SBET, so the format falls back to text and its rows are rebuilt.
    EXPECT_EQ(form->GetOptions().format, kExportText);
    EXPECT_EQ(form->GetFormatRow()->GetValueText(), "Text (csv)");
    EXPECT_EQ(FormatRows(), (Rows{"  Print header", "  Include IMU frames"}));
    chooserAnswer = 2;
    form->GetSourceRow()->OnBrowse(text);
    // The external GPS file is not the main input, so the IMU row goes away.
    EXPECT_EQ(FormatRows(), (Rows{"  Print header"}));
}

TEST_F(ExporterFormTest, OptionRowsAndTheirRefusals)
{
    Settings(1, 1);
    auto form = Open();
    // A decimation of 0 is refused with a message, and the row keeps its 100.
    Type(*form->GetValueRow(), "0");
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgDecimationValue});
    EXPECT_EQ(form->GetValueRow()->GetValueText(), "100");
    EXPECT_TRUE(form->GetValueRow()->m_readOnly);
    // Index 0 of the Decimate combo is yes, which makes the value row editable.
    Pick(*form->GetDecimateRow(), 0);
    EXPECT_FALSE(form->GetValueRow()->m_readOnly);
    Type(*form->GetValueRow(), "25");
    EXPECT_EQ(form->GetOptions().kmlDecimation, 25);

    EXPECT_TRUE(form->GetScaleFactorRow()->m_readOnly);
    // Altitude mode index 1 unlocks the scale factor and the offset rows.
    Pick(*form->GetAltitudeModeRow(), 1);
    EXPECT_FALSE(form->GetScaleFactorRow()->m_readOnly);
    EXPECT_FALSE(form->GetAltitudeOffsetRow()->m_readOnly);
    // The factor shows as the percentage of the altitudes kept: 1 is 100 %.
    EXPECT_EQ(form->GetScaleFactorRow()->GetValueText(), "100.000 %");
    // "100 %" is read as the factor 1.0.
    Type(*form->GetScaleFactorRow(), "100 %");
    EXPECT_EQ(form->GetOptions().altitudeScaleFactor, 1.0);
    // A number typed without "%" is still a percentage: "200" gives 2.0, shown as "200.000 %".
    Type(*form->GetScaleFactorRow(), "200");
    EXPECT_EQ(form->GetScaleFactorRow()->GetValueText(), "200.000 %");
    Type(*form->GetAltitudeOffsetRow(), "-12.5");
    EXPECT_EQ(form->GetOptions().altitudeScaleFactor, 2.0);
    EXPECT_EQ(form->GetOptions().altitudeOffset, -12.5);

    EXPECT_EQ(form->GetTrackColorRow(), nullptr);
    // The track colour row exists only while Draw track is yes (index 0), and it starts at
    // ffffffff.
    Pick(*form->GetDrawTrackRow(), 0);
    ASSERT_NE(form->GetTrackColorRow(), nullptr);
    EXPECT_EQ(form->GetTrackColorRow()->GetColorText(), "ffffffff");
    // Point colour mode 1 adds the point colour row, starting at ffffaa55.
    Pick(*form->GetPointColorModeRow(), 1);
    ASSERT_NE(form->GetPointColorRow(), nullptr);
    EXPECT_EQ(form->GetPointColorRow()->GetColorText(), "ffffaa55");
    Pick(*form->GetLeverArmRow(), 3);
    // The export passes each set option: lever arm index 3 gives "/lv 3", the factor 2 gives "/asf
    // 2.000000", and the decimation gives "/dec 25".
    EXPECT_EQ(Export(*form), (Rows{"/showTime", "on", "/track", "on", "/trackColor", "ffffffff", "/pointColor",
                                   "ffffaa55", "/lv", "3", "/clampToGround", "off", "/asf", "2.000000", "/ao",
                                   "-12.500000", "/dec", "25"}));
    Pick(*form->GetDrawTrackRow(), 1);
    EXPECT_EQ(form->GetTrackColorRow(), nullptr);
    Pick(*form->GetPointColorModeRow(), 0);
    EXPECT_EQ(form->GetPointColorRow(), nullptr);
}

TEST_F(ExporterFormTest, ColoursFromTheSettingsMustBeEightHexadecimalDigits)
{
    Settings(1, 1);
    SetString(*configuration.m_simpleExporter->m_kml->m_drawTrack, "true");
    // A value that is not eight hexadecimal digits is dropped for the default ffffffff, while a
    // valid colour such as 80ff0000 is kept.
    SetString(*configuration.m_simpleExporter->m_kml->m_trackColor, "/tmp/x");
    SetString(*configuration.m_simpleExporter->m_kml->m_automaticPointColor, "false");
    SetString(*configuration.m_simpleExporter->m_kml->m_pointColor, "80ff0000");
    auto form = Open();
    EXPECT_EQ(form->GetOptions().trackColor, "ffffffff");
    EXPECT_EQ(form->GetPointColorRow()->GetColorText(), "80ff0000");
}

TEST_F(ExporterFormTest, EndOfAnExportOpensTheTargetAndClosesAsTheBoxesSay)
{
    Settings(0, 0);
    auto form = Open();
    const std::string target = form->GetTargetRow()->GetValueText();
    form->SetOpenAtEnd(true);
    form->SetCloseAtEnd(false);
    // The window refuses to open the target, so the form reports it with a message.
    window.openResult = false;
    Export(*form);
    EXPECT_EQ(window.opened, Rows{target});
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgOpenResultFailed});
    // Close at end is off, so the dialog stays even though the export succeeded.
    EXPECT_FALSE(window.ended.has_value());
    EXPECT_EQ(output.lines, Rows{"INFO : Export completed: " + target});
    output.lines.clear();

    // Closed after a stop as well; the existing target was confirmed first.
    form->SetOpenAtEnd(false);
    form->SetCloseAtEnd(true);
    // An existing target makes the start ask first; the run then starts, since the button now
    // reads "Stop".
    testsupport::WriteFileBytes(target, "old");
    services.messages.clear();
    // The child logs its input, waits for the stop request and then exits with status 3.
    Script({"stdin " + stdinLog, "await stop", "exit 3"});
    form->OnStartButton();
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgExportTargetExists});
    EXPECT_EQ(window.buttonTexts.back(), "Stop");
    // The form refuses to close while the exporter runs.
    EXPECT_FALSE(form->CanClose());
    // The second press is the Stop.
    form->OnStartButton();
    ASSERT_TRUE(RunToEnd(*form));
    // With close at end on, a stopped export still closes with IDOK.
    EXPECT_EQ(window.ended, IDOK);
    // Open at end is off now, so nothing is opened after the earlier open.
    EXPECT_EQ(window.opened.size(), 1u);
    // Here the output panel receives no lines.
    EXPECT_TRUE(output.lines.empty()) << output.Text();
}

TEST_F(ExporterFormTest, AFailedExporterIsReportedTheTargetNotOpenedTheDialogKept)
{
    Settings(1, 1);
    auto form = Open();
    form->SetOpenAtEnd(true);
    form->SetCloseAtEnd(true);
    // The child writes this text as its error output and exits with status 2.
    Script({"errtext Velout2Kml: no navigation in the file", "exit 2"});
    form->OnStartButton();
    ASSERT_TRUE(RunToEnd(*form));
    // A failure keeps the dialog open even with close at end on, and the target is not opened.
    EXPECT_FALSE(window.ended.has_value());
    EXPECT_TRUE(window.opened.empty());
    const std::string program = std::filesystem::path(faketest::FakeChild()).filename().string();
    // The panel gives the failure line with the program's file name and exit status, then the
    // child's own error text.
    EXPECT_EQ(output.lines, (Rows{"ERROR : " + program + " failed (exit status 2)",
                                  "Velout2Kml: no navigation in the file"}));
    // The button goes back to "Start", and the dialog may close again.
    EXPECT_EQ(window.buttonTexts.back(), "Start");
    EXPECT_TRUE(form->CanClose());
}

TEST_F(ExporterFormTest, ATypedSourceIsTakenAsTheSameFileChosen)
{
    Settings(0, 1);
    SetString(*configuration.m_simpleExporter->m_general->m_targetFolder, (dir / "exports").string());
    auto form = Open();
    ASSERT_NE(form->GetChannelRow(), nullptr);
    struct Case {
        std::string typed;
        int index;
        Rows args; // of the KML export
    };
    // The upper-case extension and a file outside the project still count as a result source.
    const std::string other = (dir / "other run.VELOUT").string();
    testsupport::WriteFileBytes(other, "data");
    const Case cases[] = {
        {result, kExportSourceResult, {"/showTime", "on", "/track", "off", "/lv", "0"}},
        {gps, 2, {"/c", "GPS_1", "/showTime", "on", "/track", "off"}},
        {(dir / "." / "mission.velout").string(), kExportSourceResult, {"/showTime", "on", "/track", "off", "/lv", "0"}},
        {input, kExportSourceInput, {"/c", "GPS_1", "/showTime", "on", "/track", "off"}},
        {other, kExportSourceResult, {"/showTime", "on", "/track", "off", "/lv", "0"}}, // not of the project
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(*form->GetSourceRow(), c.typed);
        EXPECT_EQ(form->GetOptions().sourceIndex, c.index);
        // Only non-result sources show a Channel row, and only result sources show Lever arm.
        EXPECT_EQ(form->GetChannelRow() == nullptr, c.index == kExportSourceResult);
        EXPECT_EQ(form->GetLeverArmRow() != nullptr, c.index == kExportSourceResult);
        const std::string name = std::filesystem::path(c.typed).filename().string();
        // The target takes the typed file's own name, with ".kml" added, in the target folder.
        EXPECT_EQ(form->GetTargetRow()->GetValueText(), (dir / "exports" / (name + ".kml")).string());
        EXPECT_EQ(Export(*form), c.args);
    }
    // SBET needs a result file: a typed input file takes the dialog back to text.
    Type(*form->GetSourceRow(), result);
    Pick(*form->GetFormatRow(), 4);
    Type(*form->GetSourceRow(), gps);
    EXPECT_EQ(form->GetOptions().format, kExportText);
    // This switch back to text brings no message.
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(ExporterFormTest, AFailureShowsInTheDialogsOwnLine)
{
    Settings(0, 1);
    auto form = Open();
    form->SetCloseAtEnd(true);
    const std::string why = "Unsupported file version, please use Marvo INS to upgrade this file: " + input;
    // The child sends an error message line and exits with status 1; the dialog's own line shows
    // that message.
    Script({"out message error \"" + why + "\"", "exit 1"});
    form->OnStartButton();
    ASSERT_TRUE(RunToEnd(*form));
    EXPECT_EQ(window.status, "ERROR : " + why);
    EXPECT_FALSE(window.ended.has_value());
    // Without an error of its own, the failure line; a new run clears the line.
    Script({"exit 2"});
    form->OnStartButton();
    // Pressing Start clears the previous status before the run.
    EXPECT_EQ(window.status, "");
    ASSERT_TRUE(RunToEnd(*form));
    const std::string program = std::filesystem::path(faketest::FakeChild()).filename().string();
    // With no message from the child, the status line is the failure line, marked as an error.
    EXPECT_EQ(window.status, "ERROR : " + program + " failed (exit status 2)");
    EXPECT_TRUE(window.statusIsError);
    // A whole export replaces it with its own line.
    Script({});
    form->OnStartButton();
    ASSERT_TRUE(RunToEnd(*form));
    EXPECT_EQ(window.status, "INFO : Export completed: " + form->GetTargetRow()->GetValueText());
    EXPECT_FALSE(window.statusIsError);
    // A complete run with close at end on closes with IDOK.
    EXPECT_EQ(window.ended, IDOK);
}

// The output panel and the dialog's own line say how an export ended: stopped, with what the
// exporter says is at the target (the earlier file kept, or the records written), or whole.
TEST_F(ExporterFormTest, TheOutputPanelSaysHowAnExportEnded)
{
    Settings(1, 1);
    auto form = Open();
    form->SetCloseAtEnd(false);
    const std::string target = form->GetTargetRow()->GetValueText();
    // Turns a text into the script line that makes the child send an info message in the
    // notifier's line format.
    const auto said = [](const std::string& text) {
        return "out " + Communication_Processus::CRemoteProcessNotifier::FormatLine({"message", "info", text});
    };
    struct Case {
        std::string name;
        bool stop;                  // Stop pressed while it runs
        std::vector<std::string> script;
        std::string line;           // the panel's last line and the dialog's own
    };
    // The two "stopped before any record" texts differ by whether an earlier target file was kept.
    const std::string kept = Application::StoppedBeforeAnyRecordText(target, true);
    const std::string none = Application::StoppedBeforeAnyRecordText(target, false);
    // The text for a stop after 120 records were written.
    const std::string some = Application::StoppedAfterRecordsText(target, 120);
    const Case cases[] = {
        {"stopped at once over an earlier target", true,
         {"stdin " + stdinLog, "await stop", said(kept), "exit 0"}, "INFO : " + kept},
        {"stopped at once, no earlier target", true, {"stdin " + stdinLog, "await stop", said(none), "exit 0"},
         "INFO : " + none},
        {"stopped after records", true, {"stdin " + stdinLog, "await stop", said(some), "exit 0"}, "INFO : " + some},
        {"whole", false, {"write " + target + " points"}, "INFO : Export completed: " + target},
        {"stopped too late: whole", true, {"stdin " + stdinLog, "await stop", "exit 0"},
         "INFO : Export completed: " + target},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a target, so no existence confirmation is asked.
        std::filesystem::remove(target);
        output.lines.clear();
        Script(c.script);
        form->OnStartButton();
        // Stop is pressed only after the child has written its input log, so the stop reaches a
        // running child.
        if (c.stop) {
            ASSERT_TRUE(faketest::WaitFor([&] { return std::filesystem::exists(stdinLog); }));
            form->OnStartButton();
        }
        ASSERT_TRUE(RunToEnd(*form));
        ASSERT_FALSE(output.lines.empty());
        EXPECT_EQ(output.lines.back(), c.line) << output.Text();
        // Never both.
        EXPECT_EQ(output.Text().find("Export completed") != std::string::npos,
                  c.line.find("Export completed") != std::string::npos);
        EXPECT_EQ(window.status, c.line);
        EXPECT_FALSE(window.statusIsError);
        EXPECT_TRUE(services.messages.empty());
        // Removed so that the next case waits for a fresh log.
        std::filesystem::remove(stdinLog);
    }
}

TEST_F(ExporterFormTest, StartChecks)
{
    Settings(1, 0);
    auto form = Open();
    // A target equal to the source is refused.
    Type(*form->GetTargetRow(), result);
    form->OnStartButton();
    // An empty target is refused.
    Type(*form->GetTargetRow(), "");
    form->OnStartButton();
    // A result source that no longer exists is refused.
    std::filesystem::remove(result);
    form->OnStartButton();
    // The template format without a template is refused.
    Pick(*form->GetFormatRow(), 3);
    form->OnStartButton();
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{kMsgTargetIsSource, kMsgExportTargetEmpty,
                                                       kMsgExportResultMissing, kMsgTemplateMissing}));
    // Each refusal leaves the exporter unstarted.
    EXPECT_FALSE(form->IsRunning());
}

TEST_F(ExporterFormTest, SettingsRoundTrip)
{
    Settings(1, 1);
    {
        auto form = Open();
        // The picks touch the KML, geo and SBET options in turn. Each lever-arm pick is stored
        // under the format shown at that moment: KML 2, geo 1, SBET 3.
        Pick(*form->GetShowTimeRow(), 1);
        Pick(*form->GetDrawTrackRow(), 0);
        form->GetTrackColorRow()->SetColorText("ff102030");
        form->GetTrackColorRow()->OnValueChanged();
        Pick(*form->GetPointColorModeRow(), 1);
        Pick(*form->GetLeverArmRow(), 2);
        Pick(*form->GetAltitudeModeRow(), 1);
        Type(*form->GetScaleFactorRow(), "150 %");
        Type(*form->GetAltitudeOffsetRow(), "3");
        Pick(*form->GetDecimateRow(), 0);
        Type(*form->GetValueRow(), "9");
        Pick(*form->GetFormatRow(), 2);
        Pick(*form->GetFileFormatRow(), 1);
        Pick(*form->GetLeverArmRow(), 1);
        Pick(*form->GetFormatRow(), 4);
        Pick(*form->GetLeverArmRow(), 3);
        Pick(*form->GetFormatRow(), 0);
        Pick(*form->GetPrintHeaderRow(), 1);
        form->SetOpenAtEnd(false);
        // The typed target's folder becomes the saved target folder.
        Type(*form->GetTargetRow(), (dir / "out" / "x.txt").string());
        grid.SetLabelColumnWidth(201);
        // Written while the form still exists; the closing brace then destroys it.
        form->SaveSettings(700, 500);
    }
    const auto& section = *configuration.m_simpleExporter;
    EXPECT_EQ(section.m_general->m_idxSource->ReadText(), "1");
    EXPECT_EQ(section.m_general->m_idxFormat->ReadText(), "0");
    EXPECT_EQ(section.m_general->m_targetFolder->ReadText(), (dir / "out").string());
    EXPECT_FALSE(section.m_general->m_openAtEnd->GetBool());
    EXPECT_TRUE(section.m_general->m_closeAtEnd->GetBool());
    EXPECT_FALSE(section.m_txt->m_printHeader->GetBool());
    EXPECT_FALSE(section.m_kml->m_showTime->GetBool());
    EXPECT_TRUE(section.m_kml->m_drawTrack->GetBool());
    EXPECT_EQ(section.m_kml->m_trackColor->ReadText(), "ff102030");
    EXPECT_FALSE(section.m_kml->m_automaticPointColor->GetBool());
    EXPECT_EQ(section.m_kml->m_leverArm->ReadText(), "2");
    EXPECT_FALSE(section.m_kml->m_clampToGround->GetBool());
    EXPECT_EQ(section.m_kml->m_altitudeScaleFactor->GetDouble(), 1.5);
    EXPECT_EQ(section.m_kml->m_altitudeOffset->GetDouble(), 3.0);
    EXPECT_TRUE(section.m_kml->m_decimate->GetBool());
    EXPECT_EQ(section.m_kml->m_value->ReadText(), "9");
    EXPECT_EQ(section.m_geo->m_idxFileFormat->ReadText(), "1");
    EXPECT_EQ(section.m_geo->m_leverArm->ReadText(), "1");
    EXPECT_EQ(section.m_sbet->m_leverArm->ReadText(), "3");
    // No period was set, so "from" stays empty.
    EXPECT_EQ(section.m_period->m_from->ReadText(), "");
    EXPECT_EQ(section.m_width->ReadText(), "700");
    EXPECT_EQ(section.m_firstColumnWidth->ReadText(), "201");

    // Read back from the file: the same options and the same grid, the target named anew in
    // the target folder.
    Rows before = GridRows(grid);
    // Row 2 is the target row; the reopened form names the target anew after the source, in the
    // saved folder.
    before[2] = "  Target=" + (dir / "out" / "mission.velout.txt").string();
    grid.DeleteAllItems();
    // Saves and rereads, so the forms opened next read the reloaded configuration.
    ThroughTheFile();
    auto reread = Open();
    EXPECT_EQ(GridRows(grid), before);
    EXPECT_EQ(reread->GetConfiguredWidth(), 700);
    EXPECT_EQ(reread->GetConfiguredHeight(), 500);
    EXPECT_EQ(grid.GetLabelColumnWidth(), 201);
    EXPECT_FALSE(reread->GetOpenAtEnd());
    EXPECT_EQ(reread->GetOptions().format, 0);
    EXPECT_EQ(reread->GetOptions().kmlShowTime, 1);
    EXPECT_EQ(reread->GetOptions().kmlLeverArm, 2);
    EXPECT_EQ(reread->GetOptions().altitudeScaleFactor, 1.5);
    EXPECT_EQ(reread->GetOptions().geoFileFormat, 1);
    EXPECT_EQ(reread->GetOptions().sbetLeverArm, 3);
    reread.reset();
    grid.DeleteAllItems();
    // Set on the reread configuration, the one the next form reads.
    SetString(*Configuration().m_simpleExporter->m_period->m_to, "12.25");
    auto form = Open();
    EXPECT_EQ(form->GetOptions().kmlDecimation, 9);
    EXPECT_EQ(form->GetOptions().trackColor, "ff102030");
    // 12.25 s is 1225 hundredths of a second, that is, 1225 * kSecond / 100 ticks.
    EXPECT_EQ(form->GetOptions().to.GetTicks(), 1225 * kSecond / 100);
    // The empty "from" gives an invalid time.
    EXPECT_FALSE(form->GetOptions().from.IsValid());
    EXPECT_EQ(form->GetTargetRow()->GetValueText(), (dir / "out" / "mission.velout.txt").string());
    form->SaveSettings(700, 500);
    ThroughTheFile();
    // Saved back with six decimals.
    EXPECT_EQ(Configuration().m_simpleExporter->m_period->m_to->ReadText(), "12.250000");
}

} // namespace
