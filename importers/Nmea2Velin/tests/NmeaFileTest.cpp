/*
 * Tests CNmeaFile one line at a time: SetCurrentLine stands in for a read, then GetSentenceType or
 * a Parse method is applied, without any file. They cover field decoding of GGA, GST and ZDA,
 * hemisphere signs, checksum verification with and without checking, and sentence type detection.
 * They also trace TimeToTicks, whose day count depends on the times already converted by the same
 * object, so each trace uses a fresh object. One test reads a real temporary file to check line
 * splitting, positions and seeking.
 */
#include "importers/Nmea2Velin/reader/NmeaFile.h"

#include "importers/textlog/tests/ImporterTestSupport.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <random>

using namespace Persistance;

namespace
{
// TimeToTicks returns a double, so the tick constant is a double too.
constexpr double kSecond = 1e7;
// A well-formed GGA whose checksum the tests expect to read and compute as 0x47.
constexpr const char* kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";

}  // namespace

TEST(NmeaFileTest, GgaFieldsAndChecksums)
{
    CNmeaFile file;
    file.SetCurrentLine(kGga);
    // A known sentence type gives false; true is kept for unknown sentences.
    EXPECT_FALSE(file.GetSentenceType());
    EXPECT_EQ(file.GetType(), E_nmeaGga);
    CGgaFrame gga;
    ASSERT_TRUE(file.ParseGga(gga, true));
    // 12:35:19 is 45319 s. This is the first time the object converts, so no day is added.
    EXPECT_EQ(gga.GetTime().GetTicks(), static_cast<std::int64_t>((12 * 3600 + 35 * 60 + 19) * kSecond));
    EXPECT_DOUBLE_EQ(gga.m_latitude, 48 + 7.038 / 60);
    EXPECT_DOUBLE_EQ(gga.m_longitude, 11 + 31.000 / 60);
    EXPECT_EQ(gga.m_quality, 1);
    EXPECT_DOUBLE_EQ(gga.m_altitude, 545.4);
    EXPECT_FLOAT_EQ(gga.m_geoidalSeparation, 46.9f);
    EXPECT_EQ(gga.m_readChecksum, 0x47);
    EXPECT_EQ(gga.m_computedChecksum, 0x47);
    EXPECT_TRUE(gga.HasFix());
}

TEST(NmeaFileTest, SouthAndWestAreNegative)
{
    CNmeaFile file;
    // S and W make both coordinates negative; the checksum differs from kGga because two letters
    // changed.
    file.SetCurrentLine("$GPGGA,123519,4807.038,S,01131.000,W,1,08,0.9,545.4,M,46.9,M,,*48");
    CGgaFrame gga;
    ASSERT_TRUE(file.ParseGga(gga, true));
    EXPECT_DOUBLE_EQ(gga.m_latitude, -(48 + 7.038 / 60));
    EXPECT_DOUBLE_EQ(gga.m_longitude, -(11 + 31.0 / 60));
}

TEST(NmeaFileTest, ChecksumVerification)
{
    struct SCase
    {
        const char* line;
        bool verified;  // accepted with verification on
    };
    // Wrong digits, edited content and a missing checksum are all refused when verifying. A
    // trailing carriage return is not part of the sum. With verification off, every case parses.
    const SCase cases[] = {
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*46", false},  // wrong digits
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.5,M,46.9,M,,*47", false},  // changed content
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", false},     // no checksum
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", true},
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r", true},
    };
    for (const SCase& c : cases)
    {
        CNmeaFile file;
    file.SetCurrentLine(c.line);
        CGgaFrame gga;
        // A marker value that a refused parse must leave in place.
        gga.m_altitude = -1.0;
        EXPECT_EQ(file.ParseGga(gga, true), c.verified) << c.line;
        if (!c.verified)
        {
            EXPECT_EQ(gga.m_altitude, -1.0) << "a refused sentence leaves the record";
        }
        EXPECT_TRUE(file.ParseGga(gga, false)) << c.line;
    }
    // Without '*' the read checksum is 0; characters that cancel out still verify.
    CNmeaFile cancel;
    cancel.SetCurrentLine("$GPGSTGPGST");
    CGstFrame gst;
    EXPECT_TRUE(cancel.ParseGst(gst, true));
    EXPECT_EQ(gst.m_readChecksum, 0);
}

TEST(NmeaFileTest, GstAndZdaFields)
{
    CNmeaFile file;
    // After the time, the three leading numeric fields and the next one are not read. The last
    // three are the latitude, longitude and altitude standard deviations.
    file.SetCurrentLine("$GNGST,181141.00,46,1,2,3,4.7,1.9,5.3*73");
    CGstFrame gst;
    ASSERT_TRUE(file.ParseGst(gst, false));
    EXPECT_DOUBLE_EQ(gst.m_stdDevLatitude, 4.7);
    EXPECT_DOUBLE_EQ(gst.m_stdDevLongitude, 1.9);
    EXPECT_DOUBLE_EQ(gst.m_stdDevAltitude, 5.3);
    EXPECT_EQ(gst.GetTime().GetTicks(), static_cast<std::int64_t>((18 * 3600 + 11 * 60 + 41) * kSecond));

    // The same object goes on from 18:11:41 to 18:11:42.50, a later time, so no day is added.
    file.SetCurrentLine("$GNZDA,181142.50,19,06,2015,00,00*7C");
    CZdaFrame zda;
    ASSERT_TRUE(file.ParseZda(zda, false));
    EXPECT_EQ(zda.m_day, 19);
    EXPECT_EQ(zda.m_month, 6);
    EXPECT_EQ(zda.m_year, 2015);
    EXPECT_EQ(zda.GetTime().GetTicks(), static_cast<std::int64_t>((18 * 3600 + 11 * 60 + 42.5) * kSecond));
}

TEST(NmeaFileTest, EmptyFieldsAndNoFix)
{
    CNmeaFile file;
    // Empty latitude and longitude leave 0, and quality 0 gives no fix.
    file.SetCurrentLine("$GPGGA,212406.000,,,,,0,00,,,M,,M,,*00");
    CGgaFrame gga;
    ASSERT_TRUE(file.ParseGga(gga, false));
    EXPECT_EQ(gga.m_latitude, 0.0);
    EXPECT_FALSE(gga.HasFix());
    file.SetCurrentLine("$GPGGA,212406.000,0000.0000,N,00000.0000,E,0,00,0.0,0.000,M,0.000,M,,0000*6E");
    ASSERT_TRUE(file.ParseGga(gga, false));
    EXPECT_FALSE(gga.HasFix()) << "quality 0 is no fix";
    // The same record is reused, so HasFix must also turn false when the coordinate fields are
    // empty again, even with quality 1.
    file.SetCurrentLine("$GPGGA,212407.000,,,,,1,00,,,M,,M,,*00");
    ASSERT_TRUE(file.ParseGga(gga, false));
    EXPECT_FALSE(gga.HasFix()) << "no coordinates";
    // Missing fields keep 0; the sentence is short.
    file.SetCurrentLine("$GPGST,010203");
    CGstFrame gst;
    ASSERT_TRUE(file.ParseGst(gst, false));
    EXPECT_EQ(gst.m_stdDevAltitude, 0.0);
}

TEST(NmeaFileTest, SentenceTypes)
{
    struct SCase
    {
        const char* line;
        int type;
    };
    // The type comes from the three letters after any two-letter talker, as "$XXZDA" shows. "$GPG"
    // is too short, a comment line does not start with '$', and an empty line is unknown.
    const SCase cases[] = {{"$GPG", E_nmeaUnknown},          {"$GPRMC,1,2", E_nmeaUnknown}, {"$GNGGA,", E_nmeaGga},
                           {"$GPGST,1", E_nmeaGst},          {"$XXZDA", E_nmeaZda},         {"", E_nmeaUnknown},
                           {"# comment GGA", E_nmeaUnknown}, {"$GPGSV,4,1", E_nmeaUnknown}};
    for (const SCase& c : cases)
    {
        CNmeaFile file;
    file.SetCurrentLine(c.line);
        EXPECT_EQ(file.GetSentenceType(), c.type == E_nmeaUnknown) << c.line;
        EXPECT_EQ(file.GetType(), c.type) << c.line;
    }
}

TEST(NmeaFileTest, TimesGoOnAcrossMidnight)
{
    // One day is 86400 s, or 8.64e11 ticks.
    constexpr double kDay = 864e9;
    CNmeaFile file;
    // The first time sets the reference, so 23:59:59 stays on day 0. Every later time before it
    // rolls over to day 1, here 00:00:01 and 12:00:00.
    EXPECT_EQ(file.TimeToTicks(23, 59, 59), (23 * 3600 + 59 * 60 + 59) * kSecond);
    EXPECT_EQ(file.TimeToTicks(0, 0, 1), kDay + kSecond);
    EXPECT_EQ(file.TimeToTicks(12, 0, 0), kDay + 12 * 3600 * kSecond);
    // Past the first time of the file again: still the same day.
    EXPECT_EQ(file.TimeToTicks(23, 59, 59.5), kDay + (23 * 3600 + 59 * 60 + 59.5) * kSecond);
    EXPECT_EQ(file.TimeToTicks(0, 0, 2), 2 * kDay + 2 * kSecond);
}

TEST(NmeaFileTest, RepeatedOrLateLinesAddNoDay)
{
    constexpr double kDay = 864e9;
    CNmeaFile file;
    // Repeated or slightly earlier times keep the current day: 09:59:00 after 10:00:05 is 35940 s,
    // not a day later.
    EXPECT_EQ(file.TimeToTicks(10, 0, 0), 36000 * kSecond);
    EXPECT_EQ(file.TimeToTicks(10, 0, 5), 36005 * kSecond);
    EXPECT_EQ(file.TimeToTicks(10, 0, 0), 36000 * kSecond) << "a repeated time";
    EXPECT_EQ(file.TimeToTicks(9, 59, 0), 35940 * kSecond) << "an out-of-order time";
    EXPECT_EQ(file.TimeToTicks(10, 0, 6), 36006 * kSecond);
    // A first time of exactly 00:00:00 sets no reference (receivers send it before they know
    // the time): the next time does.
    CNmeaFile midnight;
    // 00:00:00 converts to 0 without setting a reference, so 00:00:01 becomes the first reference
    // and stays on day 0.
    EXPECT_EQ(midnight.TimeToTicks(0, 0, 0), 0.0);
    EXPECT_EQ(midnight.TimeToTicks(0, 0, 1), kSecond);
    // A line of the day before, met after midnight, keeps its day.
    CNmeaFile late;
    // Reference 23:59:58. 00:00:01 goes to day 1, and a late 23:59:59 returns to day 0 (86399 s)
    // without moving the day counter back.
    late.TimeToTicks(23, 59, 58);
    EXPECT_EQ(late.TimeToTicks(0, 0, 1), kDay + kSecond);
    EXPECT_EQ(late.TimeToTicks(23, 59, 59), (86399) * kSecond);
    EXPECT_EQ(late.TimeToTicks(0, 0, 2), kDay + 2 * kSecond);
}

TEST(NmeaFileTest, ReadsLinesAcrossEmptyLinesAndCarriageReturns)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "log.nmea").string();
    importertest::WriteText(path, "first\r\n\nthird\nlast");
    CNmeaFile file;
    std::string error;
    ASSERT_TRUE(file.Open(path, error));
    EXPECT_EQ(file.GetLength(), 18);
    // Rewind only resets the start offset; Seek moves the reader there.
    file.Rewind();
    ASSERT_TRUE(file.Seek(file.GetStart()));
    std::vector<std::string> lines;
    while (file.ReadLine())
        lines.push_back(file.GetCurrentLine());
    // The carriage return is dropped, the empty line is returned, and the last line is read
    // without a final newline.
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "", "third", "last"}));
    EXPECT_EQ(file.GetPosition(), 18);
    // 18 is the end; 19 and -1 lie outside the file and are refused.
    EXPECT_FALSE(file.Seek(19));
    EXPECT_FALSE(file.Seek(-1));
    // Offset 8 follows "first\r\n" and the empty line, so reading resumes at "third".
    ASSERT_TRUE(file.Seek(8));
    ASSERT_TRUE(file.ReadLine());
    EXPECT_EQ(file.GetCurrentLine(), "third");
    EXPECT_FALSE(CNmeaFile().Open((dir / "missing").string(), error));
    EXPECT_FALSE(error.empty());
}

TEST(NmeaFileTest, RandomAndTruncatedLinesNeverCrash)
{
    // A fixed seed keeps the corrupted lines the same on every run.
    std::mt19937 random(20261214);
    const std::string samples[] = {kGga, "$GNGST,181141.00,46,,,,4.7,1.9,5.3*4A", "$GNZDA,181141.00,19,06,2015,00,00*7C"};
    for (int i = 0; i < 600; ++i)
    {
        // Even turns cut the sample to 0 up to its full length. Odd turns keep the length and
        // overwrite four random bytes with any value.
        std::string line = samples[i % 3];
        if (i % 2 == 0)
            line.resize(random() % (line.size() + 1));
        else
            for (int k = 0; k < 4; ++k)
                line[random() % line.size()] = static_cast<char>(random() % 256);
        CNmeaFile file;
    file.SetCurrentLine(line);
        CGgaFrame gga;
        CGstFrame gst;
        CZdaFrame zda;
        // Each line goes through every parser whatever its type, and the parsed numbers must stay
        // finite.
        file.GetSentenceType();
        file.ParseGga(gga, false);
        file.ParseGst(gst, false);
        file.ParseZda(zda, false);
        EXPECT_TRUE(std::isfinite(gga.m_latitude) && std::isfinite(gst.m_stdDevAltitude));
    }
}
