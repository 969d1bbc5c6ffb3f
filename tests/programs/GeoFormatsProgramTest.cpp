// The GIS exporters with the OGR drivers users pick: each keeps the point and its attributes and
// replaces an earlier output of its name, and GDAL's complaints become the job's messages and
// failure, never text on standard error; a failed export leaves what was there.
#include "ChildProcess.h"
#include "ConverterInputs.h"

#include "testsupport/TempDir.h"
#include "testsupport/process/RunProgram.h"
#include "testsupport/velout/VeloutFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

using programtests::CChildProcess;
using programtests::ProgramPath;

namespace
{
struct SRun
{
    int exitCode;
    std::string out, err;
};

SRun Export(const std::string& program, const std::vector<std::string>& options, const std::string& input,
            const std::string& output)
{
    std::vector<std::string> argv{ProgramPath(program), "/remote"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(input);
    argv.push_back(output);
    CChildProcess child;
    EXPECT_TRUE(child.Start(argv));
    SRun run;
    run.exitCode = child.Wait();
    run.out = child.Output();
    run.err = child.Errors();
    return run;
}

struct SProgram
{
    std::string name;
    std::vector<std::string> options;
    std::string input;
    std::string altitude;  // of the first point, as ogrinfo prints it
};

// Names in the folder that begin with a dot: what an export would leave behind it.
std::vector<std::string> HiddenEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("."))
            names.push_back(entry.path().filename().string());
    return names;
}
}  // namespace

TEST(GeoFormatsProgram, EachDriverKeepsThePointAndItsAttributes)
{
    // Each output is made twice under one name, first from a shorter input: the second export
    // replaces the first.
    testsupport::TempDir dir;
    ASSERT_TRUE(programtests::WriteVelinWithGps(dir / "in.velin", 3));
    ASSERT_TRUE(programtests::WriteVeloutResults(dir / "in.velout", 3));
    ASSERT_TRUE(programtests::WriteVelinWithGps(dir / "short.velin", 1));
    ASSERT_TRUE(programtests::WriteVeloutResults(dir / "short.velout", 1));
    const SProgram programs[] = {
        {"Velin2Geo", {"/c", "GPS_1"}, (dir / "in.velin").string(), "7.25"},
        {"Velout2Geo", {}, (dir / "in.velout").string(), "12.5"},
    };
    for (const SProgram& program : programs)
    {
        SCOPED_TRACE(program.name);
        const std::string shortInput =
            (dir / ("short" + std::filesystem::path(program.input).extension().string())).string();
        // CSV: the point as X, Y, Z columns before the attributes.
        std::vector<std::string> options = program.options;
        options.insert(options.begin(), {"/f", "CSV"});
        const std::string csv = (dir / (program.name + ".csv")).string();
        SRun run = Export(program.name, options, shortInput, csv);
        ASSERT_EQ(run.exitCode, 0) << run.out;
        run = Export(program.name, options, program.input, csv);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(run.err, "");
        const std::string text = testsupport::ReadFileBytes(csv);
        EXPECT_TRUE(text.starts_with("X,Y,Z,Id,DateTime,StdDevX,StdDevY,StdDevZ,CovXY\n")) << text;
        EXPECT_NE(text.find("\n-4.5,48.0," + program.altitude + ",\"0\","), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;

        if (!testsupport::HasProgram("ogrinfo"))
            continue;
        struct SFormat
        {
            std::string driver, extension;
            std::vector<std::string> expected;  // in ogrinfo's listing of the first feature
        };
        const SFormat formats[] = {
            {"XLSX", "xlsx", {"X (Real) = -4.5", "Y (Real) = 48", "Z (Real) = " + program.altitude, "Id (Integer) = 0"}},
            {"ODS", "ods", {"X (Real) = -4.5", "Y (Real) = 48", "Id (Integer) = 0"}},
            {"GPX", "gpx", {"ele (Real) = " + program.altitude, "ogr_Id (Integer) = 0", "ogr_StdDevX (Real) = ",
                            "POINT (-4.5 48.0)"}},
            {"FlatGeobuf", "fgb", {"Id (Integer) = 0", "POINT Z (-4.5 48.0 " + program.altitude + ")"}},
            // A name without the format's extension: a folder holding the layer's file.
            {"FlatGeobuf", "flatgeobuf", {"Id (Integer) = 0", "POINT Z (-4.5 48.0 " + program.altitude + ")"}},
            {"ESRI Shapefile", "shp", {"Id (Integer) = 0", "POINT Z (-4.5 48.0 " + program.altitude + ")"}},
            {"GPKG", "gpkg", {"Id (Integer) = 0", "POINT Z (-4.5 48.0 " + program.altitude + ")"}},
            {"GeoJSON", "geojson", {"Id (Integer) = 0", "POINT Z (-4.5 48.0 " + program.altitude + ")"}},
            {"KML", "kml", {"Id (Integer) = 0", "POINT Z (-4.5 48.0 " + program.altitude + ")"}},
            {"GML", "gml", {"Id (Integer) = 0", "POINT Z (-4.5 48.0 " + program.altitude + ")"}},
            {"MapInfo File", "tab", {"Id (Integer) = 0", "POINT (-4.5 48.0)"}},
            // A folder of tables, which numbers its features from 1: the whole file goes.
            {"OpenFileGDB", "gdb", {"Id (Integer) = 0", "POINT Z (-4.5 48.0 " + program.altitude + ")"}},
        };
        for (const SFormat& format : formats)
        {
            SCOPED_TRACE(format.driver);
            options = program.options;
            options.insert(options.begin(), {"/f", format.driver});
            const std::string output = (dir / (program.name + "." + format.extension)).string();
            run = Export(program.name, options, shortInput, output);
            ASSERT_EQ(run.exitCode, 0) << run.out;
            run = Export(program.name, options, program.input, output);
            EXPECT_EQ(run.exitCode, 0) << run.out;
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out.find("message error"), std::string::npos) << run.out;
            const auto info = testsupport::RunProgram({"ogrinfo", "-ro", "-al", output});
            EXPECT_EQ(info.exitCode, 0) << info.output;
            EXPECT_NE(info.output.find("Feature Count: 3"), std::string::npos) << info.output;
            for (const std::string& expected : format.expected)
                EXPECT_NE(info.output.find(expected), std::string::npos) << expected << "\n" << info.output;
        }
        EXPECT_EQ(HiddenEntries(dir.path()), std::vector<std::string>());
    }
}

TEST(GeoFormatsProgram, AGdalErrorFailsTheJob)
{
    // DXF cannot hold the attributes: GDAL refuses them, and the job says so instead of writing
    // points without them. Nothing is left under the output's name; an earlier file there stays.
    testsupport::TempDir dir;
    ASSERT_TRUE(programtests::WriteVelinWithGps(dir / "in.velin", 3));
    ASSERT_TRUE(programtests::WriteVeloutResults(dir / "in.velout", 3));
    const SProgram programs[] = {
        {"Velin2Geo", {"/c", "GPS_1"}, (dir / "in.velin").string(), ""},
        {"Velout2Geo", {}, (dir / "in.velout").string(), ""},
    };
    const auto output = dir / "out.dxf";
    for (const SProgram& program : programs)
        for (const bool previous : {false, true})
        {
            SCOPED_TRACE(program.name + (previous ? " over an earlier file" : ""));
            std::filesystem::remove(output);
            if (previous)
            {
                ASSERT_TRUE(testsupport::WriteFileBytes(output, "earlier"));
            }
            std::vector<std::string> options = program.options;
            options.insert(options.begin(), {"/f", "DXF"});
            const SRun run = Export(program.name, options, program.input, output.string());
            EXPECT_EQ(run.exitCode, 2) << run.out;
            EXPECT_NE(run.out.find("message error \"DXF layer does not support arbitrary field creation"),
                      std::string::npos)
                << run.out;
            EXPECT_EQ(run.err, "");
            if (previous)
            {
                EXPECT_EQ(testsupport::ReadFileBytes(output), "earlier");
            }
            else
            {
                EXPECT_FALSE(std::filesystem::exists(output));
            }
            EXPECT_EQ(HiddenEntries(dir.path()), std::vector<std::string>());
        }
}

TEST(GeoFormatsProgram, AFolderOutputReexportedKeepsOnlyWhatTheNewExportMadeAndTheUsersFiles)
{
    // Points around the world, one a second: the whole span fills many tiles, its first second
    // one per zoom level.
    testsupport::TempDir dir;
    std::vector<velouttest::SResult> results(20);
    for (std::size_t i = 0; i < results.size(); ++i)
    {
        results[i].ticks = static_cast<std::int64_t>(i) * 10'000'000;
        results[i].latitude = -60.0 + 6.0 * static_cast<double>(i);
        results[i].longitude = -170.0 + 17.0 * static_cast<double>(i);
    }
    const auto input = dir / "in.velout";
    ASSERT_TRUE(velouttest::WriteVeloutFile(input, results));
    // Every file under a folder, by its path in it.
    const auto tree = [](const std::filesystem::path& folder) {
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (!entry.is_directory())
                paths.push_back(std::filesystem::relative(entry.path(), folder).string());
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    const std::vector<std::string> narrow = {"/f", "MVT", "/from", "0", "/to", "0.5"};
    SRun run = Export("Velout2Geo", {"/f", "MVT"}, input.string(), (dir / "tiles").string());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const std::vector<std::string> wide = tree(dir / "tiles");
    run = Export("Velout2Geo", narrow, input.string(), (dir / "fresh").string());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const std::vector<std::string> fresh = tree(dir / "fresh");
    ASSERT_LT(fresh.size(), wide.size());

    // A file of the user's in the folder of tiles stays.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "tiles" / "notes.txt", "the user's"));
    run = Export("Velout2Geo", narrow, input.string(), (dir / "tiles").string());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    std::vector<std::string> expected = fresh;
    expected.push_back("notes.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tree(dir / "tiles"), expected);
    for (const std::string& path : fresh)
        if (path.ends_with(".pbf"))
        {
            EXPECT_EQ(testsupport::ReadFileBytes(dir / "tiles" / path),
                      testsupport::ReadFileBytes(dir / "fresh" / path))
                << path;
        }
    EXPECT_EQ(HiddenEntries(dir.path()), std::vector<std::string>());
}

TEST(GeoFormatsProgram, AFolderAtTheOutputTakesOnlyAFolderFormat)
{
    // A folder of the user's at the output's name, holding a file of theirs: a format that writes
    // one file is refused before the export, saying so; one that writes a folder there writes
    // its files into it, beside the user's. (Both programs create the output alike.)
    testsupport::TempDir dir;
    ASSERT_TRUE(programtests::WriteVeloutResults(dir / "in.velout", 3));
    const SProgram programs[] = {{"Velout2Geo", {}, (dir / "in.velout").string(), ""}};
    struct SCase
    {
        std::string driver, name;
        bool writesFolder;
    };
    const SCase cases[] = {
        {"GeoJSON", "out.geojson", false},   {"GPKG", "out.gpkg", false},       {"KML", "out.kml", false},
        {"CSV", "out.csv", false},           {"ESRI Shapefile", "out.shp", false}, {"MVT", "out.mbtiles", false},
        {"FlatGeobuf", "out.fgb", false},    {"MapInfo File", "out.tab", false}, {"CSV", "out", true},
        {"FlatGeobuf", "out", true},         {"ESRI Shapefile", "out", true},   {"MapInfo File", "out", true},
        {"MVT", "out", true},                {"OpenFileGDB", "out.gdb", true},
    };
    for (const SProgram& program : programs)
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(program.name + " " + c.driver + " " + c.name);
            const auto folder = dir / c.name;
            std::filesystem::remove_all(folder);
            std::filesystem::create_directory(folder);
            ASSERT_TRUE(testsupport::WriteFileBytes(folder / "mine.txt", "mine"));
            std::vector<std::string> options = program.options;
            options.insert(options.begin(), {"/f", c.driver});
            const SRun run = Export(program.name, options, program.input, folder.string());
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(testsupport::ReadFileBytes(folder / "mine.txt"), "mine");
            if (c.writesFolder)
            {
                EXPECT_EQ(run.exitCode, 0) << run.out;
                EXPECT_GT(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
            }
            else
            {
                EXPECT_EQ(run.exitCode, 2) << run.out;
                EXPECT_NE(run.out.find("message error \"" + folder.string() + ": a folder is there, where the " +
                                       c.driver + " format writes a file; nothing was written\""),
                          std::string::npos)
                    << run.out;
                EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
            }
            EXPECT_EQ(HiddenEntries(dir.path()), std::vector<std::string>());
        }
}

TEST(GeoFormatsProgram, AShapefileExportedOverAnIndexedOneIsFoundByASpatialFilter)
{
    // A spatial index of the earlier points (QGIS makes one, or "CREATE SPATIAL INDEX") goes with
    // them: a spatial filter finds the new points.
    if (!testsupport::HasProgram("ogrinfo"))
        GTEST_SKIP() << "ogrinfo missing (Debian package gdal-bin)";
    testsupport::TempDir dir;
    for (const char* name : {"earlier", "later"})
    {
        std::vector<velouttest::SResult> results(20);
        for (std::size_t i = 0; i < results.size(); ++i)
        {
            results[i].ticks = static_cast<std::int64_t>(i) * 10'000'000;
            results[i].latitude = (name == std::string("earlier") ? 10.0 : 40.0) + 0.1 * static_cast<double>(i);
            results[i].longitude = -3.0;
        }
        ASSERT_TRUE(velouttest::WriteVeloutFile(dir / (std::string(name) + ".velout"), results));
    }
    const std::string output = (dir / "out.shp").string();
    const std::vector<std::string> options = {"/f", "ESRI Shapefile"};
    SRun run = Export("Velout2Geo", options, (dir / "earlier.velout").string(), output);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto indexed = testsupport::RunProgram({"ogrinfo", "-q", "-sql", "CREATE SPATIAL INDEX ON out", output});
    ASSERT_EQ(indexed.exitCode, 0) << indexed.output;
    ASSERT_TRUE(std::filesystem::exists(dir / "out.qix"));

    run = Export("Velout2Geo", options, (dir / "later.velout").string(), output);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.qix"));
    // The first ten of the twenty (a filter around all of them uses no index).
    const auto found = testsupport::RunProgram({"ogrinfo", "-ro", "-al", "-q", "-spat", "-4", "39", "-2", "40.95", output});
    ASSERT_EQ(found.exitCode, 0) << found.output;
    std::size_t features = 0;
    for (std::size_t at = found.output.find("OGRFeature("); at != std::string::npos;
         at = found.output.find("OGRFeature(", at + 1))
        ++features;
    EXPECT_EQ(features, 10u) << found.output;
}

TEST(GeoFormatsProgram, AnotherUsersPartInAStickyFolderIsRefusedSayingWhoseItIs)
{
    // User A re-exports a shapefile in a folder with the sticky bit where a part of the earlier
    // one, which A may write, is user B's: one that the new output replaces, or one that would go.
    // Refused before the export, with the part's full path, whose it is and who may replace it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "running as other users needs root";
    constexpr uid_t kA = 50001;
    constexpr uid_t kB = 50002;
    for (const std::string part : {"out.dbf", "out.qix"})
    {
        SCOPED_TRACE(part);
        testsupport::TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        const auto input = dir / "in.velout";
        ASSERT_TRUE(programtests::WriteVeloutResults(input, 3));
        ASSERT_EQ(::chmod(input.c_str(), 0644), 0);
        const auto folder = dir / "shared";
        std::filesystem::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
        const auto exportAsA = [&] {
            CChildProcess child;
            child.SetUser(kA, kA);
            EXPECT_TRUE(child.Start({ProgramPath("Velout2Geo"), "/remote", "/f", "ESRI Shapefile", input.string(),
                                     (folder / "out.shp").string()}));
            const int exitCode = child.Wait();
            return std::pair(exitCode, child.Output());
        };
        ASSERT_EQ(exportAsA().first, 0);
        if (!std::filesystem::exists(folder / part))
        {
            ASSERT_TRUE(testsupport::WriteFileBytes(folder / part, "B's"));
        }
        ASSERT_EQ(::chown((folder / part).c_str(), kB, kB), 0);
        ASSERT_EQ(::chmod((folder / part).c_str(), 0666), 0);
        std::map<std::string, std::string> before;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            before[entry.path().filename().string()] = testsupport::ReadFileBytes(entry.path());

        const auto [exitCode, out] = exportAsA();
        EXPECT_EQ(exitCode, 2) << out;
        EXPECT_NE(out.find("message error \"" + (folder / part).string() +
                           ": Operation not permitted: it is a file of user 50002, in a folder with the sticky bit, "
                           "where only its owner or the folder's may replace it\""),
                  std::string::npos)
            << out;
        std::map<std::string, std::string> after;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            after[entry.path().filename().string()] = testsupport::ReadFileBytes(entry.path());
        EXPECT_TRUE(after == before);
    }
}
