/*
 * Google Test cases for the text-log helpers: number reading checked against tabled expectations
 * and under a decimal-comma locale, sentence checksums, day counting across midnights, and line
 * reading of an overlong line, a final line without a break, a folder and a FIFO.
 */
#include "importers/textlog/DayCounter.h"
#include "importers/textlog/LeadingNumber.h"
#include "importers/textlog/SentenceChecksum.h"
#include "importers/textlog/TextLineReader.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <utility>
#include <vector>

#include <sys/stat.h>

using namespace Importers_Text;

TEST(LeadingNumberTest, ReadsWhatTheCLibraryWouldRead)
{
    struct SCase
    {
        const char* text;
        std::int32_t integer;
        double number;
    };
    // Each case gives the text with both readings: "+3.75" stops the integer at '.', giving 3;
    // "1e3" gives 1 and 1000; "1e999" gives 1 and 0; "-99999999999" saturates to INT32_MIN.
    const SCase cases[] = {
        {"12", 12, 12.0},          {"  -7x", -7, -7.0},        {"+3.75", 3, 3.75},
        {"", 0, 0.0},              {"abc", 0, 0.0},            {".5", 0, 0.5},
        {"1e3", 1, 1000.0},        {"99999999999", 2147483647, 99999999999.0},
        {"-99999999999", -2147483647 - 1, -99999999999.0},     {"1e999", 1, 0.0},
        {"nan", 0, 0.0},           {"-", 0, 0.0},              {"\t4807.038", 4807, 4807.038},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(LeadingInteger(c.text), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(LeadingDouble(c.text), c.number) << c.text;
    }
}

TEST(LeadingNumberTest, DecimalPointWhateverTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because the next setlocale may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    // In such a locale a locale-aware reader would stop at '.'; this one must not.
    EXPECT_DOUBLE_EQ(LeadingDouble("545.4"), 545.4);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(SentenceChecksumTest, ExclusiveOrBetweenDollarAndStar)
{
    // The XOR of the bytes between '$' and '*' equals the 0x47 written after the '*'.
    EXPECT_EQ(SentenceChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47"), 0x47);
    EXPECT_EQ(SentenceChecksum("$AB"), 'A' ^ 'B');
    // Indexing starts at 1, so "$" and the empty text both give 0.
    EXPECT_EQ(SentenceChecksum("$"), 0);
    EXPECT_EQ(SentenceChecksum(""), 0);
}

TEST(DayCounterTest, OneDayPerMidnight)
{
    // 36e9 ticks is 3600 s at 1e7 ticks per second; 6e8 is 60 s.
    constexpr double kHour = 36e9;
    constexpr double kMinute = 6e8;
    CDayCounter days;
    EXPECT_EQ(days.ToContinuous(22 * kHour), 22 * kHour);
    EXPECT_EQ(days.ToContinuous(23 * kHour), 23 * kHour);
    // From 23 h to 1 h is a fall of 22 h, past the 5-minute slack, so day 1 begins.
    EXPECT_EQ(days.ToContinuous(1 * kHour), CDayCounter::kDayTicks + kHour);
    // A 2-minute step back stays in day 1 and leaves the latest time at 1 h.
    EXPECT_EQ(days.ToContinuous(kHour - 2 * kMinute), CDayCounter::kDayTicks + kHour - 2 * kMinute)
        << "small step back";
    EXPECT_EQ(days.ToContinuous(2 * kHour), CDayCounter::kDayTicks + 2 * kHour);
    EXPECT_EQ(days.GetDays(), 1);
    // Reset gives back day 0 with no reference time.
    days.Reset();
    EXPECT_EQ(days.ToContinuous(2 * kHour), 2 * kHour);
}

// Logs that used to be misdated by a whole day: each time of day, in seconds, with the
// continuous time it must give.
TEST(DayCounterTest, RealisticLogsKeepTheirDay)
{
    struct SCase
    {
        const char* what;
        std::vector<std::pair<double, double>> times;
    };
    constexpr double kDay = 86400;
    // In the late-line case, 2 s after 86390 s starts day 1, then 86399 s steps ahead by 86397 s,
    // within 300 s of a day, so it goes to day 0 without changing state.
    const SCase cases[] = {
        {"forward gap over 12 h", {{3600, 3600}, {3601, 3601}, {50400, 50400}, {50401, 50401}, {3600, kDay + 3600}}},
        {"overnight gap under 12 h", {{36000, 36000}, {72000, 72000}, {32400, kDay + 32400}, {32401, kDay + 32401}}},
        {"starts with midnight before the first fix", {{0, 0}, {0, 0}, {50400, 50400}, {50401, 50401}}},
        {"midnight", {{86398, 86398}, {86399.5, 86399.5}, {0, kDay}, {1, kDay + 1}}},
        {"late line of the day before", {{86390, 86390}, {2, kDay + 2}, {86399, 86399}, {3, kDay + 3}}},
        {"out of order by seconds", {{1000, 1000}, {990, 990}, {1010, 1010}}},
        {"back by more than a few minutes", {{1000, 1000}, {600, kDay + 600}}},
    };
    for (const SCase& c : cases)
    {
        CDayCounter days;
        for (const auto& [timeOfDay, expected] : c.times)
            EXPECT_EQ(days.ToContinuous(timeOfDay * 1e7), expected * 1e7) << c.what << " at " << timeOfDay;
    }
}

TEST(TextLineReaderTest, LongLinesAndLastLineWithoutBreak)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "lines.txt").string();
    const std::string longLine(CTextLineReader::kMaxLine + 10, 'x');
    // The long line has 10 bytes past kMaxLine; the other lines end with "\r\n" and with no break.
    testsupport::WriteFileBytes(dir / "lines.txt", longLine + "\nshort\r\nend");
    CTextLineReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(path, error));
    std::string line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.size(), CTextLineReader::kMaxLine);
    // The position passes every byte of the long line plus its '\n', not only the kept ones.
    EXPECT_EQ(reader.GetPosition(), static_cast<std::int64_t>(longLine.size() + 1));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "short");
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "end");
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(reader.GetPosition(), reader.GetLength());
    EXPECT_FALSE(reader.Open(dir.path().string(), error)) << "a folder is no text file";
}

TEST(TextLineReaderTest, AFifoIsRefusedWithoutBlocking)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "fifo").string();
    // Opening a FIFO without a writer would block without O_NONBLOCK; Open must return false
    // instead of hanging.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    CTextLineReader reader;
    std::string error;
    EXPECT_FALSE(reader.Open(path, error));
    EXPECT_FALSE(error.empty());
}
