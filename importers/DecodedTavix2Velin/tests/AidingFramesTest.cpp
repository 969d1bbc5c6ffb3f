/*
 * Runs whole conversions of small generated logs and checks what the output channels hold for
 * aiding frames: GPS, USBL, speed logs and odometer, events, depth, LBL, temperatures and platform
 * angles. Each log begins with three IMU frames at 1000.00 to 1000.02 s, and the aiding frames
 * carry times in that span. Expected dates are ticks counted from the first IMU time, so 1000.02 s
 * gives 0.02 s, or 200,000 ticks. Gen3Start and Gen2Start differ only in IMU versus FOGACC frames,
 * and the delay test shows that this choice changes whether delays move dates.
 */
#include "importers/DecodedTavix2Velin/tests/ConversionFixture.h"

#include <cmath>

using namespace decodedtest;
using namespace Persistance_Kvf_Velin;
using Application::EJobResult;

namespace
{
// Three generation III IMU frames at 1000.00, 1000.01 and 1000.02 s, counters 0 to 2.
std::string Gen3Start() { return ImuRun([](const SImu& f) { return Imu(f); }, 0, 3, 1000.0); }
// The same run as FOGACC frames; after this start the delay test expects GPSnv dates not to be
// shifted.
std::string Gen2Start() { return ImuRun([](const SImu& f) { return FogAcc(f); }, 0, 3, 1000.0); }

using Gps = CKvfVelinGpsPacketV2;
using Usbl = CKvfVelinUsblPacketV1;

// Eleven values: position, mode 4, then 0.75 as the seventh value, expected back as covarianceXY,
// and the H-typed word 1 as the ninth, followed by the delay and the time.
std::string GpsNv(const char* keyword, double delay, double time)
{
    return Join(keyword, {"48.5", "-4.25", "30", "4", "1.5", "2.5", "0.75", "3.5", "1", Num(delay), Num(time)});
}

// Twelve values with the beacon number first, 0.25 as the delay and the time last; the read-backs
// below show where the others land.
std::string UsblNv(int beacon, double time)
{
    return Join("USBLnv", {std::to_string(beacon), "10.5", "20.5", "-100", "3", "1", "2", "0.5", "4", "0", "0.25",
                           Num(time)});
}
}  // namespace

TEST(AidingFrames, GpsKindsChannelsAndFields)
{
    std::string log = Gen3Start();
    // A GPS frame has only 9 values and no covariance or separation, so the test expects 0 and
    // 9999 for those fields.
    log += Join("GPS", {"48.5", "-4.25", "30", "4", "1.5", "2.5", "3.5", "2", Num(1000.01)});
    log += GpsNv("GPS2nv", 0.0, 1000.01);
    // Format-19 values; index 11 is the N-typed slot, so the word 1.#QNAN0 parses as NaN instead
    // of failing the frame.
    std::vector<std::string> v19{"19", "48.5", "-4.25", "30", "5", "1.5", "2.5", "0.75", "3.5", "3", "0",
                                 "1.#QNAN0", Num(1000.01)};
    log += Join("GPSM__", v19);
    // The same values, reused as a format-20 GPS___ frame with a real separation, make the second
    // gps1 packet.
    v19[11] = "-12.5";
    v19[0] = "20";
    log += Join("GPS___", v19);
    CConversion run(log);
    ASSERT_EQ(run.result, EJobResult::completed);

    // gps1 holds the GPS and GPS___ frames in log order; GPS2nv goes to gps2 and GPSM__ to gps3.
    auto gps1 = run.Read<Gps>(E_velinGps1);
    ASSERT_EQ(gps1.size(), 2u);
    EXPECT_EQ((Field<Gps, double>(gps1[0], Gps::E_latitude)), 48.5);
    EXPECT_EQ((Field<Gps, double>(gps1[0], Gps::E_longitude)), -4.25);
    EXPECT_EQ((Field<Gps, float>(gps1[0], Gps::E_altitude)), 30.0f);
    EXPECT_EQ((Field<Gps, std::uint8_t>(gps1[0], Gps::E_gpsMode)), 4);
    EXPECT_EQ((Field<Gps, float>(gps1[0], Gps::E_stdDevAltitude)), 3.5f);
    EXPECT_EQ((Field<Gps, float>(gps1[0], Gps::E_covarianceXY)), 0.0f);
    // 9999 is expected both for a missing separation and for the NaN one read by gps3 below.
    EXPECT_EQ((Field<Gps, float>(gps1[0], Gps::E_geoidalSeparation)), 9999.0f);
    EXPECT_EQ((Field<Gps, std::uint8_t>(gps1[0], Gps::E_horizontalRejection)), 3);  // validity 2
    EXPECT_EQ((Field<Gps, float>(gps1[1], Gps::E_geoidalSeparation)), -12.5f);
    EXPECT_EQ((Field<Gps, std::uint8_t>(gps1[1], Gps::E_gpsMode)), 5);

    auto gps2 = run.Read<Gps>(E_velinGps2);
    ASSERT_EQ(gps2.size(), 1u);
    EXPECT_EQ((Field<Gps, float>(gps2[0], Gps::E_covarianceXY)), 0.75f);
    EXPECT_EQ((Field<Gps, float>(gps2[0], Gps::E_geoidalSeparation)), 9999.0f);
    EXPECT_EQ((Field<Gps, std::uint8_t>(gps2[0], Gps::E_verticalRejection)), 2);  // validity 1

    auto gps3 = run.Read<Gps>(E_velinGps3);
    ASSERT_EQ(gps3.size(), 1u);
    EXPECT_EQ((Field<Gps, float>(gps3[0], Gps::E_geoidalSeparation)), 9999.0f);
    EXPECT_EQ((Field<Gps, std::uint8_t>(gps3[0], Gps::E_verticalRejection)), 1);  // validity 3
}

TEST(AidingFrames, DelaysMoveDatesOfGenerationThreeOnly)
{
    struct Case
    {
        std::string start;
        std::string frame;
        E_velinChannel channel;
        std::int64_t date;
    };
    // The delay 0.2 sits at index 10 and the time 1000.02 at the end.
    std::vector<std::string> v20{"20", "48.5", "-4.25", "30", "5", "1.5", "2.5", "0.75", "3.5", "3", "0.2",
                                 "0", Num(1000.02)};
    std::vector<std::string> v19 = v20;
    v19[0] = "19";
    // A date of 0 marks a case whose date is expected to move by the delay; 200,000 is the unmoved
    // date of 1000.02.
    const Case cases[] = {
        {Gen3Start(), GpsNv("GPSnv", 0.2, 1000.02), E_velinGps1, 0},
        {Gen2Start(), GpsNv("GPSnv", 0.2, 1000.02), E_velinGps1, 2 * 100'000},
        {Gen3Start(), Join("GPS___", v19), E_velinGps1, 0},
        {Gen3Start(), Join("GPS___", v20), E_velinGps1, 2 * 100'000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        CConversion run(c.start + c.frame);
        auto gps = run.Read<Gps>(c.channel);
        ASSERT_EQ(gps.size(), 1u);
        // A 0.2 s delay is 2,000,000 ticks, so a moved date is 200,000 - 2,000,000 = -1,800,000.
        EXPECT_EQ(CConversion::Date(gps[0]), c.date - (c.date == 0 ? 1'800'000 : 0));
        // The delay is stored in every case, whether or not the date moved.
        EXPECT_EQ((Field<Gps, float>(gps[0], Gps::E_delay)), 0.2f);
    }
}

TEST(AidingFrames, BeaconsTakeTheUsblChannelsInOrder)
{
    std::string log = Gen3Start();
    // Beacons 7, 3 and 9 take channels 1 to 3 in first-seen order; the second 3 reuses channel 2,
    // and neither 4 finds a channel.
    for (int beacon : {7, 3, 9, 4, 3, 4})
        log += UsblNv(beacon, 1000.02);
    CConversion run(log);
    ASSERT_EQ(run.result, EJobResult::completed);
    EXPECT_EQ(run.Read<Usbl>(E_velinUsbl1).size(), 1u);
    EXPECT_EQ(run.Read<Usbl>(E_velinUsbl2).size(), 2u);
    EXPECT_EQ(run.Read<Usbl>(E_velinUsbl3).size(), 1u);
    EXPECT_TRUE(run.recorder.Has("0 USBL beacon #7 assigned to channel USBL_1"));
    EXPECT_TRUE(run.recorder.Has("0 USBL beacon #3 assigned to channel USBL_2"));
    EXPECT_TRUE(run.recorder.Has("0 USBL beacon #9 assigned to channel USBL_3"));
    // Counts exact matches, so the warning must come once for beacon 4, not once per frame.
    int ignored = 0;
    for (const std::string& m : run.recorder.messages)
        ignored += m == "1 Out of USBL channel, the beacon 4 will be ignored";
    EXPECT_EQ(ignored, 1);

    const Usbl p = run.Read<Usbl>(E_velinUsbl2)[0];
    EXPECT_EQ((Field<Usbl, std::uint16_t>(p, Usbl::E_beacon)), 3);
    EXPECT_EQ((Field<Usbl, double>(p, Usbl::E_latitude)), 10.5);
    EXPECT_EQ((Field<Usbl, float>(p, Usbl::E_altitude)), -100.0f);
    EXPECT_EQ((Field<Usbl, std::uint8_t>(p, Usbl::E_mode)), 3);
    EXPECT_EQ((Field<Usbl, float>(p, Usbl::E_stdDevAltitude)), 4.0f);
    EXPECT_EQ((Field<Usbl, float>(p, Usbl::E_delay)), 0.25f);
    // A delay of 0.25 s is 2,500,000 ticks, taken off the 200,000-tick date.
    EXPECT_EQ(CConversion::Date(p), 200'000 - 2'500'000);

    // A "USBL" frame's beacon is 0, taken silently; its third value is its delay.
    CConversion plain(Gen3Start() + Join("USBL", {"1", "2", "0.5", "2", "1", "1", "0", "0", Num(1000.02)}));
    auto first = plain.Read<Usbl>(E_velinUsbl1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ((Field<Usbl, float>(first[0], Usbl::E_stdDevAltitude)), 5.0f);
    EXPECT_EQ((Field<Usbl, float>(first[0], Usbl::E_delay)), 0.5f);
    for (const std::string& m : plain.recorder.messages)
        EXPECT_EQ(m.find("USBL beacon"), std::string::npos);
}

TEST(AidingFrames, LogsOdometerAndEmLogChannels)
{
    // Shared by LOG and WATTRK: three speeds, three deviations, two sound velocities, altitude 12,
    // an H word and the time.
    const std::vector<std::string> log{"1.5", "2", "3", "0.1", "0.2", "0.3", "1500", "1490", "12", "0",
                                       Num(1000.02)};
    // Format-18 LOGEM_ values; the second value, 2 here and 1 in emFirst, decides the EM log
    // channel in the expected results.
    std::vector<std::string> emV18{"18", "2", "4.5", "0", "0", "0.25", "0", "0", "0", "0", "0", "1", "0", Num(1000.02)};
    const std::string frames = Join("LOG", log) + Join("WATTRK", log) + Join("LOGEM_", emV18) +
                               Join("LOGEM", {"3.5", "0", "0", "0.5", "0", "0", "0", "0", "0", "0", Num(1000.02)});
    emV18[1] = "1";
    const std::string emFirst = Join("LOGEM_", emV18);

    // With equipment 8, LOG is expected in DVL bottom track and no odometer packet is written.
    CConversion marine(Gen3Start() + frames + emFirst, 8);
    auto bottom = marine.Read<CKvfVelinDvlPacketV1>(E_velinDvlBottomTrack);
    ASSERT_EQ(bottom.size(), 1u);
    using D = CKvfVelinDvlPacketV1;
    EXPECT_EQ((Field<D, float>(bottom[0], D::E_speedX)), 1.5f);
    EXPECT_EQ((Field<D, float>(bottom[0], D::E_stdDevSpeedZ)), 0.3f);
    EXPECT_EQ((Field<D, float>(bottom[0], D::E_soundVelocitySensor)), 1500.0f);
    EXPECT_EQ((Field<D, float>(bottom[0], D::E_soundVelocityExternal)), 1490.0f);
    EXPECT_EQ((Field<D, float>(bottom[0], D::E_altitude)), 12.0f);
    EXPECT_EQ(marine.Read<D>(E_velinDvlWaterTrack).size(), 1u);
    EXPECT_TRUE(marine.Read<CKvfVelinOdometerPacketV2>(E_velinOdometer).empty());
    using E = CKvfVelinEMLogPacketV1;
    auto em2 = marine.Read<E>(E_velinEMLog2);
    ASSERT_EQ(em2.size(), 1u);
    EXPECT_EQ((Field<E, float>(em2[0], E::E_speed)), 4.5f);
    EXPECT_EQ((Field<E, float>(em2[0], E::E_stdDevSpeed)), 0.25f);
    EXPECT_EQ((Field<E, std::uint8_t>(em2[0], E::E_rejection)), 2);
    // EMLog1 gets the plain LOGEM frame and the LOGEM_ frame whose selector is 1.
    EXPECT_EQ(marine.Read<E>(E_velinEMLog1).size(), 2u);

    // With equipment 13 and without emFirst, LOG goes to the odometer while WATTRK still reaches
    // water track.
    CConversion land(Gen3Start() + frames, 13);
    EXPECT_TRUE(land.Read<D>(E_velinDvlBottomTrack).empty());
    EXPECT_EQ(land.Read<D>(E_velinDvlWaterTrack).size(), 1u);
    auto odometer = land.Read<CKvfVelinOdometerPacketV2>(E_velinOdometer);
    ASSERT_EQ(odometer.size(), 1u);
    using O = CKvfVelinOdometerPacketV2;
    EXPECT_EQ((Field<O, double>(odometer[0], O::E_measure)), 1.5);
    EXPECT_EQ((Field<O, double>(odometer[0], O::E_stdDevMeasure)), 0.1);
}

TEST(AidingFrames, EventsDepthLblTemperaturesAndAngles)
{
    std::string log = Gen3Start();
    log += Join("EV1", {Num(1000.01), "42"});
    // SYNEXT is expected to add a second Synchro1 packet, with counter 0 and rejection 3, after
    // the one from EV1 with counter 42.
    log += Join("SYNEXT", {"5", "6", Num(1000.02)});
    log += Join("EV4", {Num(1000.02), "7"});
    log += Join("DEPTH_", {"18", "25.5", "0.5", "1", "0.1", Num(1000.02)});
    log += Join("LBL__", {"18", "12", "1.5", "2.5", "-30", "150", "0.5", "0", "0.1", Num(1000.02)});
    log += Join("TEMP__", {"16", "2981", "2731", "0", "0", "0", "0", "0", "3000", Num(1000.02)});
    log += Join("ANGLES", {"16", "1.5", "-2.5", "180.25", Num(1000.02)});
    CConversion run(log);
    ASSERT_EQ(run.result, EJobResult::completed);

    using S = CKvfVelinSynchroPacketV2;
    auto sync1 = run.Read<S>(E_velinSynchro1);
    ASSERT_EQ(sync1.size(), 2u);
    EXPECT_EQ((Field<S, std::uint32_t>(sync1[0], S::E_counter)), 42u);
    EXPECT_EQ((Field<S, std::uint32_t>(sync1[1], S::E_counter)), 0u);
    EXPECT_EQ((Field<S, std::uint8_t>(sync1[1], S::E_rejection)), 3);
    EXPECT_EQ(run.Read<S>(E_velinSynchro4).size(), 1u);

    using Dp = CKvfVelinDepthPacketV1;
    auto depth = run.Read<Dp>(E_velinDepth);
    ASSERT_EQ(depth.size(), 1u);
    EXPECT_EQ((Field<Dp, float>(depth[0], Dp::E_depth)), 25.5f);
    EXPECT_EQ((Field<Dp, float>(depth[0], Dp::E_delay)), 0.1f);
    // Unlike GPS and USBL, depth keeps the 1000.02 date despite its 0.1 s delay.
    EXPECT_EQ(CConversion::Date(depth[0]), 200'000);  // no delay taken off

    using L = CKvfVelinLblPacketV1;
    auto lbl = run.Read<L>(E_velinLbl);
    ASSERT_EQ(lbl.size(), 1u);
    EXPECT_EQ((Field<L, std::uint16_t>(lbl[0], L::E_beacon)), 12);
    EXPECT_EQ((Field<L, double>(lbl[0], L::E_latitude)), 1.5);
    EXPECT_EQ((Field<L, float>(lbl[0], L::E_range)), 150.0f);
    EXPECT_EQ((Field<L, float>(lbl[0], L::E_stdDevRange)), 0.5f);
    EXPECT_EQ((Field<L, std::uint8_t>(lbl[0], L::E_rejection)), 1);

    using T = CKvfVelinTemperaturePacketV1;
    auto temperature = run.Read<T>(E_velinTemperature);
    ASSERT_EQ(temperature.size(), 1u);
    // The expected value repeats the double arithmetic before the float cast; the NE line shows
    // this differs from the literal 24.95f, so exact equality pins down the rounding order.
    EXPECT_EQ((Field<T, float>(temperature[0], T::E_fog1Temperature)),
              static_cast<float>(2981 / 10.0 - 273.1499938964844));
    EXPECT_NE((Field<T, float>(temperature[0], T::E_fog1Temperature)), 24.95f);
    // 3000 follows the same formula, 300.0 - 273.15, about 26.85, checked here with a tolerance.
    EXPECT_NEAR((Field<T, float>(temperature[0], T::E_sourceTemperature)), 26.85f, 1e-4);

    using A = CKvfPlatformOrientationPacketV1;
    auto angles = run.Read<A>(E_velinPlatformOrientation);
    ASSERT_EQ(angles.size(), 1u);
    // After the format 16, the ANGLES values are read back as roll, pitch and heading.
    EXPECT_EQ((Field<A, float>(angles[0], A::E_driftHeading)), 180.25f);
    EXPECT_EQ((Field<A, float>(angles[0], A::E_roll)), 1.5f);
    EXPECT_EQ((Field<A, float>(angles[0], A::E_pitch)), -2.5f);
}
