// A simulated mission processed two-pass by Kalfus, then exported by the three output-file
// exporters, as an operator chains them.
#include "ChildProcess.h"

#include "testsupport/TempDir.h"
#include "testsupport/TestData.h"
#include "testsupport/mission/OutputSummary.h"
#include "testsupport/mission/SampleMission.h"
#include "testsupport/process/RunProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <regex>
#include <string>

using programtests::CChildProcess;
using programtests::ProgramPath;

namespace
{

// Starts the program given by args and writes input to its standard input. It then waits up to 120
// seconds and fills output with its standard output followed by its standard error. It returns the
// child's exit code, or -1 when the start fails, in which case output is left untouched.
int RunChild(const std::vector<std::string>& args, const std::string& input, std::string& output)
{
    CChildProcess child;
    if (!child.Start(args))
        return -1;
    child.Write(input);
    // Closing standard input lets a child that reads its commands to the end of input stop waiting
    // for more.
    child.CloseInput();
    const int code = child.Wait(std::chrono::seconds(120));
    output = child.Output() + child.Errors();
    return code;
}

// Builds a 64-bit value from the eight bytes at at..at+7, taking the byte at at+7 first so that
// the byte at at becomes the least significant. It then copies those bits into a double. The
// caller must keep at + 8 within bytes.
double LittleEndianDouble(const std::string& bytes, std::size_t at)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    double d = 0;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

} // namespace

TEST(KalfusExportChain, TwoPassOutputToSbetKmlAndGeoPackage)
{
    testsupport::TempDir dir;
    testsupport::mission::MissionOptions options;
    options.duration = 400;
    options.rate = 50;
    options.outageLength = 40;
    testsupport::mission::MissionResult mission;
    ASSERT_TRUE(testsupport::mission::WriteSampleMission(dir.path(), options, mission)) << mission.error;

    std::string log;
    // The Kalfus run is driven by "start" on standard input; the merging-stage line in its log
    // shows that both passes ran.
    ASSERT_EQ(RunChild({ProgramPath("Kalfus"), "/remote", mission.parameters.string()}, "start\n", log), 0) << log;
    EXPECT_NE(log.find("\"...starting merging stage...\""), std::string::npos) << log;
    EXPECT_NE(log.find("Simulation completed"), std::string::npos) << log;

    testsupport::mission::OutputSummary summary;
    std::string error;
    // Passing the truth lets the summary compare the output with the simulated trajectory; the RMS
    // bound applies while GPS is present.
    ASSERT_TRUE(testsupport::mission::SummarizeOutput(mission.output, &mission.truth, summary, error)) << error;
    // 400 records for a 400-second mission, matching the one-second spacing checked in the SBET
    // below.
    ASSERT_EQ(summary.records, 400u);
    EXPECT_LT(summary.withGps.horizontalRms, 0.3);

    // SBET: one 17-double record per output record, the first at the output's first position.
    const std::string sbet = (dir / "mission.sbet").string();
    ASSERT_EQ(RunChild({ProgramPath("Velout2Sbet"), mission.output.string(), sbet}, "", log), 0) << log;
    const std::string bytes = testsupport::ReadFileBytes(sbet);
    // Each record is 17 doubles of 8 bytes, 136 bytes in all, so 400 records make 54400 bytes with
    // nothing before or after them.
    ASSERT_EQ(bytes.size(), summary.records * 17 * 8);
    constexpr double kDeg = 0.017453292519943295;
    // The second and third doubles of record 0 hold latitude and longitude in radians; kDeg is
    // pi/180.
    EXPECT_NEAR(LittleEndianDouble(bytes, 8), summary.first.latitude * kDeg, 1e-9);
    EXPECT_NEAR(LittleEndianDouble(bytes, 16), summary.first.longitude * kDeg, 1e-9);
    // The first double of each record, at offset r × 136 (record 2 at byte 272), must grow by
    // exactly 1 from one record to the next.
    for (std::size_t r = 1; r < summary.records; ++r)
        ASSERT_NEAR(LittleEndianDouble(bytes, r * 136) - LittleEndianDouble(bytes, (r - 1) * 136), 1.0, 1e-6) << r;

    // KML: valid against the schema, with the track's first point.
    const std::string kml = (dir / "mission.kml").string();
    ASSERT_EQ(RunChild({ProgramPath("Velout2Kml"), mission.output.string(), kml}, "", log), 0) << log;
    const std::string text = testsupport::ReadFileBytes(kml);
    std::smatch m;
    // KML writes coordinates as longitude,latitude,altitude, so the first group is the longitude;
    // the trailing comma requires a third value.
    ASSERT_TRUE(std::regex_search(text, m, std::regex("<coordinates>([-0-9.]+),([-0-9.]+),")));
    EXPECT_NEAR(std::stod(m[1].str()), summary.first.longitude, 1e-7);
    EXPECT_NEAR(std::stod(m[2].str()), summary.first.latitude, 1e-7);
    // The schema check runs only when xmllint is installed and the schema file is found, otherwise
    // it is passed over without failing; --nonet keeps xmllint from fetching anything over the
    // network.
    if (testsupport::HasProgram("xmllint")) {
        const std::string schema = testsupport::TestDataPath("kml22/ogckml22.xsd");
        if (!schema.empty()) {
            const auto check = testsupport::RunProgram({"xmllint", "--noout", "--nonet", "--schema", schema, kml});
            EXPECT_EQ(check.exitCode, 0) << check.output;
        }
    }

    // GeoPackage: every record a 3D point.
    const std::string gpkg = (dir / "mission.gpkg").string();
    ASSERT_EQ(RunChild({ProgramPath("Velout2Geo"), "/f", "GPKG", mission.output.string(), gpkg}, "", log), 0) << log;
    // The skip comes after the SBET and KML checks, so any failure already recorded by them still
    // counts.
    if (!testsupport::HasProgram("ogrinfo"))
        GTEST_SKIP() << "ogrinfo missing";
    const auto info = testsupport::RunProgram({"ogrinfo", "-al", "-so", gpkg});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    // ogrinfo -al -so prints a per-layer summary; its feature count must equal the record count,
    // 400 here.
    EXPECT_NE(info.output.find("Feature Count: " + std::to_string(summary.records)), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("3D Point"), std::string::npos) << info.output;
}
