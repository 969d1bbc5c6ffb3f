#include "importers/textlog/DayCounter.h"
#include "importers/textlog/LeadingNumber.h"
#include "importers/textlog/SentenceChecksum.h"
#include "importers/textlog/TextLineReader.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>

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
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    EXPECT_DOUBLE_EQ(LeadingDouble("545.4"), 545.4);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(SentenceChecksumTest, ExclusiveOrBetweenDollarAndStar)
{
    EXPECT_EQ(SentenceChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47"), 0x47);
    EXPECT_EQ(SentenceChecksum("$AB"), 'A' ^ 'B');
    EXPECT_EQ(SentenceChecksum("$"), 0);
    EXPECT_EQ(SentenceChecksum(""), 0);
}

TEST(DayCounterTest, OneDayPerMidnight)
{
    constexpr double kHour = 36e9;
    CDayCounter days;
    EXPECT_EQ(days.ToContinuous(22 * kHour), 22 * kHour);
    EXPECT_EQ(days.ToContinuous(23 * kHour), 23 * kHour);
    EXPECT_EQ(days.ToContinuous(1 * kHour), CDayCounter::kDayTicks + kHour);
    EXPECT_EQ(days.ToContinuous(0.5 * kHour), CDayCounter::kDayTicks + 0.5 * kHour) << "small step back";
    EXPECT_EQ(days.ToContinuous(23.5 * kHour), 23.5 * kHour) << "late line of the day before";
    EXPECT_EQ(days.ToContinuous(2 * kHour), CDayCounter::kDayTicks + 2 * kHour);
    EXPECT_EQ(days.GetDays(), 1);
    days.Reset();
    EXPECT_EQ(days.ToContinuous(2 * kHour), 2 * kHour);
}

TEST(TextLineReaderTest, LongLinesAndLastLineWithoutBreak)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "lines.txt").string();
    const std::string longLine(CTextLineReader::kMaxLine + 10, 'x');
    testsupport::WriteFileBytes(dir / "lines.txt", longLine + "\nshort\r\nend");
    CTextLineReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(path, error));
    std::string line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.size(), CTextLineReader::kMaxLine);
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
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    CTextLineReader reader;
    std::string error;
    EXPECT_FALSE(reader.Open(path, error));
    EXPECT_FALSE(error.empty());
}
