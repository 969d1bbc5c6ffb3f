// Argument vectors of the engine, the importers, the exporters and the updater, element by
// element, also under a decimal-comma locale.

#include "gui/tools/EngineCommandLine.h"
#include "gui/tools/ExporterCommandLine.h"
#include "gui/tools/ImporterCommandLine.h"
#include "gui/tools/ToolPath.h"
#include "gui/tools/VelinRenewCommandLine.h"

#include "model/parameters/SimulationParameters.h"
#include "model/sensors/Sensors.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

namespace {

using namespace Application_Velmar;
using Args = std::vector<std::string>;
using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;

// Spans and dates count in ticks; kSecond turns seconds into ticks.
constexpr std::int64_t kSecond = CDateTimeSpan::kTicksPerSecond;

// Runs `body` once in the C locale and once under de_DE.UTF-8 when the machine has it.
void InBothLocales(const std::function<void()>& body)
{
    body();
    // The name setlocale returns is copied before the switch, because the next setlocale call may
    // reuse that buffer.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // Without the German locale installed, only the first run happens.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        return;
    SCOPED_TRACE("de_DE.UTF-8");
    body();
    // Puts back the locale that was active before the switch.
    std::setlocale(LC_ALL, saved.c_str());
}

// Builds a date from its fields; ticks gives the part below one second.
CDateTime Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ticks = 0)
{
    CDateTime date;
    date.SetDateTime(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                     static_cast<std::uint16_t>(day), static_cast<std::uint16_t>(hour),
                     static_cast<std::uint16_t>(minute), static_cast<std::uint16_t>(second), ticks);
    return date;
}

// A relative setting is joined to the program folder and normalised ("../tools/./" climbs to
// /opt/suite/tools). A trailing slash on the folder makes no difference, spaces are kept, and an
// absolute setting is returned unchanged.
TEST(ToolPath, SettingTakenInTheProgramFolderOrAlone)
{
    EXPECT_EQ(ResolveToolPath("/opt/suite/bin", "Kalfus"), "/opt/suite/bin/Kalfus");
    EXPECT_EQ(ResolveToolPath("/opt/suite/bin", "../tools/./Nmea2Velin"), "/opt/suite/tools/Nmea2Velin");
    EXPECT_EQ(ResolveToolPath("/opt/suite/bin/", "sub dir/Velin2Txt"), "/opt/suite/bin/sub dir/Velin2Txt");
    EXPECT_EQ(ResolveToolPath("/opt/suite/bin", "/usr/local/bin/fake"), "/usr/local/bin/fake");
}

TEST(EngineCommandLine, ProgramRemoteAndParametersFile)
{
    // Each argument is one vector element, so spaces and quotes in paths appear as written, with
    // no quoting added.
    EXPECT_EQ(BuildKalfusArguments("/opt/my tools/Kalfus", "/tmp/SIM \"1\".tmp"),
              (Args{"/opt/my tools/Kalfus", "/remote", "/tmp/SIM \"1\".tmp"}));
    std::string first, second;
    // With true, each call makes a new file whose name starts with "SIM" and which already exists
    // on return; the test removes both. With false, the fixed name KALFUS.dat is used.
    ASSERT_TRUE(MakeParametersFilePath(true, "KALFUS.dat", first));
    ASSERT_TRUE(MakeParametersFilePath(true, "KALFUS.dat", second));
    EXPECT_NE(first, second);
    EXPECT_EQ(std::filesystem::path(first).filename().string().rfind("SIM", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(first));
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    std::string fixed;
    ASSERT_TRUE(MakeParametersFilePath(false, "KALFUS.dat", fixed));
    EXPECT_EQ(std::filesystem::path(fixed).filename(), "KALFUS.dat");
}

TEST(ImporterCommandLine, EveryKind)
{
    // The raw-log date appears only for kind 3 and the decoded-log date only for kind 5, both
    // written as year-month-day.
    SImporterOptions base;
    base.rawLogDate = Date(2009, 5, 2);
    base.decodedLogDate = Date(2011, 12, 31);
    struct Case {
        std::string name;
        std::function<void(SImporterOptions&)> set;
        std::string key;
        Args options;
    };
    // For NMEA, a verifyChecksum of 0 turns the check off only in expert mode; otherwise "yes" is
    // sent. For kind 3, a skip or stop of 0 is left out, a stop past the int range (3000000000) is
    // written in full, and decipher 0 sends "no". Kind 10 is out of range and falls back to the
    // NMEA importer and its arguments.
    const std::vector<Case> cases = {
        {"nmea outside expert mode", [](SImporterOptions& o) { o.kind = 0; o.verifyChecksum = 0; }, "nmea2Velin",
         {"/verifyChecksum", "yes"}},
        {"nmea expert, no check", [](SImporterOptions& o) { o.kind = 0; o.expertMode = true; o.verifyChecksum = 0; },
         "nmea2Velin", {"/verifyChecksum", "no"}},
        {"nmea expert, check", [](SImporterOptions& o) { o.kind = 0; o.expertMode = true; }, "nmea2Velin",
         {"/verifyChecksum", "yes"}},
        {"vexa", [](SImporterOptions& o) { o.kind = 1; o.beaconNumber = 3; }, "vexa2Velin", {"/beacon", "3"}},
        {"novatel", [](SImporterOptions& o) { o.kind = 2; }, "novatel2Velin", {}},
        {"raw, no period", [](SImporterOptions& o) { o.kind = 3; }, "postProTavixDecode",
         {"/f", "velin", "/utc", "2009-05-02", "/decipher", "yes"}},
        {"raw, period", [](SImporterOptions& o) { o.kind = 3; o.skip = 500; o.stopAt = 3000000000u; o.decipher = 0; },
         "postProTavixDecode",
         {"/f", "velin", "/utc", "2009-05-02", "/skip", "500", "/stop", "3000000000", "/decipher", "no"}},
        {"raw, skip only", [](SImporterOptions& o) { o.kind = 3; o.skip = 500; }, "postProTavixDecode",
         {"/f", "velin", "/utc", "2009-05-02", "/skip", "500", "/decipher", "yes"}},
        {"pd6", [](SImporterOptions& o) { o.kind = 4; }, "pd6Rdi2Velin", {}},
        {"decoded", [](SImporterOptions& o) { o.kind = 5; o.equipmentType = 12; o.clockCycle = 60; },
         "decodedTavix2Velin", {"/e", "12", "/utc", "2011-12-31", "/cycle", "60"}},
        {"synchro", [](SImporterOptions& o) { o.kind = 6; }, "synchro2Velin", {}},
        {"range", [](SImporterOptions& o) { o.kind = 7; }, "range2Velin", {}},
        {"usbl", [](SImporterOptions& o) { o.kind = 8; }, "usbl2Velin", {}},
        {"platform", [](SImporterOptions& o) { o.kind = 9; }, "platform2Velin", {}},
        {"out of range", [](SImporterOptions& o) { o.kind = 10; }, "nmea2Velin", {"/verifyChecksum", "yes"}},
    };
    // Quotes and spaces in the paths make sure each path stays one unquoted element.
    const std::string source = "/data/log \"one\".txt";
    const std::string target = "/data/out dir/log.velin";
    InBothLocales([&] {
        for (const Case& c : cases) {
            // Each case starts from base, so settings from one case cannot leak into the next.
            SImporterOptions options = base;
            c.set(options);
            EXPECT_EQ(ImporterProgramKey(options.kind), c.key) << c.name;
            // Every vector is the program, "/remote", the kind's options, then source and target.
            Args expected{"/bin/imp", "/remote"};
            expected.insert(expected.end(), c.options.begin(), c.options.end());
            expected.insert(expected.end(), {source, target});
            EXPECT_EQ(BuildImporterArguments("/bin/imp", options, source, target), expected) << c.name;
        }
    });
    // Kind 9 has its own text id; a negative kind falls back to a different one.
    EXPECT_EQ(ImporterFormatTextId(9), 758);
    EXPECT_EQ(ImporterFormatTextId(-1), 715);
}

TEST(VelinRenewCommandLine, BackupChoice)
{
    // Backup choice 0 sends "yes" and 1 sends "no"; the data file comes last.
    EXPECT_EQ(BuildVelinRenewArguments("/bin/VelinRenew", 0, "/d/a b.velin"),
              (Args{"/bin/VelinRenew", "/remote", "/backup", "yes", "/d/a b.velin"}));
    EXPECT_EQ(BuildVelinRenewArguments("/bin/VelinRenew", 1, "/d/a b.velin"),
              (Args{"/bin/VelinRenew", "/remote", "/backup", "no", "/d/a b.velin"}));
}

// A project with an input file, a result file and a GPS data file whose GPS_1 channel is
// bound to a sensor.
struct ExportProject : testing::Test {
    Metier_Velmar::CVlmSimulationParameters parameters;
    ExportProject()
    {
        // Each data file keeps a pointer back to the parameters that own it.
        parameters.m_inputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>("/d/in.velin", &parameters);
        parameters.m_outputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>("/d/out.velout", &parameters);
        auto gps = std::make_unique<Metier_Velmar::CVlmDataFile>("/d/gps.velin", &parameters);
        // The GPS file is shifted by 2 s and the sensor bound to GPS_1 by 0.5 s, so GPS_1 data
        // sits 2.5 s off and GPS_2 only 2 s.
        gps->m_timeOffset = CDateTimeSpan(2 * kSecond);
        for (const char* name : {"GPS_1", "GPS_2"}) {
            auto channel = std::make_unique<Metier_Velmar::CVlmDataFileChannel>();
            channel->m_owner = gps.get();
            channel->m_name = name;
            gps->m_channels.push_back(std::move(channel));
        }
        auto sensor = std::make_unique<Metier_Velmar::CVlmSensorGps>();
        sensor->m_parameters = &parameters;
        sensor->m_channel = gps->m_channels[0].get();
        sensor->m_timeOffset = CDateTimeSpan(kSecond / 2);
        parameters.m_sensors.push_back(std::move(sensor));
        parameters.m_externalDataFiles.push_back(std::move(gps));
        parameters.m_timeOriginKnown = true;
        // This is 10:22:03 plus 2500000 ticks; the /utc values below show it as 10:22:03.25.
        parameters.m_timeOrigin = Date(2009, 5, 12, 10, 22, 3, 2500000);
    }
};

// Source index 2 is the GPS file (index 1 is the result). The offset is the file's own plus that
// of the sensor bound to the exported channel. That channel is chosen by kmlChannel for KML, by
// geoChannel for geographic export and by the name argument for templates; text export ignores the
// channel.
TEST_F(ExportProject, TimeOffsetOfTheExportedChannel)
{
    SExporterOptions options;
    options.sourceIndex = 2;
    options.format = kExportKml;
    // 2 s from the file plus 0.5 s from GPS_1's sensor give 2.5 s.
    EXPECT_EQ(ExportTimeOffset(parameters, options, "").GetTicks(), 25 * kSecond / 10);
    options.kmlChannel = 1; // GPS_2: no sensor bound
    EXPECT_EQ(ExportTimeOffset(parameters, options, "").GetTicks(), 2 * kSecond);
    options.kmlChannel = 3; // USBL_1: not in the file
    EXPECT_EQ(ExportTimeOffset(parameters, options, "").GetTicks(), 2 * kSecond);
    options.format = kExportGeographic;
    options.geoChannel = 1;
    EXPECT_EQ(ExportTimeOffset(parameters, options, "").GetTicks(), 2 * kSecond);
    options.geoChannel = 0;
    EXPECT_EQ(ExportTimeOffset(parameters, options, "").GetTicks(), 25 * kSecond / 10);
    options.format = kExportTemplate;
    EXPECT_EQ(ExportTimeOffset(parameters, options, "GPS_1").GetTicks(), 25 * kSecond / 10);
    // A template export with no channel name gets the file offset alone.
    EXPECT_EQ(ExportTimeOffset(parameters, options, "").GetTicks(), 2 * kSecond);
    options.format = kExportText;
    EXPECT_EQ(ExportTimeOffset(parameters, options, "GPS_1").GetTicks(), 2 * kSecond);
    // An index past the project's files names the main input file.
    options.sourceIndex = 7;
    // Index 7 falls back to the main input file, whose offset here is 0.
    EXPECT_EQ(ExportSourceFile(parameters, 7), parameters.m_inputDataFile.get());
    EXPECT_EQ(ExportTimeOffset(parameters, options, "").GetTicks(), 0);
}

// The program key depends on the format and on whether the source is the result (velout) or an
// input file (velin).
TEST_F(ExportProject, EveryFormatAndSourceKind)
{
    struct Case {
        std::string name;
        std::function<void(SExporterOptions&)> set;
        std::string key;
        Args options;
    };
    // /imu goes only with the main input file. Header, show-time, track and decimate choices are
    // indices where 0 means on. In these cases, KML and geographic exports name a channel with /c
    // unless the source is the result, which takes /lv instead. Geo format indices 0, 1 and 2 give
    // "ESRI Shapefile", "KML" and "GML". SBET always sends /lv and adds /dec only when decimating.
    const std::vector<Case> cases = {
        {"text from the input file", [](SExporterOptions&) {}, "velin2Txt", {"/header", "on", "/imu", "on"}},
        {"text, no header, no imu", [](SExporterOptions& o) { o.printHeader = 1; o.includeImuFrames = 1; }, "velin2Txt",
         {"/header", "off", "/imu", "off"}},
        {"text from the result", [](SExporterOptions& o) { o.sourceIndex = 1; }, "velout2Txt", {"/header", "on"}},
        {"text from a gps file", [](SExporterOptions& o) { o.sourceIndex = 2; }, "velin2Txt", {"/header", "on"}},
        {"kml from the result",
         [](SExporterOptions& o) { o.sourceIndex = 1; o.format = kExportKml; o.kmlLeverArm = 2; o.kmlTimeReference = 1; },
         "velout2Kml", {"/showTime", "on", "/track", "on", "/trackColor", "ffffffff", "/lv", "2"}},
        {"kml from gps, file time", [](SExporterOptions& o) { o.sourceIndex = 2; o.format = kExportKml; },
         "velin2Kml", {"/c", "GPS_1", "/showTime", "on", "/track", "on", "/trackColor", "ffffffff"}},
        {"kml from gps, simulation time",
         [](SExporterOptions& o) {
             // Time reference 1 with a GPS file adds /toffset 2.5000000 and /utc at origin plus
             // offset, 10:22:05.75. Point colour mode 1 swaps /trackColor for /pointColor.
             // Altitude mode 1 sends /clampToGround off, with scale and offset at six decimals.
             // Decimate 0 sends /dec with its count.
             o.sourceIndex = 2; o.format = kExportKml; o.kmlTimeReference = 1; o.kmlShowTime = 1; o.drawTrack = 1;
             o.pointColorMode = 1; o.altitudeMode = 1; o.altitudeScaleFactor = 2.5; o.altitudeOffset = -12.25;
             o.kmlDecimate = 0; o.kmlDecimation = 10;
         },
         "velin2Kml",
         {"/c", "GPS_1", "/showTime", "off", "/toffset", "2.5000000", "/utc", "2009-05-12T10:22:05.7500000",
          "/track", "off", "/pointColor", "ffffaa55", "/clampToGround", "off", "/asf", "2.500000", "/ao",
          "-12.250000", "/dec", "10"}},
        {"geo shapefile from gps, simulation time",
         [](SExporterOptions& o) { o.sourceIndex = 2; o.format = kExportGeographic; o.geoTimeReference = 1; },
         "velin2Geo",
         {"/c", "GPS_1", "/f", "ESRI Shapefile", "/toffset", "2.5000000", "/utc", "2009-05-12T10:22:05.7500000"}},
        {"geo kml from the input file",
         [](SExporterOptions& o) { o.format = kExportGeographic; o.geoFileFormat = 1; o.geoChannel = 6; o.geoDecimate = 0; },
         "velin2Geo", {"/c", "TAVIX_NAV", "/f", "KML", "/dec", "100"}},
        {"geo gml from the result",
         [](SExporterOptions& o) { o.sourceIndex = 1; o.format = kExportGeographic; o.geoFileFormat = 2; o.geoLeverArm = 3; },
         "velout2Geo", {"/lv", "3", "/f", "GML"}},
        {"template",
         [](SExporterOptions& o) { o.format = kExportTemplate; o.templatePath = "/t/my \"best\" template.vludt"; },
         "Kvf2Template", {"/t", "/t/my \"best\" template.vludt"}},
        {"sbet", [](SExporterOptions& o) { o.sourceIndex = 1; o.format = kExportSbet; o.sbetLeverArm = 1; },
         "velout2Sbet", {"/lv", "1"}},
        {"sbet decimated",
         [](SExporterOptions& o) { o.sourceIndex = 1; o.format = kExportSbet; o.sbetDecimate = 0; o.sbetDecimation = 5; },
         "velout2Sbet", {"/lv", "0", "/dec", "5"}},
        {"period in file time",
         [](SExporterOptions& o) {
             // Period bounds are sent in file time: the 2.5 s offset is taken off, so 100 s and
             // 200 s become 97.500 and 197.500, with three decimals. A lone upper bound is sent
             // alone, with kSecond/3 written as 0.333.
             o.sourceIndex = 2; o.format = kExportKml; o.from = CDateTimeSpan(100 * kSecond);
             o.to = CDateTimeSpan(200 * kSecond);
         },
         "velin2Kml",
         {"/c", "GPS_1", "/showTime", "on", "/track", "on", "/trackColor", "ffffffff", "/from", "97.500", "/to",
          "197.500"}},
        {"period, upper bound only", [](SExporterOptions& o) { o.sourceIndex = 1; o.to = CDateTimeSpan(kSecond / 3); },
         "velout2Txt", {"/header", "on", "/to", "0.333"}},
    };
    const std::string source = "/d/a \"b\" c.velin";
    const std::string target = "/d/out put.kml";
    // Number texts must keep a decimal point even under a locale that writes a comma.
    InBothLocales([&] {
        for (const Case& c : cases) {
            SExporterOptions options;
            c.set(options);
            EXPECT_EQ(ExporterProgramKey(options.format, options.SourceIsResult()), c.key) << c.name;
            // The channel name is empty, which for the template format means no channel.
            const CDateTimeSpan offset = ExportTimeOffset(parameters, options, "");
            Args expected{"/bin/exp", "/remote"};
            expected.insert(expected.end(), c.options.begin(), c.options.end());
            expected.insert(expected.end(), {source, target});
            EXPECT_EQ(BuildExporterArguments("/bin/exp", options, offset, parameters.m_timeOrigin, source, target),
                      expected)
                << c.name;
        }
    });
}

TEST_F(ExportProject, NoUtcWithoutAStartDate)
{
    SExporterOptions options;
    options.sourceIndex = 2;
    options.format = kExportKml;
    options.kmlTimeReference = 1;
    // A default CDateTime counts as no start date: /utc is left out while /toffset is still sent,
    // keeping its sign as -0.2500000.
    const Args argv = BuildExporterArguments("/bin/exp", options, CDateTimeSpan(-kSecond / 4), CDateTime(), "s", "t");
    EXPECT_EQ(argv, (Args{"/bin/exp", "/remote", "/c", "GPS_1", "/showTime", "on", "/toffset", "-0.2500000",
                          "/track", "on", "/trackColor", "ffffffff", "s", "t"}));
}

} // namespace
