// GeoPackage export of 100k results by Velout2Geo's job, against ogr2ogr copying the same
// points from one GeoPackage into a new one. The target: the job takes no longer than ogr2ogr.
// Then the cost of checking every write of an export against the cost of writing that output to
// disk (its sync), and what a netCDF export (written around GDAL's file layer) spends reading its
// output back and comparing it with what was written.
#include "exporters/Velin2Geo/GdalWriteCheck.h"
#include "exporters/Velin2Geo/WrittenFeatures.h"
#include "exporters/Velout2Geo/Velout2GeoExport.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/RunProgram.h"
#include "testsupport/velout/VeloutFixture.h"

#include <benchmark/benchmark.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int kPoints = 100000;

class CSilent : public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float) override {}
    void OnMessage(int, const char*) override {}
};

struct SInputs
{
    testsupport::TempDir dir;
    std::filesystem::path velout;
    std::filesystem::path gpkg;  // the same points, written once by the job
    bool ready = false;
};

bool Export(const std::filesystem::path& input, const std::filesystem::path& output, const char* format = "GPKG")
{
    std::filesystem::remove(output);
    Application_Velout2Geo::SVelout2GeoSettings settings;
    settings.format = format;
    settings.inputPath = input.string();
    settings.outputPath = output.string();
    CSilent silent;
    Application_Velout2Geo::CVelout2GeoExport job(settings, silent, {});
    return job.Run() == Application::EJobResult::completed;
}

SInputs& Inputs()
{
    static SInputs inputs;
    if (!inputs.ready)
    {
        inputs.velout = inputs.dir / "results.velout";
        inputs.gpkg = inputs.dir / "points.gpkg";
        std::vector<velouttest::SResult> results(kPoints);
        for (int i = 0; i < kPoints; ++i)
        {
            velouttest::SResult& r = results[static_cast<std::size_t>(i)];
            r.ticks = static_cast<std::int64_t>(i) * 1'000'000;
            r.latitude = 48.0 + i * 1e-6;
            r.longitude = -4.5 + i * 1e-6;
            r.altitude = 12.5f;
            r.utcYear = 2024;
            r.utcMonth = 5;
            r.utcDay = 6;
            r.utcHour = static_cast<std::uint8_t>(i / 36000 % 24);
            r.utcMinute = static_cast<std::uint8_t>(i / 600 % 60);
            r.utcSecond = static_cast<float>(i % 600) / 10.0f;
            r.stdDevNorth = r.stdDevEast = 0.5;
            r.stdDevAltitude = 1.0;
        }
        inputs.ready = velouttest::WriteVeloutFile(inputs.velout, results) && Export(inputs.velout, inputs.gpkg);
    }
    return inputs;
}

// The job's export of the 100k results to `name` in `format`; netCDF, written around GDAL's file
// layer, is read back whole before it takes its name.
void BM_Velout2Geo(benchmark::State& state, const char* format, const char* name)
{
    SInputs& inputs = Inputs();
    if (!inputs.ready)
    {
        state.SkipWithError("cannot write the inputs");
        return;
    }
    const auto output = inputs.dir / name;
    for (auto _ : state)
        if (!Export(inputs.velout, output, format))
            state.SkipWithError("export failed");
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK_CAPTURE(BM_Velout2Geo, GeoPackage, "GPKG", "job.gpkg")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_Ogr2ogrGeoPackage(benchmark::State& state)
{
    if (!testsupport::HasProgram("ogr2ogr"))
    {
        state.SkipWithError("ogr2ogr missing (Debian package gdal-bin)");
        return;
    }
    SInputs& inputs = Inputs();
    if (!inputs.ready)
    {
        state.SkipWithError("cannot write the inputs");
        return;
    }
    const auto output = inputs.dir / "ogr2ogr.gpkg";
    for (auto _ : state)
    {
        std::filesystem::remove(output);
        if (testsupport::RunProgram({"ogr2ogr", "-f", "GPKG", output.string(), inputs.gpkg.string()}).exitCode != 0)
            state.SkipWithError("ogr2ogr failed");
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Ogr2ogrGeoPackage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// 100k points written by a GDAL driver into `folder`, in one transaction where the driver has
// them; false when GDAL failed.
bool WritePoints(const char* driverName, const std::filesystem::path& output)
{
    GDALAllRegister();
    GDALDataset* dataset = GetGDALDriverManager()->GetDriverByName(driverName)->Create(output.c_str(), 0, 0, 0,
                                                                                        GDT_Unknown, nullptr);
    if (!dataset)
        return false;
    OGRLayer* layer = dataset->CreateLayer("Points", nullptr, wkbPoint25D, nullptr);
    bool written = layer != nullptr;
    for (const char* name : {"StdDevX", "StdDevY", "StdDevZ", "CovXY"})
    {
        OGRFieldDefn field(name, OFTReal);
        written = written && layer->CreateField(&field) == OGRERR_NONE;
    }
    const bool transaction = written && dataset->StartTransaction() == OGRERR_NONE;
    OGRFeature* feature = written ? OGRFeature::CreateFeature(layer->GetLayerDefn()) : nullptr;
    for (int i = 0; feature && written && i < kPoints; ++i)
    {
        for (int field = 0; field < 4; ++field)
            feature->SetField(field, 0.5 + field);
        OGRPoint point(-4.5 + i * 1e-6, 48.0 + i * 1e-6, 12.5);
        feature->SetGeometry(&point);
        feature->SetFID(OGRNullFID);  // a driver gives the feature the number it took
        written = layer->CreateFeature(feature) == OGRERR_NONE;
    }
    OGRFeature::DestroyFeature(feature);
    if (transaction)
        written = dataset->CommitTransaction() == OGRERR_NONE && written;
    GDALClose(dataset);
    return written;
}

struct SFormat
{
    const char* driver;
    const char* name;
};
// KML, the exporters' default, whose driver makes many small writes; GeoPackage, whose SQLite
// writes through GDAL's file layer while the check is on.
const SFormat kFormats[] = {{"KML", "points.kml"}, {"GPKG", "points.gpkg"}};

// Arguments: the format; 1 with the check of every write on the folder.
void BM_CheckedWrite(benchmark::State& state)
{
    const SFormat& format = kFormats[state.range(0)];
    testsupport::TempDir dir;
    for (auto _ : state)
    {
        std::filesystem::remove(dir / format.name);
        std::optional<Application_Velin2Geo::CGdalWriteCheck> check;
        if (state.range(1) != 0)
            check.emplace(dir.path().string());
        if (!WritePoints(format.driver, dir / format.name) || (check && check->Failed()))
            state.SkipWithError("write failed");
    }
    state.SetLabel(format.driver);
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_CheckedWrite)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// The sync of that output once written, as the exporters do before it takes its name.
void BM_Sync(benchmark::State& state)
{
    const SFormat& format = kFormats[state.range(0)];
    testsupport::TempDir dir;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::remove(dir / format.name);
        const bool written = WritePoints(format.driver, dir / format.name);
        const int fd = ::open((dir / format.name).c_str(), O_RDONLY | O_CLOEXEC);
        state.ResumeTiming();
        if (!written || fd < 0 || ::fsync(fd) != 0)
            state.SkipWithError("write or sync failed");
        if (fd >= 0)
            ::close(fd);
    }
    state.SetLabel(format.driver);
}
BENCHMARK(BM_Sync)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

BENCHMARK_CAPTURE(BM_Velout2Geo, netCDF, "netCDF", "job.nc")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The layer's fields as the exporters write them.
const char* const kFields[] = {"Id", "DateTime", "StdDevX", "StdDevY", "StdDevZ", "CovXY"};

// That read-back alone: the output opened, every point read and compared.
void BM_NetcdfReadBack(benchmark::State& state)
{
    SInputs& inputs = Inputs();
    const auto output = inputs.dir / "read.nc";
    if (!inputs.ready || !Export(inputs.velout, output, "netCDF"))
    {
        state.SkipWithError("cannot write the output");
        return;
    }
    const auto open = [&output] {
        return static_cast<GDALDataset*>(
            GDALOpenEx(output.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    };
    // What was written, as the export keeps it.
    Application_Velin2Geo::CWrittenFeatures written;
    GDALDataset* dataset = open();
    OGRLayer* layer = dataset->GetLayer(0);
    std::vector<int> fields;
    for (const char* name : kFields)
        fields.push_back(layer->GetLayerDefn()->GetFieldIndex(name));
    written.Begin(*layer->GetLayerDefn(), fields, true, layer->GetSpatialRef());
    while (OGRFeature* feature = layer->GetNextFeature())
    {
        written.Add(*feature);
        OGRFeature::DestroyFeature(feature);
    }
    GDALClose(dataset);
    for (auto _ : state)
    {
        dataset = open();
        if (!dataset || !written.Compare(*dataset->GetLayer(0)).empty())
            state.SkipWithError("read back, not the points written");
        GDALClose(dataset);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_NetcdfReadBack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// What every export spends keeping the digest of each point written.
void BM_DigestOfPointsWritten(benchmark::State& state)
{
    OGRFeatureDefn definition("Points");
    definition.Reference();
    for (std::size_t i = 0; i < std::size(kFields); ++i)
    {
        OGRFieldDefn field(kFields[i], i == 0 ? OFTInteger : i == 1 ? OFTString : OFTReal);
        definition.AddFieldDefn(&field);
    }
    OGRFeature feature(&definition);
    feature.SetField(0, 12345);
    feature.SetField(1, "2024-05-06T12:34:56.789Z");
    for (int field = 2; field < 6; ++field)
        feature.SetField(field, 0.5 + field);
    OGRPoint point(-4.5, 48.0, 12.5);
    feature.SetGeometry(&point);
    Application_Velin2Geo::CWrittenFeatures written;
    for (auto _ : state)
    {
        written.Begin(definition, {0, 1, 2, 3, 4, 5}, true, nullptr);
        for (int i = 0; i < kPoints; ++i)
            written.Add(feature);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_DigestOfPointsWritten)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
