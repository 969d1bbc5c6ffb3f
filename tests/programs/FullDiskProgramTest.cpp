// An importer and an exporter whose output meets a full disk (a file size limit in the child,
// SIGXFSZ at its default action as from a shell: the programs ignore it, so that writes fail as
// they do with ENOSPC): the job ends with an error and a non-zero exit, never with "Process
// complete". Every converter on a full tmpfs and under a file size limit: exit 2 with the reason. The GIS exporters in every format, on a file size limit and on a
// full tmpfs, over an earlier output: exit 2 with the reason, the earlier output as it was.
#include "ChildProcess.h"
#include "ConverterInputs.h"
#include "NmeaText.h"

#include "common/kvf/velin/VelinPackets.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/Faults.h"
#include "testsupport/process/SmallDisk.h"
#include "testsupport/process/RunProgram.h"
#include "testsupport/velin/VelinFixture.h"
#include "testsupport/velout/VeloutFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <sys/stat.h>

using programtests::CChildProcess;
using programtests::ProgramPath;
using programtests::Sentence;

namespace
{

struct SResult
{
    int exitCode;
    std::string out;
};

// Runs the program in remote mode; limit 0 means no limit.
SResult Run(const std::string& program, const std::string& input, const std::string& output, std::uint64_t limit)
{
    CChildProcess child;
    child.SetFileSizeLimit(limit);
    EXPECT_TRUE(child.Start({ProgramPath(program), "/remote", input, output}));
    SResult result;
    result.exitCode = child.Wait();
    result.out = child.Output() + child.Errors();
    return result;
}

// Runs the conversion once with room, then under limits that cut it in the header, in the
// middle and at its last byte; `failure` is the error each cut run must print, `success` what
// only a run with room may print (empty when the program prints nothing on success).
void ExpectFullDiskFails(const std::string& program, const std::string& input, const std::string& failure,
                         const std::string& success, const std::filesystem::path& dir)
{
    const std::string output = (dir / "out.file").string();
    const SResult room = Run(program, input, output, 0);
    ASSERT_EQ(room.exitCode, 0) << room.out;
    ASSERT_EQ(room.out.find(failure), std::string::npos) << room.out;
    ASSERT_TRUE(success.empty() || room.out.find(success) != std::string::npos) << room.out;
    const auto size = std::filesystem::file_size(output);
    ASSERT_GT(size, 100'000u);
    for (const std::uint64_t limit : {std::uint64_t{100}, std::uint64_t{size / 2}, std::uint64_t{size - 1}})
    {
        std::filesystem::remove(output);
        const SResult full = Run(program, input, output, limit);
        EXPECT_NE(full.exitCode, 0) << program << " limit " << limit << "\n" << full.out;
        EXPECT_TRUE(success.empty() || full.out.find(success) == std::string::npos)
            << program << " limit " << limit << "\n" << full.out;
        EXPECT_NE(full.out.find(failure), std::string::npos) << program << " limit " << limit << "\n" << full.out;
    }
}

}  // namespace

TEST(FullDiskProgram, Nmea2VelinReportsTheFailedWrite)
{
    testsupport::TempDir dir;
    const auto input = dir / "in.nmea";
    {
        std::ofstream text(input, std::ios::binary);
        for (int s = 0; s < 4000; ++s)
        {
            char time[16];
            std::snprintf(time, sizeof time, "%02d%02d%02d", s / 3600, s / 60 % 60, s % 60);
            text << Sentence(std::string("GPGGA,") + time + ",4807.038,N,01131.000,W,4,08,0.9,545.4,M,46.9,M,,")
                 << Sentence(std::string("GPGST,") + time + ",1.0,2.0,3.0,4.0,0.5,0.6,0.7");
        }
    }
    ExpectFullDiskFails("Nmea2Velin", input.string(), "Cannot ", "Process complete", dir.path());
}

TEST(FullDiskProgram, Velout2SbetReportsTheFailedWrite)
{
    testsupport::TempDir dir;
    const auto input = dir / "in.velout";
    std::vector<velouttest::SResult> results(20000);
    for (std::size_t i = 0; i < results.size(); ++i)
    {
        results[i].ticks = static_cast<std::int64_t>(i) * 1'000'000;
        results[i].latitude = 48.0;
        results[i].longitude = -4.5;
    }
    ASSERT_TRUE(velouttest::WriteVeloutFile(input, results));
    ExpectFullDiskFails("Velout2Sbet", input.string(), "Failed to ", "", dir.path());
}

// Every converter over an earlier output on a disk that fills up: a small tmpfs where this process
// may mount one, else a file size limit in the child. The job fails with the reason, the earlier
// output stays byte for byte, and nothing is left beside it.
TEST(FullDiskProgram, EveryConverterKeepsTheEarlierOutputOnAFullDisk)
{
    const std::string earlier = "an earlier output";
    for (programtests::SConverterCase c : programtests::ConverterCases())
    {
        if (c.program.ends_with("2Geo"))
        {
            // A format whose driver reports its failed writes.
            c.options[1] = "GPKG";
            c.outputName = "out.gpkg";
        }
        // Room for a part of the output, or for none of it: on a full tmpfs (where one can be
        // mounted), and under a file-size limit set as ulimit -f sets it.
        for (const bool tmpfs : {true, false})
        for (const std::uint64_t room : {std::uint64_t{16} << 10, std::uint64_t{0}})
        {
            SCOPED_TRACE(c.program + (tmpfs ? " tmpfs" : " ulimit") + " room " + std::to_string(room));
            testsupport::TempDir dir;
            const auto input = dir / c.inputName;
            ASSERT_TRUE(c.writeInput(input, 2000));
            testsupport::CSmallDisk disk;
            std::string why;
            const bool mounted = tmpfs && disk.Mount(dir / "disk", std::uint64_t{512} << 10, why);
            const auto output = mounted ? dir / "disk" / c.outputName : dir / c.outputName;
            ASSERT_TRUE(testsupport::WriteFileBytes(output, earlier));
            if (mounted)
            {
                ASSERT_TRUE(disk.Fill("filler", room));
            }
            CChildProcess child;
            if (!mounted)
            {
                child.SetFileSizeLimit(room + 100);
            }
            ASSERT_TRUE(child.Start(programtests::ConverterArguments(c, input.string(), output.string())));
            const int exitCode = child.Wait(std::chrono::seconds(60));
            const std::string out = child.Output() + child.Errors();
            EXPECT_EQ(exitCode, 2) << why << "\n" << out;
            EXPECT_NE(out.find("message error"), std::string::npos) << out;
            // The system's reason (GDAL says what it says).
            EXPECT_TRUE(c.program.ends_with("2Geo") || out.find("No space left on device") != std::string::npos ||
                        out.find("File too large") != std::string::npos)
                << out;
            EXPECT_TRUE(testsupport::ReadFileBytes(output) == earlier);
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(output.parent_path()))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            std::vector<std::string> expected = {c.outputName, mounted ? "filler" : c.inputName};
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(names, expected) << out;
        }
    }
}
namespace
{
// A GDAL format and the name the output gets in it.
struct SGeoFormat
{
    std::string driver;
    std::string name;
    // Records of the input that is cut; fewer for the slow drivers (LIBKML's time grows with the
    // square of it).
    int records = 300;
};

// Every format GDAL offers here for creating files that can hold the layer; a name without
// extension is a folder of layers.
const std::vector<SGeoFormat> kGeoFormats = {
    {"KML", "out.kml"},
    {"LIBKML", "out.kml", 100},
    {"LIBKML", "out.kmz", 100},
    {"GeoJSON", "out.geojson"},
    {"GeoJSONSeq", "out.geojsonl"},
    {"GML", "out.gml"},
    {"GPX", "out.gpx"},
    {"JML", "out.jml"},
    {"ODS", "out.ods"},
    {"XLSX", "out.xlsx"},
    {"MapInfo File", "out.mif"},
    {"MapInfo File", "out.tab"},
    {"MapInfo File", "out"},
    {"CSV", "out.csv"},
    {"CSV", "out"},
    {"GPKG", "out.gpkg"},
    {"SQLite", "out.sqlite"},
    {"FlatGeobuf", "out.fgb"},
    {"FlatGeobuf", "out"},
    {"ESRI Shapefile", "out.shp"},
    {"ESRI Shapefile", "out"},
    {"MVT", "out", 100},
    {"MBTiles", "out.mbtiles", 100},
    {"OpenFileGDB", "out.gdb"},
    {"PCIDSK", "out.pix"},
    {"netCDF", "out.nc"},
    {"PDS4", "out.xml"},
    {"PDF", "out.pdf"},
    {"Interlis 1", "out.itf"},
    {"OGR_GMT", "out.gmt"},
    {"Geoconcept", "out.gxt"},
    {"PGDUMP", "out.sql"},
    {"VDV", "out.txt"},
    {"MapML", "out.mapml"},
};

// The other formats with which GDAL creates vector data: they cannot hold the layer (and refuse
// it), need options or a program of their own, or write to a server or to memory.
const std::set<std::string> kOtherGeoDrivers = {
    "FITS", "VICAR", "BAG", "S57", "DGN", "GeoRSS", "Interlis 2", "WAsP", "Selafin", "DXF", "GPSBabel", "Memory",
    "MSSQLSpatial", "PostgreSQL", "MySQL", "Elasticsearch", "Carto", "AmigoCloud", "NGW", "GMLAS", "JP2OpenJPEG",
};

struct SGeoProgram
{
    std::string name;
    std::vector<std::string> options;
    std::string input;  // the input's extension
    bool (*write)(const std::filesystem::path&, int);
};
const SGeoProgram kGeoPrograms[] = {
    {"Velin2Geo", {"/c", "GPS_1"}, ".velin", &programtests::WriteVelinTrack},
    {"Velout2Geo", {}, ".velout", &programtests::WriteVeloutTrack},
};

// Records of the earlier output's input.
constexpr int kEarlierRecords = 3;

SResult RunGeo(const SGeoProgram& program, const SGeoFormat& format, const std::filesystem::path& input,
               const std::filesystem::path& output, std::uint64_t limit,
               const std::vector<std::string>& environment = {})
{
    std::vector<std::string> argv{ProgramPath(program.name), "/remote", "/f", format.driver};
    argv.insert(argv.end(), program.options.begin(), program.options.end());
    argv.push_back(input.string());
    argv.push_back(output.string());
    CChildProcess child;
    child.SetFileSizeLimit(limit);
    child.SetEnvironment(environment);
    EXPECT_TRUE(child.Start(argv));
    SResult result;
    result.exitCode = child.Wait(std::chrono::seconds(120));
    result.out = child.Output() + child.Errors();
    return result;
}

// Every entry below `folder` but `except`, by its path there: a file's bytes, or "/" for a folder.
std::map<std::string, std::string> Entries(const std::filesystem::path& folder, const std::string& except = {})
{
    std::map<std::string, std::string> entries;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder);
         entry != std::filesystem::recursive_directory_iterator(); ++entry)
    {
        const std::string name = std::filesystem::relative(entry->path(), folder).string();
        if (name == except || name == "lost+found")
            continue;
        entries[name] = entry->is_directory() ? "/" : testsupport::ReadFileBytes(entry->path());
    }
    return entries;
}

// The size of each file below `folder`, and the bytes it takes on disk.
struct SFileSize
{
    std::uint64_t size, allocated;
};
std::vector<SFileSize> FileSizes(const std::filesystem::path& folder)
{
    std::vector<SFileSize> sizes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        struct stat status{};
        if (::lstat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode))
            sizes.push_back({static_cast<std::uint64_t>(status.st_size), static_cast<std::uint64_t>(status.st_blocks) * 512});
    }
    return sizes;
}

void PrintTo(const SGeoFormat& format, std::ostream* out) { *out << format.driver << " " << format.name; }

std::string FormatName(const testing::TestParamInfo<SGeoFormat>& info)
{
    std::string name = info.param.driver + "_" + info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class GeoFullDiskProgram : public testing::TestWithParam<SGeoFormat>
{
protected:
    // Writes the inputs of `program` and exports the whole input with room in `room`.
    void Prepare(const SGeoProgram& program, const std::filesystem::path& room)
    {
        m_input = m_dir / ("in" + program.input);
        m_earlierInput = m_dir / ("earlier" + program.input);
        ASSERT_TRUE(program.write(m_input, GetParam().records));
        ASSERT_TRUE(program.write(m_earlierInput, kEarlierRecords));
        std::filesystem::create_directory(room);
        const SResult run = RunGeo(program, GetParam(), m_input, room / GetParam().name, 0);
        ASSERT_EQ(run.exitCode, 0) << run.out;
        m_sizes = FileSizes(room);
        ASSERT_FALSE(m_sizes.empty());
        // No file of it names where it was written before it took its name.
        for (const auto& [name, bytes] : Entries(room))
            EXPECT_TRUE(bytes.find("/proc/self/fd/") == std::string::npos &&
                        bytes.find("/." + GetParam().name + ".") == std::string::npos)
                << name << " names the staging folder";
    }

    testsupport::TempDir m_dir;
    std::filesystem::path m_input, m_earlierInput;
    std::vector<SFileSize> m_sizes;  // of the files the whole export makes
};
}  // namespace

TEST_P(GeoFullDiskProgram, AFileSizeLimitKeepsTheEarlierOutput)
{
    for (const SGeoProgram& program : kGeoPrograms)
    {
        SCOPED_TRACE(program.name);
        Prepare(program, m_dir / (program.name + "-room"));
        if (HasFatalFailure())
            return;
        const std::filesystem::path folder = m_dir / program.name;
        std::filesystem::create_directory(folder);
        const std::filesystem::path output = folder / GetParam().name;
        const SResult earlier = RunGeo(program, GetParam(), m_earlierInput, output, 0);
        ASSERT_EQ(earlier.exitCode, 0) << earlier.out;
        const auto before = Entries(folder);
        // Cut early, in the middle of the largest file and at its last byte.
        std::uint64_t largest = 0;
        for (const SFileSize& file : m_sizes)
            largest = std::max(largest, file.size);
        for (const std::uint64_t limit : {std::uint64_t{100}, largest / 2, largest - 1})
        {
            SCOPED_TRACE("limit " + std::to_string(limit));
            const SResult cut = RunGeo(program, GetParam(), m_input, output, limit);
            EXPECT_EQ(cut.exitCode, 2) << cut.out;
            EXPECT_NE(cut.out.find("File too large"), std::string::npos) << cut.out;
            EXPECT_TRUE(Entries(folder) == before) << "the earlier output changed, or something was left";
        }
    }
}

TEST_P(GeoFullDiskProgram, AFullTmpfsKeepsTheEarlierOutput)
{
    const SGeoProgram& program = kGeoPrograms[1];
    Prepare(program, m_dir / "room");
    if (HasFatalFailure())
        return;
    // What the whole export takes on a tmpfs, in pages (a file may have holes).
    std::uint64_t pages = 0;
    for (const SFileSize& file : m_sizes)
        pages += (file.allocated + 4095) / 4096;
    const std::uint64_t whole = pages * 4096;
    testsupport::CSmallDisk disk;
    std::string why;
    if (!disk.Mount(m_dir / "disk", 2 * whole + (1 << 20), why))
        GTEST_SKIP() << why;
    const std::filesystem::path output = m_dir / "disk" / GetParam().name;
    const SResult earlier = RunGeo(program, GetParam(), m_earlierInput, output, 0);
    ASSERT_EQ(earlier.exitCode, 0) << earlier.out;
    const auto before = Entries(m_dir / "disk");
    // No room, room for half the export, for all of it but its last page (one level for an export
    // of one page: the file size limit cuts it finer).
    for (const std::uint64_t free : std::set<std::uint64_t>{0, whole / 2 / 4096 * 4096, whole - 4096})
    {
        SCOPED_TRACE("free " + std::to_string(free));
        ASSERT_TRUE(disk.Fill("filler", free));
        const SResult full = RunGeo(program, GetParam(), m_input, output, 0);
        EXPECT_EQ(full.exitCode, 2) << full.out;
        EXPECT_NE(full.out.find("No space left on device"), std::string::npos) << full.out;
        EXPECT_TRUE(Entries(m_dir / "disk", "filler") == before) << "the earlier output changed, or something was left";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, GeoFullDiskProgram, testing::ValuesIn(kGeoFormats), FormatName);

// The formats whose library writes their file around GDAL's file layer (libnetcdf): the write check
// does not see those writes, and what it leaves unsaid the read-back tells. Their writes are
// write(2) calls, in the fault library's reach.
const std::vector<SGeoFormat> kFormatsWrittenAroundGdal = {{"netCDF", "out.nc"}};

TEST(GeoFullDiskProgram, AFailedWriteAroundGdalsFileLayerKeepsTheEarlierOutput)
{
    // Each write of the file failing in turn, over an earlier output: the export fails and keeps
    // it, or (a write whose bytes a later one wrote again) it ends as the whole export. One run per
    // write (about ten): which write a lost value goes through is the library's affair.
    const SGeoProgram& program = kGeoPrograms[1];
    for (const SGeoFormat& format : kFormatsWrittenAroundGdal)
    {
        SCOPED_TRACE(format.driver);
        testsupport::TempDir dir;
        const auto input = dir / ("in" + program.input);
        const auto earlierInput = dir / ("earlier" + program.input);
        ASSERT_TRUE(program.write(input, format.records));
        ASSERT_TRUE(program.write(earlierInput, kEarlierRecords));
        const std::string writes = "write:/output/" + format.name;
        std::filesystem::create_directory(dir / "whole");
        testsupport::CFaults counted(writes + "=count");
        counted.RecordFolderCalls(dir.path().string());
        SResult run = RunGeo(program, format, input, dir / "whole" / format.name, 0, counted.Environment());
        ASSERT_EQ(run.exitCode, 0) << run.out;
        const std::string whole = testsupport::ReadFileBytes(dir / "whole" / format.name);
        const std::uint64_t count = counted.FolderCalls();
        ASSERT_GT(count, 2u);

        const auto folder = dir / "out";
        std::filesystem::create_directory(folder);
        run = RunGeo(program, format, earlierInput, folder / format.name, 0);
        ASSERT_EQ(run.exitCode, 0) << run.out;
        int failed = 0;
        for (std::uint64_t n = 1; n <= count; ++n)
        {
            SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(count));
            const auto before = Entries(folder);
            const testsupport::CFaults fault(writes + "=ENOSPC@" + std::to_string(n));
            run = RunGeo(program, format, input, folder / format.name, 0, fault.Environment());
            if (run.exitCode == 2)
            {
                ++failed;
                EXPECT_TRUE(Entries(folder) == before) << "the earlier output changed, or something was left";
                continue;
            }
            EXPECT_EQ(run.exitCode, 0) << run.out;
            EXPECT_TRUE(Entries(folder) == (std::map<std::string, std::string>{{format.name, whole}}))
                << "called whole, the output is not the whole export\n"
                << run.out;
        }
        EXPECT_GT(failed, 0);
    }
}

TEST(GeoFullDiskProgram, EveryFormatGdalCreatesIsInTheTable)
{
    if (!testsupport::HasProgram("ogrinfo"))
        GTEST_SKIP() << "ogrinfo missing (Debian package gdal-bin)";
    // "  GeoJSON -vector- (rw+v): GeoJSON": '+' where the driver creates data sets.
    const auto formats = testsupport::RunProgram({"ogrinfo", "--formats"});
    ASSERT_EQ(formats.exitCode, 0) << formats.output;
    std::istringstream lines(formats.output);
    std::string line;
    while (std::getline(lines, line))
    {
        const std::size_t open = line.find(" (");
        const std::size_t close = line.find("):");
        if (open == std::string::npos || close == std::string::npos || line.find("vector") == std::string::npos ||
            line.substr(open, close - open).find('+') == std::string::npos)
            continue;
        std::string driver = line.substr(0, line.rfind(" -", open));
        driver.erase(0, driver.find_first_not_of(' '));
        const bool inTable = std::any_of(kGeoFormats.begin(), kGeoFormats.end(),
                                         [&driver](const SGeoFormat& format) { return format.driver == driver; });
        EXPECT_TRUE(inTable || kOtherGeoDrivers.count(driver) != 0) << driver << " is in neither table";
    }
}
