/*
 * Tests the velout-to-geo export. Results are written with the velout fixture and exported, and
 * the output is opened with GDAL to check geometry and fields. The failure cases check the last
 * message and that no output file exists.
 */
#include "exporters/Velout2Geo/Velout2GeoExport.h"

#include "exporters/Velin2Kml/tests/KmlTestSupport.h"
#include "testsupport/TempDir.h"
#include "testsupport/velout/VeloutFixture.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace Application_Velout2Geo;
using Application::EJobResult;
using velouttest::SResult;

namespace
{
constexpr std::int64_t kSecond = 10'000'000;

// A result at the given second with fixed altitude, deviations and covariance; seconds become
// ticks by rounding, e.g. 1.0 gives 10,000,000.
SResult At(double seconds, double latitude, double longitude)
{
    SResult r;
    r.ticks = static_cast<std::int64_t>(std::llround(seconds * kSecond));
    r.latitude = latitude;
    r.longitude = longitude;
    r.altitude = 3.0f;
    r.stdDevNorth = 0.5;
    r.stdDevEast = 0.25;
    r.stdDevAltitude = 1.5;
    r.covarianceXY = -0.125;
    return r;
}
}  // namespace

TEST(Velout2GeoExport, WritesTheChosenPointWithTheResultUtc)
{
    testsupport::TempDir dir;
    SResult first = At(1.0, 45.0, 357.5);  // point 2 is at 359.5 degrees
    first.utcYear = 2010;
    first.utcMonth = 3;
    first.utcDay = 1;
    first.utcHour = 12;
    first.utcMinute = 1;
    first.utcSecond = 5.75f;
    SVelout2GeoSettings settings;
    settings.format = "GPKG";
    settings.outputPoint = 2;
    settings.inputPath = (dir / "result.velout").string();
    settings.outputPath = (dir / "out.gpkg").string();
    // The first result has a UTC date and the second has none.
    ASSERT_TRUE(velouttest::WriteVeloutFile(settings.inputPath, {first, At(2.0, 46.0, 10.0)}));
    kmltest::CRecorder recorder;
    ASSERT_EQ(CVelout2GeoExport(settings, recorder, {}).Run(), EJobResult::completed);
    EXPECT_TRUE(recorder.messages.empty());

    // Drivers are registered so that GDALOpenEx can read the file.
    GDALAllRegister();
    GDALDataset* dataset =
        static_cast<GDALDataset*>(GDALOpenEx(settings.outputPath.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    ASSERT_NE(dataset, nullptr);
    OGRLayer* layer = dataset->GetLayer(0);
    EXPECT_STREQ(layer->GetName(), "Points");
    EXPECT_EQ(layer->GetFeatureCount(), 2);
    layer->ResetReading();
    OGRFeature* f = layer->GetNextFeature();
    ASSERT_NE(f, nullptr);
    const auto* p = dynamic_cast<const OGRPoint*>(f->GetGeometryRef());
    ASSERT_NE(p, nullptr);
    // Point 2 of the first result: 359.5 degrees reads back as -0.5, and latitude 47 and altitude
    // 5 are 2 above the main point's values.
    EXPECT_DOUBLE_EQ(p->getX(), -0.5);
    EXPECT_DOUBLE_EQ(p->getY(), 47.0);
    EXPECT_DOUBLE_EQ(p->getZ(), 5.0);
    // 5.75 s is written with milliseconds, as 05.750.
    EXPECT_STREQ(f->GetFieldAsString("DateTime"), "2010-03-01T12:01:05.750Z");
    // StdDevX carries the east deviation and StdDevY the north one.
    EXPECT_DOUBLE_EQ(f->GetFieldAsDouble("StdDevX"), 0.25);
    EXPECT_DOUBLE_EQ(f->GetFieldAsDouble("StdDevY"), 0.5);
    EXPECT_DOUBLE_EQ(f->GetFieldAsDouble("StdDevZ"), 1.5);
    EXPECT_DOUBLE_EQ(f->GetFieldAsDouble("CovXY"), -0.125);
    // Features from GetNextFeature belong to the caller and are freed here.
    OGRFeature::DestroyFeature(f);
    f = layer->GetNextFeature();
    ASSERT_NE(f, nullptr);
    // A result without a UTC date gets an empty date text.
    EXPECT_STREQ(f->GetFieldAsString("DateTime"), "");
    // The id is the packet index, so the second result has 1.
    EXPECT_EQ(f->GetFieldAsInteger("Id"), 1);
    OGRFeature::DestroyFeature(f);
    GDALClose(dataset);
}

TEST(Velout2GeoExport, UnknownDriverAndUnreadableInputAreErrors)
{
    testsupport::TempDir dir;
    SVelout2GeoSettings settings;
    // An unknown driver makes output creation fail, so no output file is made.
    settings.format = "NoSuchDriver";
    settings.inputPath = (dir / "result.velout").string();
    settings.outputPath = (dir / "out.x").string();
    ASSERT_TRUE(velouttest::WriteVeloutFile(settings.inputPath, {At(1.0, 1.0, 2.0)}));
    kmltest::CRecorder recorder;
    EXPECT_EQ(CVelout2GeoExport(settings, recorder, {}).Run(), EJobResult::failed);
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.back(), "2 Can't load output driver");
    EXPECT_FALSE(std::filesystem::exists(settings.outputPath));

    // Garbage input fails at opening, before any output is created.
    ASSERT_TRUE(testsupport::WriteFileBytes(settings.inputPath, "garbage"));
    settings.format = "KML";
    kmltest::CRecorder second;
    EXPECT_EQ(CVelout2GeoExport(settings, second, {}).Run(), EJobResult::failed);
    ASSERT_FALSE(second.messages.empty());
    EXPECT_EQ(second.messages.back(), "2 Fail to open input file");
    EXPECT_FALSE(std::filesystem::exists(settings.outputPath));
}
