/*
 * Tests CVexaFile on single sentences and on a small log file. They cover the items a sentence
 * yields, hemisphere letters and second fractions, the sentences it refuses, the beacon list and
 * day counting of a file, and random or cut lines that must not crash. The loops build a new
 * CVexaFile for each line, so no day counting carries over from one line to the next.
 */
#include "importers/Vexa2Velin/reader/VexaFile.h"

#include "VexaTestLines.h"
#include "importers/textlog/tests/ImporterTestSupport.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <random>

using namespace Persistance;
using namespace vexatest;

namespace
{
constexpr std::int64_t kSecond = 10000000;
// One day of ticks, added once after the midnight in the log.
constexpr std::int64_t kDay = 86400 * kSecond;
}  // namespace

TEST(VexaFileTest, SentenceItems)
{
    CVexaFile file;
    SVexaUsblRecord usbl;
    ASSERT_TRUE(file.ParseUsbl(Ptsag("123456.789", 7), usbl));
    EXPECT_EQ(usbl.beacon, 7);
    EXPECT_DOUBLE_EQ(usbl.latitude, 45.5);
    EXPECT_DOUBLE_EQ(usbl.longitude, 1 + 30.5 / 60);
    EXPECT_FLOAT_EQ(usbl.altitude, -100.5f);
    // 12:34:56 is 45 296 s, and the ".789" adds 7 890 000 ticks.
    EXPECT_EQ(usbl.date.GetTicks(), (12 * 3600 + 34 * 60 + 56) * kSecond + 7890000);

    SVexaUtcRecord utc;
    ASSERT_TRUE(file.ParseUtc(Ptsag("123456.789", 7), utc));
    EXPECT_EQ(utc.year, 2026);
    EXPECT_EQ(utc.month, 12);
    EXPECT_EQ(utc.day, 14);
    EXPECT_EQ(utc.hour, 12);
    EXPECT_EQ(utc.minute, 34);
    EXPECT_FLOAT_EQ(utc.second, 56.789f);
    EXPECT_EQ(utc.date.GetTicks(), usbl.date.GetTicks());
}

TEST(VexaFileTest, HemispheresAndFractions)
{
    struct SCase
    {
        std::string time, lat, lon;
        double latitude, longitude, seconds;
    };
    // Letters other than 'S' and 'W' count as north and east. ".050" reads as 0.05 s because the
    // number of digits written sets the scale.
    const SCase cases[] = {
        {"000010.5", "4530.000,S", "00130.500,W", -45.5, -(1 + 30.5 / 60), 10.5},
        {"000010.25", "4530.000,N", "00130.500,E", 45.5, 1 + 30.5 / 60, 10.25},
        {"000010.125", "4530.000,X", "00130.500,Q", 45.5, 1 + 30.5 / 60, 10.125},
        {"000010.050", "0000.000,N", "18000.000,W", 0.0, -180.0, 10.05},
    };
    for (const SCase& c : cases)
    {
        CVexaFile file;
        SVexaUsblRecord usbl;
        ASSERT_TRUE(file.ParseUsbl(Ptsag(c.time, 1, c.lat, c.lon), usbl)) << c.time;
        EXPECT_NEAR(usbl.latitude, c.latitude, 1e-6) << c.time;
        EXPECT_NEAR(usbl.longitude, c.longitude, 1e-6) << c.time;
        // The expected ticks are rounded to the nearest whole tick.
        EXPECT_EQ(usbl.date.GetTicks(), static_cast<std::int64_t>(c.seconds * kSecond + 0.5)) << c.time;
    }
}

TEST(VexaFileTest, RefusedSentences)
{
    std::string changed = Ptsag("123456.789", 7);
    // Changes a depth digit and leaves the checksum as it was.
    changed[changed.find("100.5")] = '2';
    std::string threeDigits = Ptsag("123456.789", 7);
    // Inserts a '0' right after the '*', so the checksum has three hex digits.
    threeDigits.insert(threeDigits.size() - 2, "0");
    // Also refused: a line cut after 40 characters, a line missing its last item, a well-formed
    // line named "$PTSAX", the bare name and an empty line.
    const std::string refused[] = {
        changed,
        threeDigits,
        Ptsag("123456.789", 7).substr(0, 40),
        WithChecksum("PTSAG,#00001,123456.789,14,12,2026,7,4530.000,N,00130.500,E,A,100.5,1"),
        WithChecksum("PTSAX,#00001,123456.789,14,12,2026,7,4530.000,N,00130.500,E,A,100.5,1,0.0"),
        "$PTSAG",
        "",
    };
    for (const std::string& line : refused)
    {
        CVexaFile file;
        SVexaUsblRecord usbl;
        EXPECT_FALSE(file.ParseUsbl(line, usbl)) << line;
    }
    // A status letter where a hexadecimal value was expected does not refuse the sentence.
    CVexaFile file;
    SVexaUsblRecord usbl;
    EXPECT_TRUE(file.ParseUsbl(Ptsag("123456.789", 7, "4530.000,N", "00130.500,E", "V"), usbl));
    EXPECT_TRUE(file.ParseUsbl(Ptsag("123456.789", 7, "4530.000,N", "00130.500,E", "1F"), usbl));
}

TEST(VexaFileTest, BeaconsAndDaysOfALog)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "log.txt").string();
    // The first sentence follows the 12-byte "header line\n" and the 9-byte "$OTHER,1\n", so it
    // starts at offset 21; one sentence ends with "\r\n".
    importertest::WriteText(path, "header line\n$OTHER,1\n" + Ptsag("220000.0", 3) + "\n" + Ptsag("220001.0", 0) +
                                      "\n" + Ptsag("235959.0", 5) + "\r\n" + Ptsag("000001.0", 3) + "\n" +
                                      Ptsag("020000.0", 5) + "\n");
    CVexaFile file;
    std::string error;
    ASSERT_TRUE(file.Open(path, error));
    ASSERT_TRUE(file.FindFirstSentence());
    EXPECT_EQ(file.GetFirstSentencePosition(), 21);
    file.MeasureLength();
    file.CollectBeacons();
    std::vector<std::uint16_t> beacons;
    file.GetBeacons(beacons);
    // Beacon 0 is left out, and the second 3 and the second 5 are not listed again.
    EXPECT_EQ(beacons, (std::vector<std::uint16_t>{3, 5}));
    EXPECT_TRUE(file.ContainsBeacon(5));
    EXPECT_FALSE(file.ContainsBeacon(0));

    // The scan leaves no day behind: the conversion starts on day 0 and counts midnight once.
    ASSERT_TRUE(file.SeekTo(file.GetFirstSentencePosition()));
    std::vector<std::int64_t> dates;
    std::string line;
    // The beacon-0 sentence parses here too, so it gives the second date.
    while (file.ReadLine(line))
    {
        SVexaUsblRecord usbl;
        if (file.ParseUsbl(line, usbl))
            dates.push_back(usbl.date.GetTicks());
    }
    // 22:00:00 is 79 200 s; 00:00:01 and 02:00:00 come after the midnight and so fall on the next
    // day.
    EXPECT_EQ(dates, (std::vector<std::int64_t>{79200 * kSecond, 79201 * kSecond, 86399 * kSecond,
                                                kDay + kSecond, kDay + 7200 * kSecond}));
}

TEST(VexaFileTest, RandomAndTruncatedLinesNeverCrash)
{
    // The fixed seed makes every run try the same lines.
    std::mt19937 random(42);
    const std::string sample = Ptsag("123456.789", 7);
    for (int i = 0; i < 600; ++i)
    {
        std::string line = sample;
        // Even passes cut the line to a random length from 0 up to its full size. Odd passes
        // overwrite four random bytes with any byte value, and the line still has its full length
        // there, so the modulo never divides by zero.
        if (i % 2 == 0)
            line.resize(random() % (line.size() + 1));
        else
            for (int k = 0; k < 4; ++k)
                line[random() % line.size()] = static_cast<char>(random() % 256);
        CVexaFile file;
        SVexaUsblRecord usbl;
        SVexaUtcRecord utc;
        // The results are ignored, because the test only needs both parsers to return.
        file.ParseUsbl(line, usbl);
        file.ParseUtc(line, utc);
    }
}
