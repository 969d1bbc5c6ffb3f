/*
 * Checks CDecodedTavixFile, the line reader over decoded logs. The fixture writes the given text
 * to a temporary log.txt and opens it, and Next reads one line, returning "<eof>" once ReadLine
 * fails. DetectGeneration, FindFirstDate and DetectImuFrequency each scan at most the given number
 * of lines. After success they leave the read position at 0, so the conversion can read the file
 * again from its start.
 */
#include "importers/DecodedTavix2Velin/file/DecodedTavixFile.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using Persistance_DecodedTavix::CDecodedTavixFile;

namespace
{
// An IMU line carries 20 values: the counter, six increments, twelve zeros and the time. FOGACC
// carries 15 and IMU___ carries 10, its first being the format 16, which matches the counts the
// parser test expects.
std::string Imu(int counter, const std::string& time)
{
    return "IMU   :" + std::to_string(counter) + "\t1\t2\t3\t4\t5\t6\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t" + time + "\n";
}

std::string Fog(int counter, const std::string& time)
{
    return "FOGACC:" + std::to_string(counter) + "\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t0\t0\t0\t" + time + "\n";
}

std::string Imu16(int counter, const std::string& time)
{
    return "IMU___:16\t" + std::to_string(counter) + "\t1\t2\t3\t4\t5\t6\t0\t" + time + "\n";
}

std::string Lines(int count, const std::string& line)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

class DecodedTavixFile : public ::testing::Test
{
protected:
    CDecodedTavixFile& Open(const std::string& content)
    {
        EXPECT_TRUE(testsupport::WriteFileBytes(m_dir / "log.txt", content));
        EXPECT_TRUE(m_file.Open((m_dir / "log.txt").string()));
        return m_file;
    }
    std::string Next()
    {
        char buffer[CDecodedTavixFile::kLineBufferSize];
        // Preset to 99 so the check below shows that ReadLine wrote the length.
        std::size_t length = 99;
        if (!m_file.ReadLine(buffer, length))
            return "<eof>";
        // The buffer must be NUL-terminated right at the returned length.
        EXPECT_EQ(std::string(buffer).size(), length);
        return std::string(buffer, length);
    }

    testsupport::TempDir m_dir;
    CDecodedTavixFile m_file;
};
}  // namespace

TEST_F(DecodedTavixFile, ReadsLinesAndCutsLongOnes)
{
    // A line longer than the buffer comes back in pieces: 1500 'a' give 1023 and then 477. "\r\n"
    // ends a line as a whole, so the next line is empty. Only one '\r' before the '\n' is removed,
    // so "x\r\r\n" gives "x\r". A last line without an end is still returned, and end of file
    // repeats.
    Open(std::string(1500, 'a') + "\n\r\nx\r\r\nlast");
    EXPECT_EQ(Next(), std::string(1023, 'a'));
    EXPECT_EQ(Next(), std::string(477, 'a'));
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(Next(), "x\r");
    EXPECT_EQ(Next(), "last");
    EXPECT_EQ(Next(), "<eof>");
    EXPECT_EQ(Next(), "<eof>");
}

TEST_F(DecodedTavixFile, DetectsTheGeneration)
{
    struct Case
    {
        std::string content;
        bool found;
        int code;
    };
    // The code depends on which frames come first, and IMU___ or IMU2__ give 0. The scan fails at
    // end of file, on an empty file, and when the IMU frame lies past the limit of 100 lines.
    const Case cases[] = {
        {"REF   :1\n" + Fog(1, "1.0") + Imu(1, "1.0"), true, 1},
        {Imu(1, "1.0") + Fog(1, "1.0"), true, 2},
        {"GPS   :1\n" + Imu16(1, "1.0"), true, 0},
        {"IMU2__:16\t1\n", true, 0},
        {Lines(5, "GPS   :1\n"), false, 0},            // end of file first
        {"", false, 0},
        {Lines(100, "GPS   :1\n") + Imu(1, "1.0"), false, 0},  // beyond the limit
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content.substr(0, 40));
        CDecodedTavixFile& file = Open(c.content);
        int code = -1;
        EXPECT_EQ(file.DetectGeneration(code, 100), c.found);
        if (c.found)
        {
            EXPECT_EQ(code, c.code);
        }
        // The position is checked after success, and also after the long file that ran into the
        // limit.
        if (c.found || c.content.size() > 1000)
        {
            EXPECT_EQ(file.GetPosition(), 0u);
        }
        file.Close();
    }
}

TEST_F(DecodedTavixFile, FindsTheFirstDate)
{
    // The UTC line is passed over, and the first IMU time "12.3456789" s becomes 123456789 ticks
    // of 100 ns.
    CDecodedTavixFile& file = Open("UTC   :1\t2\n" + Imu(5, "12.3456789") + Imu(6, "99"));
    Outils_Temps::CDateTimeSpan date;
    ASSERT_TRUE(file.FindFirstDate(date, 100));
    EXPECT_EQ(date.GetTicks(), 123456789);
    EXPECT_TRUE(date.IsValid());
    EXPECT_EQ(file.GetPosition(), 0u);
    file.Close();

    // An unreadable time, a time too large to convert, or no IMU frame at all makes the search
    // fail.
    for (const std::string& bad : {Imu(5, "abc"), Imu(5, "1e300"), std::string("GPS   :1\n")})
    {
        CDecodedTavixFile& other = Open(bad);
        EXPECT_FALSE(other.FindFirstDate(date, 100)) << bad;
        other.Close();
    }
}

TEST_F(DecodedTavixFile, DetectsTheImuFrequency)
{
    struct Case
    {
        std::string content;
        bool found;
        int frequency;
    };
    // The rate is counter steps over elapsed time: 100 steps in 1 s give 100 Hz. From 5990 to 190
    // the counter wraps at 6000, which gives 10 + 190 = 200 steps. With 194 it gives 204 steps,
    // which is returned but refused. Time runs from 86399.99 to 0.99 across the day, so 1 s
    // elapses. A time of -1e300 ends the scan.
    const Case cases[] = {
        {Imu(0, "10.0") + Imu(1, "10.01") + Imu(100, "11.0"), true, 100},
        {Imu(5990, "100.0") + Imu(190, "101.0"), true, 200},
        {Imu(5990, "100.0") + Imu(194, "101.0"), false, 204},          // not a known rate
        {Imu16(10, "86399.99") + Imu16(60, "0.99"), true, 50},          // day roll-over
        {Fog(0, "1.0") + Fog(25, "2.0"), true, 25},
        {Imu(10, "5.0") + Imu(10, "5.0"), false, 0},                    // no time elapsed
        {Imu(0, "5.0"), false, 0},                                      // a single frame
        {Imu(0, "5.0") + Imu(1, "-1e300"), false, 0},                   // stops the scan
        {Imu(0, "1e300") + Imu(1, "2"), false, 0},
        {"GPS   :1\n", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content.substr(0, 60));
        CDecodedTavixFile& file = Open(c.content);
        int frequency = -1;
        EXPECT_EQ(file.DetectImuFrequency(frequency, 100), c.found);
        EXPECT_EQ(frequency, c.frequency);
        if (c.found)
        {
            EXPECT_EQ(file.GetPosition(), 0u);
        }
        file.Close();
    }
}
