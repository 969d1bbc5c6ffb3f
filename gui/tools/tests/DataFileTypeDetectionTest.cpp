/*
 * DetectDataFileType reads the start of a file and reports its data kind as an E_dataFileType
 * number, with 0 for files no test accepts. The cases probe each recognizer at its hits and near
 * misses, then check that reading stops near each test's limit. Further tests check that
 * non-regular files are refused through the IDataFileTypeDetection interface, and that logs from
 * real receivers come out as NMEA.
 */
#include "gui/tools/DataFileTypeDetection.h"

#include "testsupport/TempDir.h"
#include "testsupport/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

using Application_Velmar::DetectDataFileType;
using Outils_Application::E_dataFileType;
using testsupport::WriteFileBytes;

// Joins lines with line feeds; with finalLineFeed false the last line stays open, which the PD6
// cases depend on.
std::string Lines(const std::vector<std::string>& lines, bool finalLineFeed = true)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size() || finalLineFeed)
            text += '\n';
    }
    return text;
}

std::string Repeat(const std::string& line, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\n";
    return text;
}

struct Case {
    std::string name;
    std::string bytes;
    int type; // E_dataFileType
};

TEST(DataFileTypeDetection, KindsAndTheirEdges)
{
    // The talker letters do not matter, as the GN and mixed-talker cases show.
    const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
    const std::string gst = "$GPGST,024603.00,3.2,6.6,4.7,47.3,5.8,5.6,22.0*58";
    const std::string zda = "$GPZDA,201530.00,04,07,2002,00,00*60";
    const std::string pd6 = ":BS,+00123,-00456,+00001,A";
    const std::string event = "2009/05/12 10:22:03.25\t1\t17";
    // 300 characters, longer than the line tests accept, so the NMEA lines after it are never
    // reached.
    const std::string longLine(300, 'x');
    // NMEA needs GGA, GST and ZDA within the first 100 lines, and the acoustic tag must come
    // within 200 lines. The "Program:" header needs five blanks. In raw data, a '$' needs a length
    // that stays inside the file. With PD6 every line needs a known code, and a closing line feed
    // adds an empty fourth line that fails the 75% case. Decoded-log tags are case-sensitive.
    // Events need four year-first lines within the first 20. Range, USBL and platform headers must
    // be the first line, and NMEA wins over a USBL header.
    const std::vector<Case> cases = {
        {"empty", "", 0},
        {"magic", "KVF\x01rest", 1},
        {"magic only", "KVF", 1},
        {"short magic", "KV", 0},
        {"other magic", "KVG-----", 0},
        {"lower magic", "kvf-----", 0},
        {"nmea", Lines({"# header", gga, gst, "$GPRMC,x", zda}), 2},
        {"nmea gn talker", Lines({"$GNGGA,1", "$GNGST,2", "$GNZDA,3"}), 2},
        {"nmea mixed talkers", Lines({"$GNGGA,1", "$GPGST,2", "$GLZDA,3"}), 2},
        {"nmea without gst", Lines({gga, zda, "$GPRMC,x"}), 0},
        {"nmea gst past 100 lines", Repeat(gga, 99) + Lines({zda, gst}), 0},
        {"nmea after a long line", Lines({longLine, gga, gst, zda}), 0},
        {"nmea crlf", Lines({gga + "\r", gst + "\r", zda + "\r"}), 2},
        {"acoustic", Repeat("junk", 150) + "$PTSAG,#00001\n", 3},
        {"acoustic past 200", Repeat("junk", 200) + "$PTSAG,#00001\n", 0},
        {"grafnav", Lines({"x", "Program:     GrafNav Version 8.10"}), 4},
        {"export header", "GRAFNAV TO MARVO INS POST-PROCESSED GPS DATA\n", 4},
        {"inertial explorer", "Program:     Inertial Explorer\n", 4},
        {"posgnss", "Program:     POSGNSS 5\n", 4},
        {"four blanks", "Program:    GrafNav\n", 0},
        {"raw records", std::string("\x01\x02$\x04\x01\x02$", 7), 5},
        {"raw zero length", std::string("ab$\0cd", 6), 5},
        {"raw dollar at the end", std::string("abc$", 4), 0},
        {"raw length past the end", std::string("$\x10" "abc", 5), 0},
        {"pd6", Lines({pd6, ":SA,+1,+2,+3", ":TS,99", ":WD,1", ":BD,2"}, false), 6},
        {"pd6 75%", Lines({pd6, pd6, pd6}), 0},
        {"pd6 100%", Lines({pd6, pd6, pd6}, false), 6},
        {"pd6 unknown code", Lines({":XX,1", ":XX,1", pd6}, false), 0},
        {"decoded", Repeat("IMU   :1 2 3", 4) + "GPS___:x\nbad line", 7},
        {"decoded long lines", Repeat("UTC   :" + std::string(900, '1'), 5), 7},
        {"decoded tag case", Repeat("imu   :1", 5), 0},
        {"events", Repeat(event, 4), 8},
        {"events crlf", Repeat(event + "\r", 4), 8},
        {"events three", Repeat(event, 3) + "junk\n", 0},
        {"events sparse", Lines({"junk", event, "2009/05/12 10:22:03\t\t\t2", "junk", "2009/05/12 10:22:04",
                                 "junk", "\t2009/05/12 10:22:05\t3"}),
         8},
        {"events bad number", Repeat("2009/05/12 10:22:03\t4", 5), 0},
        {"events bad count", Repeat("2009/05/12 10:22:03\t1\t-x", 5), 0},
        {"events day first", Repeat("12/05/2009 10:22:03\t1", 5), 0},
        {"events past 20", Repeat("junk", 17) + Repeat(event, 4), 0},
        {"range", "RANGE TO MARVO INS EXTERNAL DATA v2\n1 2 3\n", 9},
        {"range not first", "x\nRANGE TO MARVO INS EXTERNAL DATA\n", 0},
        {"usbl", "USBL TO MARVO INS EXTERNAL DATA anything", 10},
        {"platform", "PLATFORM ORIENTATION TO MARVO INS EXTERNAL DATA\n", 11},
        {"usbl long", "USBL TO MARVO INS EXTERNAL DATA" + longLine + "\n", 0},
        {"nmea before usbl", Lines({"USBL TO MARVO INS EXTERNAL DATA", "$GPGGA", "$GPGST", "$GPZDA"}), 2},
        {"text", "hello world\n", 0},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        const auto path = dir / "file";
        ASSERT_TRUE(WriteFileBytes(path, c.bytes)) << c.name;
        // -1 is no valid type, so a match proves the value came from the call.
        auto type = static_cast<E_dataFileType>(-1);
        EXPECT_TRUE(DetectDataFileType(type, path.string())) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
}

TEST(DataFileTypeDetection, EachTestStopsOneCharacterPastItsLineLimit)
{
    // Magic 3 bytes; seven line tests of 254 characters, one more each; the binary test's 512
    // bytes; the decoded-log and event tests at 1023, one more each.
    const std::uint64_t bound = 3 + 7 * 255 + 512 + 2 * 1024;
    // 4 MiB with no line feed at all.
    const std::string noLineFeed(4 << 20, 'x');
    std::string longLines;
    while (longLines.size() < noLineFeed.size())
        longLines += std::string(3000, 'y') + "\n";
    const std::vector<Case> cases = {
        {"no line feed", noLineFeed, 0},
        {"long lines", longLines, 0},
        {"a short line first", "junk\n" + noLineFeed, 0},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "file";
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        auto type = static_cast<E_dataFileType>(-1);
        std::uint64_t bytesRead = 0;
        EXPECT_TRUE(DetectDataFileType(type, path.string(), &bytesRead));
        EXPECT_EQ(type, c.type);
        EXPECT_LE(bytesRead, bound);
        // With no line feed anywhere, every test reads up to its limit, so the count meets the
        // bound exactly.
        if (c.name == "no line feed") {
            EXPECT_EQ(bytesRead, bound);
        }
    }
}

TEST(DataFileTypeDetection, OnlyRegularFilesAreRead)
{
    testsupport::TempDir dir;
    const auto fifo = dir / "fifo"; // nobody writes it: a reader would block
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Application_Velmar::CDataFileTypeDetection detection;
    const Outils_Application::IDataFileTypeDetection& seam = detection;
    // A missing path, a folder, a FIFO and a device each return false and still set the type to
    // unrecognised; reading the FIFO would block.
    for (const auto& path : {dir / "missing", dir.path(), fifo, std::filesystem::path("/dev/null")}) {
        auto type = static_cast<E_dataFileType>(-1);
        EXPECT_FALSE(seam.DetectDataFileType(type, path.string())) << path;
        EXPECT_EQ(type, Outils_Application::kDataFileUnrecognised) << path;
    }
    // A regular file passes even when it holds only the magic.
    ASSERT_TRUE(WriteFileBytes(dir / "packets", "KVF"));
    auto type = Outils_Application::kDataFileUnrecognised;
    EXPECT_TRUE(seam.DetectDataFileType(type, (dir / "packets").string()));
    EXPECT_EQ(type, Outils_Application::kDataFilePacketFile);
}

// Logs of real receivers: GP and GN talkers with GGA, GST and ZDA are NMEA logs.
TEST(DataFileTypeDetection, SharedNmeaLogs)
{
    // logs names the folder of shared NMEA test data.
    INERTIAL_REQUIRE_TESTDATA(logs, "nmea");
    const std::filesystem::path folder = logs;
    for (const char* name : {"gr8013-w.log", "isync.log", "polarx2.log", "quectel-L70.log", "skytraq.log",
                             "skytraq-dgps.log", "ublox-neo-m9n-nmea.log", "ublox-zed-f9p-nmea.log"}) {
        auto type = static_cast<E_dataFileType>(-1);
        EXPECT_TRUE(DetectDataFileType(type, (folder / name).string())) << name;
        EXPECT_EQ(type, Outils_Application::kDataFileNmea) << name;
    }
}

} // namespace
