// An importer and an exporter whose output meets a full disk (a file size limit in the child,
// so that writes fail as they do with ENOSPC): the job ends with an error and a non-zero exit,
// never with "Process complete".
#include "ChildProcess.h"
#include "ConverterInputs.h"
#include "NmeaText.h"

#include "testsupport/TempDir.h"
#include "testsupport/process/SmallDisk.h"
#include "testsupport/velout/VeloutFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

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
        // Room for a part of the output, or for none of it.
        for (const std::uint64_t room : {std::uint64_t{16} << 10, std::uint64_t{0}})
        {
            SCOPED_TRACE(c.program + " room " + std::to_string(room));
            testsupport::TempDir dir;
            const auto input = dir / c.inputName;
            ASSERT_TRUE(c.writeInput(input, 2000));
            testsupport::CSmallDisk disk;
            std::string why;
            const bool mounted = disk.Mount(dir / "disk", std::uint64_t{512} << 10, why);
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
