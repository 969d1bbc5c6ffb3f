/*
 * Table-driven tests of the shared exporter option readers. RunCases builds a command line from
 * each case's arguments, calls the reader, and checks the result. On success it checks the value
 * shown as text, the arguments left over and an empty error stream; on failure it checks only the
 * error text. The UTC tests check the parsed ticks and file time directly. The last test reads a
 * point decimal under a decimal-comma locale and restores the locale before any assertion.
 */
#include "exporters/framework/options/ExporterOptions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <sstream>

using namespace Application;
using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;

namespace
{
struct OptionCase
{
    std::vector<std::string> args;  // after the program path
    bool ok;
    std::string error;  // standard error when it fails
    std::string value;  // the value read, as text
    std::vector<std::string> remaining;
};

using Reader = std::function<bool(CConverterCommandLine&, std::ostream&, std::string&)>;

// Leftover arguments and the value are compared only when the reader succeeds, because a failing
// reader may stop before removing anything.
void RunCases(const Reader& read, const std::vector<OptionCase>& cases)
{
    for (const OptionCase& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // The reader sees a command line whose first entry is the program path, as on a real
        // start.
        std::vector<std::string> all{"prog"};
        all.insert(all.end(), c.args.begin(), c.args.end());
        CConverterCommandLine line(all);
        std::ostringstream err;
        std::string value;
        EXPECT_EQ(read(line, err, value), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(line.Remaining(), c.remaining);
            EXPECT_EQ(err.str(), "");
        }
        else
        {
            // Every reader ends its message with a line break.
            EXPECT_EQ(err.str(), c.error + "\n");
        }
    }
}

std::string SpanText(const CDateTimeSpan& span)
{
    // An invalid span is shown as "not given", so a default kept by an absent option can be told
    // apart from 0 ticks.
    return span.IsValid() ? std::to_string(span.GetTicks()) : "not given";
}
}  // namespace

TEST(ExporterOptions, Channel)
{
    const std::string missing = "Error, command line syntax is not valid ! Channel is missing (/c option).";
    const std::string invalid = "Error, channel is not valid.";
    // The option may appear anywhere and is removed with its value. A /c at the very end has no
    // value, which gives the "not valid" message rather than the "missing" one.
    RunCases(
        [](CConverterCommandLine& line, std::ostream& err, std::string& value) {
            return TakeChannelOption(line, value, err);
        },
        {
            {{"in", "out"}, false, missing, "", {}},
            {{"/c", "gps_2", "in", "out"}, true, "", "GPS_2", {"in", "out"}},
            {{"in", "/c", "Tavix_Nav", "out"}, true, "", "TAVIX_NAV", {"in", "out"}},
            {{"/c", "USBL_3", "a", "b"}, true, "", "USBL_3", {"a", "b"}},
            {{"/c", "DVL_BT", "in", "out"}, false, invalid, "", {}},
            {{"in", "out", "/c"}, false, invalid, "", {}},
        });
}

TEST(ExporterOptions, DecimationAndLeverArm)
{
    // The value starts at 0, so an absent /dec shows "0". Leading blanks are skipped, reading
    // stops at the first non-digit, and an oversized number saturates at INT_MAX.
    RunCases(
        [](CConverterCommandLine& line, std::ostream& err, std::string& value) {
            int decimation = 0;
            const bool ok = TakeDecimationOption(line, decimation, err);
            value = std::to_string(decimation);
            return ok;
        },
        {
            {{"a"}, true, "", "0", {"a"}},
            {{"/dec", "3", "a"}, true, "", "3", {"a"}},
            {{"/dec", "  12abc", "a"}, true, "", "12", {"a"}},
            {{"/dec", "abc", "a"}, true, "", "0", {"a"}},
            {{"/dec", "99999999999999999999", "a"}, true, "", "2147483647", {"a"}},
            {{"a", "/dec"}, false, "Error : decimation value is missing !", "", {}},
        });
    // "x" reads as 0, which lies inside 0 to 3, so it is accepted. Out-of-range values and a
    // missing value fail.
    RunCases(
        [](CConverterCommandLine& line, std::ostream& err, std::string& value) {
            int point = 0;
            const bool ok = TakeLeverArmOption(line, point, err);
            value = std::to_string(point);
            return ok;
        },
        {
            {{"/lv", "3"}, true, "", "3", {}},
            {{"/lv", "x"}, true, "", "0", {}},
            {{"/lv", "4"}, false, "Error : lever arm must be an integer value between 0 and 3 !", "", {}},
            {{"/lv", "-1"}, false, "Error : lever arm must be an integer value between 0 and 3 !", "", {}},
            {{"/lv"}, false, "Error : lever arm identifier is missing !", "", {}},
        });
}

TEST(ExporterOptions, TimesInSecondsOfFileTime)
{
    // The three readers run one after another on the same line, so each case also checks that one
    // option's removal leaves the others readable. Conversions truncate: "1e-7" gives 1 tick and
    // "0.00000009" gives 0. A comma is not taken as a decimal mark, and 1e300 s is too large for
    // the ticks.
    RunCases(
        [](CConverterCommandLine& line, std::ostream& err, std::string& value) {
            CDateTimeSpan from = NotGivenSpan(), to = NotGivenSpan();
            CDateTimeSpan offset(0);
            const bool ok = TakeFromOption(line, from, err) && TakeToOption(line, to, err) &&
                            TakeTimeOffsetOption(line, offset, err);
            value = SpanText(from) + " " + SpanText(to) + " " + SpanText(offset);
            return ok;
        },
        {
            {{"a", "b"}, true, "", "not given not given 0", {"a", "b"}},
            {{"/from", "100.5", "a"}, true, "", "1005000000 not given 0", {"a"}},
            {{"/to", " -2.00000019 ", "/toffset", "1e-7"}, true, "", "not given -20000001 1", {}},
            {{"/from", "0.00000009"}, true, "", "0 not given 0", {}},
            {{"/from", "abc"}, false, "Error : from time is not correct !", "", {}},
            {{"/from", "1e300"}, false, "Error : from time is not correct !", "", {}},
            {{"a", "/from"}, false, "Error : from time is missing !", "", {}},
            {{"/to", "12,5"}, false, "Error : to time is not correct !", "", {}},
            {{"/to"}, false, "Error : to time is missing !", "", {}},
            {{"/toffset", "x"}, false, "Error : time offset is not correct !", "", {}},
            {{"/toffset"}, false, "Error : time offset is missing !", "", {}},
        });
}

TEST(ExporterOptions, UtcOrigin)
{
    CDateTime expected;
    expected.SetDateTime(2009, 5, 12, 10, 22, 3, 2500000);
    ASSERT_TRUE(expected.IsValid());
    // A trailing Z is never looked at, and fields may have a single digit. Each accepted text
    // gives the same UTC at file time 0.
    for (const char* text : {"2009-05-12T10:22:03.25", "2009-05-12T10:22:03.25Z", "2009-5-12T10:22:3.25"})
    {
        CConverterCommandLine line({"prog", "/utc", text});
        SUtcOrigin origin;
        std::ostringstream err;
        ASSERT_TRUE(TakeUtcOption(line, origin, err)) << text;
        EXPECT_EQ(origin.utc.GetTicks(), expected.GetTicks()) << text;
        EXPECT_TRUE(origin.fileTime.IsValid());
        EXPECT_EQ(origin.fileTime.GetTicks(), 0);
    }
    // These fail for different reasons: an impossible day or hour, missing seconds, a space
    // instead of T, 60 seconds, a NaN, a year over 16 bits, and an empty text.
    for (const char* text : {"2009-02-30T00:00:00", "2009-05-12T10:22", "2009-05-12 10:22:03", "2009-05-12T10:22:60",
                             "2009-05-12T10:22:nan", "2009-05-12T25:00:00", "99999-01-01T00:00:00", ""})
    {
        CConverterCommandLine line({"prog", "/utc", text});
        SUtcOrigin origin;
        std::ostringstream err;
        EXPECT_FALSE(TakeUtcOption(line, origin, err)) << text;
        EXPECT_EQ(err.str(), "Error : utc date/time is not correct !\n") << text;
        // A rejected text leaves the default, invalid UTC untouched.
        EXPECT_FALSE(origin.utc.IsValid());
    }
    // A /utc without a value gives the "missing" message instead of the "not correct" one.
    CConverterCommandLine line({"prog", "/utc"});
    SUtcOrigin origin;
    std::ostringstream err;
    EXPECT_FALSE(TakeUtcOption(line, origin, err));
    EXPECT_EQ(err.str(), "Error : utc date/time is missing !\n");
}

TEST(ExporterOptions, SecondsAndUtcReadWithAPointUnderADecimalCommaLocale)
{
    // The current locale name is copied before it is changed, so it can be restored afterwards.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // The test is skipped when neither decimal-comma locale is installed.
    if (!std::setlocale(LC_ALL, "fr_FR.UTF-8") && !std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    CConverterCommandLine line({"prog", "/from", "100.5", "/utc", "2009-05-12T10:22:03.25"});
    CDateTimeSpan from = NotGivenSpan();
    SUtcOrigin origin;
    std::ostringstream err;
    const bool ok = TakeFromOption(line, from, err) && TakeUtcOption(line, origin, err);
    // The locale is restored before the assertions, because a failing ASSERT returns early and
    // would leave the locale changed for later tests.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(ok) << err.str();
    EXPECT_EQ(from.GetTicks(), 1005000000);
    // 3.25 seconds shows the point was read as a decimal mark, not as the end of the number.
    EXPECT_DOUBLE_EQ(origin.utc.GetSecond(), 3.25);
}
