/*
 * Case tables pin the exact strings produced by several formatting helpers: elapsed-time text,
 * intermediate file names, missing-frame messages, remote-notifier lines and string-table messages
 * with %1 substitution. Each case pairs one input with its full expected output, so any change to
 * rounding, pluralisation, quoting or separators shows up as a failing case.
 */
#include "engine/manager/KalfusMessage.h"
#include "engine/manager/KalfusRemoteNotifier.h"
#include "engine/manager/KalfusStrings.h"
#include "engine/worker/JobTexts.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>

namespace {

using namespace Application_Kalfus;

struct ElapsedCase {
    double seconds;
    const char* text;
};

class ElapsedTime : public testing::TestWithParam<ElapsedCase> {};

TEST_P(ElapsedTime, IsRoundedToTheSecondWithDaysFirst)
{
    EXPECT_EQ(FormatElapsedTime(GetParam().seconds), GetParam().text);
}

// Seconds round to the nearest whole second, with .5 rounding up, and negatives give zero. A day
// count appears only from one day up: 86399.5 rounds to 86400 and gives "1 00:00:00", and 90061 =
// 86400 + 3661 gives "1 01:01:01".
INSTANTIATE_TEST_SUITE_P(Cases, ElapsedTime,
                         testing::Values(ElapsedCase{0, "00:00:00"}, ElapsedCase{0.49, "00:00:00"},
                                         ElapsedCase{0.5, "00:00:01"}, ElapsedCase{59.5, "00:01:00"},
                                         ElapsedCase{3725, "01:02:05"}, ElapsedCase{86399.4, "23:59:59"},
                                         ElapsedCase{86399.5, "1 00:00:00"}, ElapsedCase{90061, "1 01:01:01"},
                                         ElapsedCase{12 * 86400.0 + 5, "12 00:00:05"}, ElapsedCase{-3, "00:00:00"}));

struct NameCase {
    const char* output;
    const char* forward;
};

class IntermediateName : public testing::TestWithParam<NameCase> {};

TEST_P(IntermediateName, PutsTheSuffixBeforeTheExtension)
{
    EXPECT_EQ(IntermediateFileName(GetParam().output, "_FW"), GetParam().forward);
}

// The suffix goes before the last dot of the final path part only. A dot in a folder name is
// ignored, backslash separators count as folders, a name without a dot gets the suffix at the end,
// and a trailing dot stays after the suffix.
INSTANTIATE_TEST_SUITE_P(Cases, IntermediateName,
                         testing::Values(NameCase{"/jobs/result.velout", "/jobs/result_FW.velout"},
                                         NameCase{"/jobs/result", "/jobs/result_FW"},
                                         NameCase{"/jobs.d/result", "/jobs.d/result_FW"},
                                         NameCase{"/jobs/a.b.velout", "/jobs/a.b_FW.velout"},
                                         NameCase{"C:\\jobs\\result.velout", "C:\\jobs\\result_FW.velout"},
                                         NameCase{"result.", "result_FW."}));

struct SimulationTimeCase {
    std::int64_t ticks;
    int missing;
    const char* text;
};

class MissingFrames : public testing::TestWithParam<SimulationTimeCase> {};

TEST_P(MissingFrames, GivesTheDateInSecondsWithThreeDecimals)
{
    EXPECT_EQ(MissingFramesText(GetParam().missing, Outils_Temps::CDateTimeSpan(GetParam().ticks)), GetParam().text);
}

// Ticks are divided by 1e7 and printed with three decimals: 9995000 gives 0.9995, which prints as
// 1.000, and INT64_MIN prints as -922337203685.478. A count of 1 uses the singular "frame is".
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingFrames,
    testing::Values(SimulationTimeCase{10100000, 1, "1 Imu frame is missing (simulation time = 1.010s)"},
                    SimulationTimeCase{10100000, 2, "2 Imu frames are missing (simulation time = 1.010s)"},
                    SimulationTimeCase{4999, 5999, "5999 Imu frames are missing (simulation time = 0.000s)"},
                    SimulationTimeCase{9995000, 3, "3 Imu frames are missing (simulation time = 1.000s)"},
                    SimulationTimeCase{-25000000, 1, "1 Imu frame is missing (simulation time = -2.500s)"},
                    SimulationTimeCase{INT64_MIN, 1, "1 Imu frame is missing (simulation time = -922337203685.478s)"}));

TEST(KalfusNotifier, Lines)
{
    EXPECT_EQ(CKalfusRemoteNotifier::FormatProgress(12.5f), "progress 12.500000");
    EXPECT_EQ(CKalfusRemoteNotifier::FormatProgress(100.0f), "progress 100.000000");
    EXPECT_EQ(CKalfusRemoteNotifier::FormatProgress(0.1f), "progress 0.100000");
    EXPECT_EQ(CKalfusRemoteNotifier::FormatMessage(2, 0, "Simulation is already running"),
              "message 2 0 \"Simulation is already running\"");
    // Shown cases: text containing spaces is wrapped in quotes with inner quotes doubled, while
    // "one" is written unquoted.
    EXPECT_EQ(CKalfusRemoteNotifier::FormatMessage(1, 0, "say \"hi\" now"), "message 1 0 \"say \"\"hi\"\" now\"");
    EXPECT_EQ(CKalfusRemoteNotifier::FormatMessage(0, 0, "one"), "message 0 0 one");
}

TEST(KalfusNotifier, ProgressKeepsThePointUnderADecimalCommaLocale)
{
    const char* names[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"};
    bool set = false;
    for (const char* name : names)
        set = set || std::setlocale(LC_ALL, name) != nullptr;
    if (!set)
        GTEST_SKIP() << "no decimal-comma locale installed";
    const std::string line = CKalfusRemoteNotifier::FormatProgress(12.5f);
    // The C locale is restored before the assertion, so a failure cannot leave a decimal-comma
    // locale for later tests.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(line, "progress 12.500000");
}

TEST(KalfusMessage, TextsFromTheStringTable)
{
    const Communication_Interfaces::CKalfusMessage refused(0, IDS_ALREADY_RUNNING);
    EXPECT_EQ(refused.GetCode(), 0);
    EXPECT_EQ(refused.GetText(), "Simulation is already running");
    const Communication_Interfaces::CKalfusMessage open("Permission denied", 1, IDS_OPEN_PARAMETERS_FAILED);
    EXPECT_EQ(open.GetCode(), 1);
    EXPECT_EQ(open.GetText(), "Error while opening parameters file : Permission denied");
    // Every %1 is replaced, text without %1 is unchanged, and inserted text is not substituted
    // again.
    EXPECT_EQ(FormatString1("%1 and %1", "x"), "x and x");
    EXPECT_EQ(FormatString1("no argument", "x"), "no argument");
    EXPECT_EQ(FormatString1("%1", "%1"), "%1");
}

} // namespace
