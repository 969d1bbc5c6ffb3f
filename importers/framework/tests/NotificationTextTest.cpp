/*
 * Checks the text helpers behind console and remote notifications, and the progress clock. It
 * covers the level words for each kind of output, progress numbers in fixed printf-like forms
 * whatever the numeric locale, and the rule CProgressClock uses to decide when a progress report
 * is due.
 */
#include "importers/framework/converter/NotificationText.h"
#include "importers/framework/converter/ProgressClock.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace Application;

TEST(NotificationText, LevelWords)
{
    struct Case { int level; const char* console; const char* protocol; };
    // Levels outside 0 to 2, negative ones included, fall back to an unknown-level word spelled
    // differently for each kind of output.
    const Case cases[] = {
        {0, "info", "info"}, {1, "warning", "warning"}, {2, "error", "error"},
        {3, "unknown level", "unknownLevel"}, {-1, "unknown level", "unknownLevel"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(ConsoleLevelWord(c.level), c.console) << c.level;
        EXPECT_STREQ(ProtocolLevelWord(c.level), c.protocol) << c.level;
    }
}

TEST(NotificationText, ProgressFormatsLikePrintf)
{
    EXPECT_EQ(FormatProgressSixDecimals(37.5f), "37.500000");
    EXPECT_EQ(FormatProgressSixDecimals(100.0f), "100.000000");
    EXPECT_EQ(FormatProgressTwoDecimals(37.5f), "37.50");
    // 0.125 is exact in binary, so the tie rounds to the even digit: 0.12.
    EXPECT_EQ(FormatProgressTwoDecimals(0.125f), "0.12");  // round half to even on the exact binary value
    EXPECT_EQ(FormatProgressTwoDecimals(99.999f), "100.00");
}

TEST(NotificationText, ProgressIgnoresDecimalCommaLocale)
{
    // LC_NUMERIC is saved and set back afterwards; the test is skipped when neither decimal-comma
    // locale is installed.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    EXPECT_EQ(FormatProgressSixDecimals(12.25f), "12.250000");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ProgressClock, DueAfterIntervalOrWhenTicksGoBack)
{
    std::uint64_t now = 1000;
    // An interval of 500 over a fake tick source that starts at 1000.
    CProgressClock clock(500, [&] { return now; });
    now = 1500;
    EXPECT_FALSE(clock.Due());  // exactly the interval is not yet "more than"
    now = 1501;
    EXPECT_TRUE(clock.Due());
    now = 1600;
    // 1600 is only 99 ticks after the report at 1501, so no report is due.
    EXPECT_FALSE(clock.Due());
    now = 10;  // the counter wrapped or was reset
    // A tick below the last mark counts as due and starts again from 10, so 400 is only 390 ticks
    // later.
    EXPECT_TRUE(clock.Due());
    now = 400;
    EXPECT_FALSE(clock.Due());
}
