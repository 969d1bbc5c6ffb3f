/*
 * Writes small input files for the converter programs under test, one format per writer, each with
 * `records` records, most of them one second apart from 10:00:00. It also lists each converter
 * with its options, file names and input writer. The text formats are built line by line. The
 * packet formats go through the velin and velout fixtures, with positions moving north and, for
 * the track writers, east as well. ConverterArguments turns a case into the remote-mode command
 * line that the tests pass to CChildProcess.
 */
#include "ConverterInputs.h"

#include "ChildProcess.h"
#include "NmeaText.h"

#include "common/kvf/velin/VelinPackets.h"
#include "testsupport/TempDir.h"
#include "testsupport/velin/VelinFixture.h"
#include "testsupport/velout/VeloutFixture.h"

#include <cstdio>
#include <vector>

namespace programtests
{
namespace
{
// Ticks per second in the packet fixtures' time fields: record i is stamped i * kSecond.
constexpr std::int64_t kSecond = 10'000'000;

// Seconds since midnight as hhmmss, wrapping at 24 hours: 36005 gives "100005".
std::string Clock(int second)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", second / 3600 % 24, second / 60 % 60, second % 60);
    return text;
}

// A header line, then one line per record of 26 comma-separated fields, with the unset ones "9"
// and a CRLF ending. Record 75 is timed "10:01:15.00", and the minutes wrap after 3600 records.
bool WriteNovatel(const std::filesystem::path& path, int records)
{
    std::string text = "Program:     GrafNav Version 8.10\n";
    for (int i = 0; i < records; ++i)
    {
        char time[32];
        std::snprintf(time, sizeof time, "10:%02d:%02d.00", i / 60 % 60, i % 60);
        std::vector<std::string> f(26, "9");
        f[0] = "2011/03/04";
        f[1] = time;
        f[2] = "1";
        f[8] = "48 30 7.5";
        f[9] = "-123.25";
        f[10] = "12.5";
        f[20] = "0.5";
        f[22] = "0.75";
        f[24] = "1.25";
        for (std::size_t k = 0; k < f.size(); ++k)
            text += (k ? "," : "") + f[k];
        text += "\r\n";
    }
    return testsupport::WriteFileBytes(path, text);
}

// The header ends in CRLF and the records in LF. Record 2 is 2.5, 120.5, -1.25 and 3.5, separated
// by tabs.
bool WritePlatform(const std::filesystem::path& path, int records)
{
    std::string text = "PLATFORM ORIENTATION TO MARVO INS EXTERNAL DATA\r\n";
    for (int i = 0; i < records; ++i)
        text += std::to_string(i) + ".5\t120.5\t-1.25\t3.5\n";
    return testsupport::WriteFileBytes(path, text);
}

// XORs every byte of the body and appends the result as two uppercase hex digits after '*'. For
// example, body "AB" gives 0x41 ^ 0x42 = 0x03, so "$AB*03".
std::string WithChecksum(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
}

bool WriteVexa(const std::filesystem::path& path, int records)
{
    std::string text;
    for (int i = 0; i < records; ++i)
    {
        char time[16];
        std::snprintf(time, sizeof time, "10%02d%02d.00", i / 60 % 60, i % 60);
        text += WithChecksum(std::string("PTSAG,#00001,") + time +
                             ",14,12,2026,3,4530.000,N,00130.500,E,A,100.5,1,0.0") +
                "\r\n";
    }
    return testsupport::WriteFileBytes(path, text);
}

bool WriteDecodedTavix(const std::filesystem::path& path, int records)
{
    std::string text;
    for (int i = 0; i < records * 10; ++i)
    {
        std::string line = "IMU   :" + std::to_string(i % 6000);
        for (int k = 0; k < 6; ++k)
            line += "\t0.5";
        for (int k = 0; k < 12; ++k)
            line += "\t0";
        text += line + "\t" + std::to_string(500.0 + i * 0.01) + "\n";
    }
    return testsupport::WriteFileBytes(path, text);
}
}  // namespace

// Three sentences per record, all sharing one time: a fix, a satellite listing with zero
// satellites, and an error estimate.
bool WriteNmeaLog(const std::filesystem::path& path, int records)
{
    std::string text;
    for (int i = 0; i < records; ++i)
    {
        const std::string time = Clock(36000 + i);
        text += Sentence("GPGGA," + time + ",4807.038,N,01131.000,W,4,08,0.9,545.4,M,46.9,M,,") +
                Sentence("GPGSV,1,1,00") + Sentence("GPGST," + time + ",1.0,2.0,3.0,4.0,0.5,0.6,0.7");
    }
    return testsupport::WriteFileBytes(path, text);
}

namespace
{

// One GPS packet per record, i seconds in. Latitude and longitude overwrite the fixture's values:
// latitude rises 1e-5 degree per record and longitude by eastStep.
bool WriteVelinFixes(const std::filesystem::path& path, int records, double eastStep)
{
    using namespace Persistance_Kvf_Velin;
    std::vector<velintest::SPacket> packets;
    for (int i = 0; i < records; ++i)
        packets.push_back({E_velinGps1, i * kSecond, [i, eastStep](Persistance_Kvf::CKvfPacket& packet) {
                               velintest::FillByIndex(packet);
                               packet.SetDoubleValue(CKvfVelinGpsPacketV2::E_latitude, 48.0 + i * 1e-5);
                               packet.SetDoubleValue(CKvfVelinGpsPacketV2::E_longitude, -4.5 + i * eastStep);
                           }});
    return velintest::WriteVelinFile(path, packets);
}

bool WriteVeloutFixes(const std::filesystem::path& path, int records, double eastStep)
{
    std::vector<velouttest::SResult> results(static_cast<std::size_t>(records));
    for (int i = 0; i < records; ++i)
    {
        velouttest::SResult& r = results[static_cast<std::size_t>(i)];
        r.ticks = i * kSecond;
        r.latitude = 48.0 + i * 1e-5;
        r.longitude = -4.5 + i * eastStep;
        r.altitude = 12.5f;
        r.utcYear = 2024;
        r.utcMonth = 5;
        r.utcDay = 6;
        r.utcHour = 10;
        // The hour stays 10, so the UTC time repeats its minutes after 3600 records.
        r.utcMinute = static_cast<std::uint8_t>(i / 60 % 60);
        r.utcSecond = static_cast<float>(i % 60);
        r.stdDevNorth = r.stdDevEast = 0.5;
        r.stdDevAltitude = 1.0;
    }
    return velouttest::WriteVeloutFile(path, results);
}

} // namespace

// With a zero east step, the fixes head due north.
bool WriteVelinWithGps(const std::filesystem::path& path, int records)
{
    return WriteVelinFixes(path, records, 0.0);
}

bool WriteVeloutResults(const std::filesystem::path& path, int records)
{
    return WriteVeloutFixes(path, records, 0.0);
}

// With both steps 1e-5, the fixes head north-east.
bool WriteVelinTrack(const std::filesystem::path& path, int records)
{
    return WriteVelinFixes(path, records, 1e-5);
}

bool WriteVeloutTrack(const std::filesystem::path& path, int records)
{
    return WriteVeloutFixes(path, records, 1e-5);
}

std::vector<std::string> ConverterArguments(const SConverterCase& c, const std::string& input,
                                            const std::string& output)
{
    // "/remote" always comes second, before the case's own options, followed by input and output.
    std::vector<std::string> argv{ProgramPath(c.program), "/remote"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back(input);
    argv.push_back(output);
    return argv;
}

const std::vector<SConverterCase>& ConverterCases()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<SConverterCase> cases = {
        {"Nmea2Velin", {}, "in.nmea", "out.velin", &WriteNmeaLog},
        {"Novatel2Velin", {}, "in.txt", "out.velin", &WriteNovatel},
        {"Platform2Velin", {}, "in.txt", "out.velin", &WritePlatform},
        {"Vexa2Velin", {"/beacon", "3"}, "in.txt", "out.velin", &WriteVexa},
        {"DecodedTavix2Velin", {"/e", "9", "/utc", "2020-05-06"}, "in.txt", "out.velin", &WriteDecodedTavix},
        {"Velin2Kml", {"/c", "GPS_1"}, "in.velin", "out.kml", &WriteVelinWithGps},
        {"Velin2Geo", {"/f", "GeoJSON", "/c", "GPS_1"}, "in.velin", "out.geojson", &WriteVelinWithGps},
        {"Velin2Txt", {}, "in.velin", "out.txt", &WriteVelinWithGps},
        {"Velout2Kml", {}, "in.velout", "out.kml", &WriteVeloutResults},
        {"Velout2Geo", {"/f", "GeoJSON"}, "in.velout", "out.geojson", &WriteVeloutResults},
        {"Velout2Sbet", {}, "in.velout", "out.sbet", &WriteVeloutResults},
    };
    return cases;
}

}  // namespace programtests
