// A real receiver log through the importer and both input-file exporters, as an operator chains
// them: Nmea2Velin, then Velin2Kml and Velin2Geo on its output.
#include "ChildProcess.h"

#include "testsupport/TempDir.h"
#include "testsupport/TestData.h"
#include "testsupport/process/RunProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

using programtests::CChildProcess;
using programtests::ProgramPath;

namespace
{

int RunConverter(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{ProgramPath(program)};
    argv.insert(argv.end(), args.begin(), args.end());
    CChildProcess child;
    if (!child.Start(argv))
        return -1;
    child.CloseInput();
    return child.Wait(std::chrono::seconds(60));
}

// Degrees of an NMEA "ddmm.mmmm" field with its hemisphere letter.
double NmeaDegrees(const std::string& field, const std::string& hemisphere)
{
    const double value = std::strtod(field.c_str(), nullptr);
    const double degrees = std::floor(value / 100.0);
    const double result = degrees + (value - degrees * 100.0) / 60.0;
    return (hemisphere == "S" || hemisphere == "W") ? -result : result;
}

} // namespace

TEST(ExportChain, RealNmeaLogToKmlAndGeoPackage)
{
    INERTIAL_REQUIRE_TESTDATA(log, "nmea/polarx2.log");
    std::ifstream in(log, std::ios::binary);
    ASSERT_TRUE(in) << log;

    // The first GGA with a fix, decoded here independently of the importer.
    std::string line;
    double lat = 0, lon = 0;
    bool found = false;
    while (!found && std::getline(in, line)) {
        if (line.rfind("$GPGGA,", 0) != 0)
            continue;
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string item; std::getline(fields, item, ',');)
            f.push_back(item);
        if (f.size() > 6 && f[6] != "0" && !f[2].empty() && !f[4].empty()) {
            lat = NmeaDegrees(f[2], f[3]);
            lon = NmeaDegrees(f[4], f[5]);
            found = true;
        }
    }
    ASSERT_TRUE(found);

    testsupport::TempDir dir;
    const std::string velin = (dir / "gps.velin").string();
    const std::string kml = (dir / "gps.kml").string();
    const std::string gpkg = (dir / "gps.gpkg").string();
    ASSERT_EQ(RunConverter("Nmea2Velin", {log, velin}), 0);
    ASSERT_EQ(RunConverter("Velin2Kml", {"/c", "GPS_1", velin, kml}), 0);
    ASSERT_EQ(RunConverter("Velin2Geo", {"/f", "GPKG", "/c", "GPS_1", velin, gpkg}), 0);

    // A channel the log gave nothing to, and a span after its data: nothing is exported, and the
    // outputs above stay as they are.
    const std::string kmlBefore = testsupport::ReadFileBytes(kml);
    const std::string gpkgBefore = testsupport::ReadFileBytes(gpkg);
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"/c", "GPS_2"}, std::vector<std::string>{"/c", "GPS_1", "/from", "1000000000"}}) {
        SCOPED_TRACE(options.back());
        std::vector<std::string> args = options;
        args.insert(args.end(), {velin, kml});
        EXPECT_EQ(RunConverter("Velin2Kml", args), 2);
        args = {"/f", "GPKG"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {velin, gpkg});
        EXPECT_EQ(RunConverter("Velin2Geo", args), 2);
        EXPECT_TRUE(testsupport::ReadFileBytes(kml) == kmlBefore);
        EXPECT_TRUE(testsupport::ReadFileBytes(gpkg) == gpkgBefore);
    }

    // KML: valid against the schema, first point where the log says, longitude first.
    const std::string text = testsupport::ReadFileBytes(kml);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("<coordinates>([-0-9.]+),([-0-9.]+),")));
    EXPECT_NEAR(std::stod(m[1].str()), lon, 1e-8);
    EXPECT_NEAR(std::stod(m[2].str()), lat, 1e-8);
    std::size_t placemarks = 0;
    for (std::size_t at = text.find("<Placemark"); at != std::string::npos; at = text.find("<Placemark", at + 1))
        ++placemarks;
    EXPECT_GT(placemarks, 0u);
    if (testsupport::HasProgram("xmllint")) {
        const std::string schema = testsupport::TestDataPath("kml22/ogckml22.xsd");
        if (!schema.empty()) {
            const auto check = testsupport::RunProgram({"xmllint", "--noout", "--nonet", "--schema", schema, kml});
            EXPECT_EQ(check.exitCode, 0) << check.output;
        }
    }

    // GeoPackage: the same points, in WGS 84 with longitude as x.
    if (!testsupport::HasProgram("ogrinfo"))
        GTEST_SKIP() << "ogrinfo missing";
    const auto info = testsupport::RunProgram({"ogrinfo", "-al", "-so", gpkg});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("Layer name: Points"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("3D Point"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("WGS 84"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Feature Count: " + std::to_string(placemarks)), std::string::npos) << info.output;
    ASSERT_TRUE(std::regex_search(info.output, m, std::regex(R"(Extent: \(([-0-9.]+), ([-0-9.]+)\))")));
    EXPECT_NEAR(std::stod(m[1].str()), lon, 1e-3);
    EXPECT_NEAR(std::stod(m[2].str()), lat, 1e-3);
}
