/*
 * Checks how UTC and UTC___ frames become Velin UTC packets, running whole conversions with
 * CConversion from ConversionFixture. Gen3Start writes three IMU frames, the first at time 1000.0,
 * which becomes date 0. Utcs reads back each UTC packet's date, calendar fields and realtime
 * drift. The cases cover dating from the first UTC date across midnight and rounding to midnight.
 * They also cover the warning for a missing /utc, an invalid first date, drift compensation by
 * equipment, unusable times and the ten-value mean of the drift.
 */
#include "importers/DecodedTavix2Velin/tests/ConversionFixture.h"

using namespace decodedtest;
using namespace Persistance_Kvf_Velin;
using Application::EJobResult;

namespace
{
using Utc = CKvfVelinUtcPacketV2;

std::string Gen3Start() { return ImuRun([](const SImu& f) { return Imu(f); }, 0, 3, 1000.0); }

struct SUtc
{
    std::int64_t date;
    int year, month, day, hour, minute;
    float second;
    double drift;
};

// Field reads one packet field by its index as the given type.
std::vector<SUtc> Utcs(CConversion& run)
{
    std::vector<SUtc> out;
    for (const Utc& p : run.Read<Utc>(E_velinUtc))
        out.push_back({CConversion::Date(p), Field<Utc, std::uint16_t>(p, Utc::E_utcYear),
                       Field<Utc, std::uint8_t>(p, Utc::E_utcMonth), Field<Utc, std::uint8_t>(p, Utc::E_utcDay),
                       Field<Utc, std::uint8_t>(p, Utc::E_utcHour), Field<Utc, std::uint8_t>(p, Utc::E_utcMinute),
                       Field<Utc, float>(p, Utc::E_utcSecond), Field<Utc, double>(p, Utc::E_realtimeDrift)});
    return out;
}
}  // namespace

TEST(UtcFrames, DatesFromTheFirstUtcDateAcrossMidnight)
{
    // A UTC frame holds a time of day and then an INS time, and UTC___ adds a format number and
    // its own date. At 86399 s the first frame falls at 23:59:59 on the first UTC date,
    // 2024-02-28, with INS date 1000.01 - 1000.0 = 100000 ticks. Time 1.0 after it means the next
    // day, which in 2024 is 29 February. The UTC___ frame keeps its own date, and 3600.5 s is
    // 01:00:00.5.
    const std::string log = Gen3Start() + Join("UTC", {"86399.0", Num(1000.01)}) +
                            Join("UTC", {"1.0", Num(1002.01)}) +
                            Join("UTC___", {"18", "3600.5", Num(1002.02), "2023", "7", "14"});
    CConversion run(log);
    ASSERT_EQ(run.result, EJobResult::completed);
    const auto utc = Utcs(run);
    ASSERT_EQ(utc.size(), 3u);
    EXPECT_EQ(utc[0].date, 100'000);
    EXPECT_EQ((std::vector<int>{utc[0].year, utc[0].month, utc[0].day, utc[0].hour, utc[0].minute}),
              (std::vector<int>{2024, 2, 28, 23, 59}));
    EXPECT_EQ(utc[0].second, 59.0f);
    EXPECT_EQ(utc[1].date, 20'100'000);
    EXPECT_EQ((std::vector<int>{utc[1].year, utc[1].month, utc[1].day, utc[1].hour, utc[1].minute}),
              (std::vector<int>{2024, 2, 29, 0, 0}));
    EXPECT_EQ(utc[1].second, 1.0f);
    // The day change moved the offset, not the drift.
    EXPECT_NEAR(utc[0].drift, 0.0, 1e-9);
    EXPECT_NEAR(utc[1].drift, 0.0, 1e-6);
    EXPECT_EQ((std::vector<int>{utc[2].year, utc[2].month, utc[2].day, utc[2].hour, utc[2].minute}),
              (std::vector<int>{2023, 7, 14, 1, 0}));
    EXPECT_EQ(utc[2].second, 0.5f);
}

// A time of day that rounds to midnight is second 0 of the next day, never second 86400.
TEST(UtcFrames, TimeRoundedToMidnightCarriesIntoTheNextDay)
{
    // 86399.99996 becomes midnight starting 2024-02-29, and with the frame's own date of
    // 2024-02-29, 86399.99997 becomes 2024-03-01.
    const std::string log = Gen3Start() + Join("UTC", {"86399.99996", Num(1000.01)}) +
                            Join("UTC___", {"18", "86399.99997", Num(1000.02), "2024", "2", "29"}) +
                            Join("UTC___", {"18", "86399.99994", Num(1000.03), "2023", "12", "31"});
    CConversion run(log);
    ASSERT_EQ(run.result, EJobResult::completed);
    const auto utc = Utcs(run);
    ASSERT_EQ(utc.size(), 3u);
    EXPECT_EQ((std::vector<int>{utc[0].year, utc[0].month, utc[0].day, utc[0].hour, utc[0].minute}),
              (std::vector<int>{2024, 2, 29, 0, 0}));
    EXPECT_EQ(utc[0].second, 0.0f);
    EXPECT_EQ((std::vector<int>{utc[1].year, utc[1].month, utc[1].day, utc[1].hour, utc[1].minute}),
              (std::vector<int>{2024, 3, 1, 0, 0}));
    EXPECT_EQ(utc[1].second, 0.0f);
    // 60 µs before midnight stays in its day.
    EXPECT_EQ((std::vector<int>{utc[2].year, utc[2].month, utc[2].day, utc[2].hour, utc[2].minute}),
              (std::vector<int>{2023, 12, 31, 23, 59}));
    EXPECT_NEAR(utc[2].second, 59.9999f, 1e-4);
}

// Without "/utc" the frames without a date are dated 2000-01-01: the user is told.
TEST(UtcFrames, DefaultFirstUtcDateIsWarnedOf)
{
    const std::string log = Gen3Start() + Join("UTC", {"10.0", Num(1000.01)}) + Join("UTC", {"11.0", Num(1000.02)});
    const std::string warning = "1 No date given for the UTC frames (/utc): the first one, at line 4, is dated 2000-01-01.";
    // The arguments are the log, the equipment code, the configuration text, the first UTC date
    // and whether that date was given.
    CConversion assumed(log, 8, "", {2000, 1, 1}, false);
    ASSERT_EQ(assumed.result, EJobResult::completed);
    EXPECT_TRUE(assumed.recorder.Has(warning));
    EXPECT_EQ(Utcs(assumed).at(0).year, 2000);
    CConversion given(log, 8, "", {2000, 1, 1}, true);
    EXPECT_FALSE(given.recorder.Has(warning));
    // Frames with their own date need none.
    CConversion dated(Gen3Start() + Join("UTC___", {"18", "10.0", Num(1000.01), "2023", "7", "14"}), 8, "",
                      {2000, 1, 1}, false);
    EXPECT_FALSE(dated.recorder.Has(warning));
}

TEST(UtcFrames, InvalidFirstDateGivesUnknownCalendarFields)
{
    const std::string log = Gen3Start() + Join("UTC", {"10.0", Num(1000.01)}) + Join("UTC", {"11.0", Num(1000.02)});
    // 31 February is not a date, so the calendar fields hold all ones, while the time of day is
    // still written.
    CConversion run(log, 8, "", {2011, 2, 31});
    const auto utc = Utcs(run);
    ASSERT_EQ(utc.size(), 2u);
    for (const SUtc& u : utc)
    {
        EXPECT_EQ(u.year, 0xFFFF);
        EXPECT_EQ(u.month, 0xFF);
        EXPECT_EQ(u.day, 0xFF);
    }
    EXPECT_EQ(utc[1].second, 11.0f);
}

TEST(UtcFrames, DriftCompensationMovesLaterDates)
{
    // The INS clock runs 0.5 s ahead over one UTC second: mean drift 0.25 s.
    const std::string log = Gen3Start() + Join("UTC", {"100.0", Num(1000.01)}) +
                            Join("UTC", {"101.0", Num(1001.51)}) + Join("DEPTH", {"5", "0.1", "0", Num(1000.02)});
    struct Case
    {
        int equipment;
        std::int64_t utcDate;
        std::int64_t depthDate;
    };
    const Case cases[] = {
        {1, 15'100'000 - 2'500'000, 200'000 - 2'500'000},
        {13, 15'100'000 - 2'500'000, 200'000 - 2'500'000},
        {8, 15'100'000, 200'000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.equipment);
        CConversion run(log, c.equipment);
        const auto utc = Utcs(run);
        ASSERT_EQ(utc.size(), 2u);
        EXPECT_NEAR(utc[1].drift, 0.5, 1e-6);
        EXPECT_EQ(utc[1].date, c.utcDate);
        auto depth = run.Read<CKvfVelinDepthPacketV1>(E_velinDepth);
        ASSERT_EQ(depth.size(), 1u);
        EXPECT_EQ(CConversion::Date(depth[0]), c.depthDate);
    }
    const std::string off = "<?xml version=\"1.0\"?><configuration><general><compensateClockDrift>false"
                            "</compensateClockDrift></general></configuration>";
    CConversion run(log, 1, off);
    EXPECT_EQ(Utcs(run).at(1).date, 15'100'000);
}

TEST(UtcFrames, UnusableTimesAreSkipped)
{
    // An unusable time of day is a bad frame, and an unusable INS time is a bad timestamp; only
    // the third frame is written.
    const std::string log = Gen3Start() + Join("UTC", {"1e300", Num(1000.01)}) + Join("UTC", {"10", "1e300"}) +
                            Join("UTC", {"10", Num(1000.02)});
    CConversion run(log);
    EXPECT_EQ(run.result, EJobResult::completed);
    EXPECT_EQ(Utcs(run).size(), 1u);
    EXPECT_TRUE(run.recorder.Has("1 Bad frame at line 4, the frame will be skipped (UTC)."));
    EXPECT_TRUE(run.recorder.Has("1 Bad frame timestamping at line 5, the frame will be skipped (UTC)."));
}

TEST(UtcFrames, MeanDriftKeepsTheLastTenValues)
{
    // The first frame sets the offset (drift 0); the next ten drift by 1 s.
    std::string log = Gen3Start();
    // The first frame pairs 100 s with 1000.01. Each later one has its INS time 1 s further on, so
    // its drift is 1 s.
    for (int k = 0; k <= 10; ++k)
        log += Join("UTC", {Num(100.0 + k), Num(1000.01 + k + (k > 0 ? 1.0 : 0.0))});
    CConversion run(log, 2);
    const auto utc = Utcs(run);
    ASSERT_EQ(utc.size(), 11u);
    EXPECT_NEAR(utc[10].drift, 1.0, 1e-6);
    // Only frames 2 to 11 count: the mean is 1 s.
    EXPECT_EQ(utc[10].date, 110'100'000 - 10'000'000);
    // After the second frame the mean was 0.5 s.
    EXPECT_EQ(utc[1].date, 20'100'000 - 5'000'000);
}
