/*
 * Exercises the value interface of the packet classes: text rendering, typed getters and setters,
 * the variable-size Kalman states packet, and status items decoded from packet fields. Each packet
 * is Clear()ed so its payload starts at zero. Fields are then set by their E_ indices and either
 * read back or rendered with ToString and GetHeaderString. Typed accessors succeed only when the
 * requested type matches the field's stored type, while GetDoubleValue also widens single integer,
 * float and date fields. The last test checks the status item tables that the input and output
 * files give per packet type.
 */
#include "common/kvf/KvfStatusItems.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "common/kvf/velout/VeloutPackets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <limits>
#include <string>

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;
using namespace Persistance_Kvf_Velout;
using Outils_Temps::CDateTimeSpan;

TEST(KvfPacketTest, TextForms) {
    CKvfVelinSynchroPacketV2 synchro;
    synchro.Clear();
    // Dates are 100 ns ticks and print as seconds with seven decimals, so 15,000,000 ticks give
    // 1.5000000.
    synchro.SetDateValue(0, CDateTimeSpan(15'000'000));
    synchro.SetFloatValue(CKvfVelinSynchroPacketV2::E_delay, 0.0F);
    synchro.SetUCharValue(CKvfVelinSynchroPacketV2::E_rejection, 3);
    synchro.SetULongValue(CKvfVelinSynchroPacketV2::E_counter, 42);
    // Each field type prints with its own precision: three decimals for the float delay, plain
    // integers for the rejection and the counter.
    EXPECT_EQ(synchro.ToString(","), "1.5000000,0.000,3,42");

    CKvfVelinOdometerPacketV2 odometer;
    odometer.Clear();
    odometer.SetDoubleValue(CKvfVelinOdometerPacketV2::E_measure, 12.5);
    // Cleared fields still print, as zeros in their own format, so each field keeps its column.
    EXPECT_EQ(odometer.ToString(";"), "0.0000000;0.000;0;12.50;0.00");

    CKvfVelinUtcPacketV2 utc;
    utc.Clear();
    utc.SetDoubleValue(CKvfVelinUtcPacketV2::E_realtimeDrift, 0.25);
    utc.SetUShortValue(CKvfVelinUtcPacketV2::E_utcYear, 2024);
    // The drift prints with six decimals, against three for the delay.
    EXPECT_EQ(utc.ToString(" "), "0.0000000 0.000 0 2024 0 0 0 0 0.000 0.250000");

    CKvfVelinGpsPacketV2 gps;
    gps.Clear();
    // -5 ticks print as -0.0000005, so the sign survives even when the whole seconds are zero.
    gps.SetDateValue(0, CDateTimeSpan(-5));
    EXPECT_TRUE(gps.SetDoubleValue(CKvfVelinGpsPacketV2::E_latitude, 48.5));
    // Setters refuse a type other than the field's own; altitude is stored as f32.
    EXPECT_FALSE(gps.SetDoubleValue(CKvfVelinGpsPacketV2::E_altitude, 1.0));  // f32 field
    const std::string text = gps.ToString("|");
    EXPECT_EQ(text.substr(0, text.find('|')), "-0.0000005");
    EXPECT_NE(text.find("|48.50000000|"), std::string::npos);
    // Thirteen fields give twelve separators, with none trailing.
    EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 12);

    // The most negative tick count prints in full, with its sign and seven decimals.
    EXPECT_EQ(CKvfDatedPacket::DateToString(CDateTimeSpan(std::numeric_limits<std::int64_t>::min())),
              "-922337203685.4775808");
    // DateToString prints the ticks even when the span carries the invalid flag.
    EXPECT_EQ(CKvfDatedPacket::DateToString(CDateTimeSpan(123'456'789, CDateTimeSpan::kInvalid)), "12.3456789");

    CKvfVelinDepthPacketV1 depth;
    // Header strings join the field names with the given separator.
    EXPECT_EQ(depth.GetHeaderString(";"), "Date;Delay;Rejection;Depth;Std. dev. depth");
    CKvfVelinEMLogPacketV1 log;
    EXPECT_EQ(log.GetHeaderString(";"), "Date;Delay;Rejection;Speed;Std. dev. speed");
    CKvfVeloutKalfusMsgPacketV1 message;
    EXPECT_EQ(message.GetHeaderString("\t"), "Date\tLevel\tText");

    CKvfVeloutKalfusStdPacketV2 standard;
    standard.Clear();
    // The sensor field is a char array written as text.
    standard.SetText(CKvfVeloutKalfusStdPacketV2::E_sensor, "GPS_1");
    standard.SetDoubleValue(CKvfVeloutKalfusStdPacketV2::E_heading, 1.0);
    standard.SetDoubleValue(CKvfVeloutKalfusStdPacketV2::E_pitch, 1.0);
    const std::string line = standard.ToString(",");
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 51);
    EXPECT_EQ(line.substr(0, 16), "0.0000000,GPS_1,");
    // Heading and roll print with five decimals and pitch with six, as the expected string shows.
    EXPECT_NE(line.find(",1.00000,0.00000,1.000000,"), std::string::npos);  // heading, roll, pitch

    CKvfVeloutKalfusExtPacketV1 extended;
    extended.Clear();
    const std::string ext = extended.ToString(";");
    // Array fields print as one bracketed, comma-space separated list inside a single column.
    EXPECT_NE(ext.find(";[0.00000000, 0.00000000, 0.00000000, 0.00000000];"), std::string::npos);
}

TEST(KvfPacketTest, TextFormsIgnoreTheNumericLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The current numeric locale is saved so it can be put back after the decimal-comma run.
    const std::string saved = previous ? previous : "C";
    // Any installed decimal-comma locale will do; without one the test has nothing to show.
    if (std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no decimal-comma locale installed";
    CKvfVelinOdometerPacketV2 odometer;
    odometer.Clear();
    odometer.SetDoubleValue(CKvfVelinOdometerPacketV2::E_measure, 12.5);
    const std::string text = odometer.ToString(";");
    std::setlocale(LC_NUMERIC, saved.c_str());
    // The decimal point stays a dot even though the text was made under a comma locale.
    EXPECT_EQ(text, "0.0000000;0.000;0;12.50;0.00");
}

TEST(KvfPacketTest, AccessorContract) {
    CKvfVelinImuPacketV2 imu;
    imu.Clear();
    std::uint8_t u8 = 99;
    std::uint16_t u16 = 0;
    // frameCounter is a u16, so the u8 getter fails and leaves its output as it was.
    EXPECT_FALSE(imu.GetUCharValue(CKvfVelinImuPacketV2::E_frameCounter, u8));
    EXPECT_EQ(u8, 99);  // untouched
    EXPECT_TRUE(imu.SetUShortValue(CKvfVelinImuPacketV2::E_frameCounter, 5999));
    EXPECT_TRUE(imu.GetUShortValue(CKvfVelinImuPacketV2::E_frameCounter, u16));
    EXPECT_EQ(u16, 5999);
    imu.SetULongValue(CKvfVelinImuPacketV2::E_sensorStatus, 0xFFFFFFFFU);
    imu.SetLongValue(CKvfVelinImuPacketV2::E_fog1, -5);
    double d = 0;
    // GetDoubleValue widens: the all-ones u32 reads as 4294967295.0, not as -1.
    EXPECT_TRUE(imu.GetDoubleValue(CKvfVelinImuPacketV2::E_sensorStatus, d));
    EXPECT_EQ(d, 4294967295.0);
    EXPECT_TRUE(imu.GetDoubleValue(CKvfVelinImuPacketV2::E_fog1, d));
    EXPECT_EQ(d, -5.0);
    imu.SetDateValue(0, CDateTimeSpan(10'000'000));
    // The date field reads as its raw tick count, not as seconds.
    EXPECT_TRUE(imu.GetDoubleValue(0, d));
    EXPECT_EQ(d, 10'000'000.0);
    // The IMU packet has fields 0 to 10, so 11 and -1 are out of range.
    EXPECT_FALSE(imu.GetDoubleValue(11, d));
    EXPECT_FALSE(imu.GetDoubleValue(-1, d));
    int type = 0, count = 0, kind = 0;
    EXPECT_FALSE(imu.GetFieldInfo(11, type, count, kind));
    // GetFieldInfo reports the layout's type code, element count and kind for a field.
    EXPECT_TRUE(imu.GetFieldInfo(4, type, count, kind));
    EXPECT_EQ(type, 5);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(kind, 24);
    std::int32_t element = 0;
    EXPECT_FALSE(imu.GetLongElement(4, 0, element));  // no field is an array
    CDateTimeSpan date;
    // Only field 0 holds the date.
    EXPECT_FALSE(imu.GetDateValue(1, date));
    EXPECT_TRUE(imu.GetDateValue(0, date));
    EXPECT_TRUE(date.IsValid());
    EXPECT_EQ(imu.GetDate().GetTicks(), 10'000'000);

    CKvfVelinGpsPacketV2 gps;
    gps.Clear();
    gps.SetFloatValue(CKvfVelinGpsPacketV2::E_altitude, 12.25F);
    float f = 0;
    // There is no narrowing: the float getter refuses an f64 field, while the double getter widens
    // the f32 altitude.
    EXPECT_FALSE(gps.GetFloatValue(CKvfVelinGpsPacketV2::E_latitude, f));  // f64 field
    EXPECT_TRUE(gps.GetDoubleValue(CKvfVelinGpsPacketV2::E_altitude, d));
    EXPECT_EQ(d, 12.25);

    CKvfVeloutKalfusStdPacketV2 standard;
    standard.Clear();
    standard.SetText(CKvfVeloutKalfusStdPacketV2::E_sensor, "ABCDEFGHIJKLMNOP");  // cut to 11 + NUL
    char c = 0;
    // Element 11 is the last of the 12-byte array and holds the terminating NUL.
    EXPECT_TRUE(standard.GetCharElement(CKvfVeloutKalfusStdPacketV2::E_sensor, 11, c));
    EXPECT_EQ(c, '\0');
    // Element 12 lies past the array.
    EXPECT_FALSE(standard.GetCharElement(CKvfVeloutKalfusStdPacketV2::E_sensor, 12, c));
    EXPECT_EQ(standard.GetText(CKvfVeloutKalfusStdPacketV2::E_sensor), "ABCDEFGHIJK");
    // Text fields have no numeric reading.
    EXPECT_FALSE(standard.GetDoubleValue(CKvfVeloutKalfusStdPacketV2::E_sensor, d));

    CKvfVeloutKalfusExtPacketV1 extended;
    extended.Clear();
    // GetDoubleValue does not read E_qnb, whereas accLeverArm is read element by element, with
    // indices 0 to 8.
    EXPECT_FALSE(extended.GetDoubleValue(CKvfVeloutKalfusExtPacketV1::E_qnb, d));
    EXPECT_TRUE(extended.GetDoubleElement(CKvfVeloutKalfusExtPacketV1::E_accLeverArm, 8, d));
    EXPECT_FALSE(extended.GetDoubleElement(CKvfVeloutKalfusExtPacketV1::E_accLeverArm, 9, d));
    std::uint16_t status = 0;
    EXPECT_TRUE(extended.GetUShortValue(58, status));  // "Algorithm satus 1"

    CKvfVelinTemperaturePacketV1 temperature;
    // The whole payload is filled first, so that Clear is seen to zero all 40 bytes.
    std::fill(temperature.GetData(), temperature.GetData() + temperature.GetSize(), std::uint8_t{0xAB});
    temperature.Clear();
    EXPECT_TRUE(std::all_of(temperature.GetData(), temperature.GetData() + 40, [](std::uint8_t b) { return b == 0; }));
}

TEST(KvfPacketTest, StatesPacket) {
    CKvfVeloutKalfusStatesPacketV1 empty;
    // An empty states packet is 12 bytes: the 8-byte date plus the two u16 sizes. Its size follows
    // those sizes, hence it is not fixed.
    EXPECT_EQ(empty.GetSize(), 12U);
    EXPECT_FALSE(empty.IsFixedSize());
    CKvfVeloutKalfusStatesPacketV1 big(30, 30);
    // 30 vector elements plus the 30 * 31 / 2 = 465 triangle elements make 495 doubles of 8 bytes,
    // plus 12 = 3972.
    EXPECT_EQ(big.GetSize(), 3972U);
    CKvfVeloutKalfusStatesPacketV1 states(2, 3);
    // n = 2 vector elements, plus the 3 * 4 / 2 = 6 elements of the size-3 matrix triangle.
    ASSERT_EQ(states.GetSize(), 12U + 8U * (2 + 6));
    EXPECT_TRUE(states.IsConsistent());
    states.SetDate(CDateTimeSpan(10'000'000));
    states.SetVectorElement(0, 1.5);
    states.SetVectorElement(1, 1e-10);
    for (std::uint32_t k = 0; k < 6; ++k)
        states.SetMatrixElement(k, k + 0.125);
    // A size-3 triangle holds six elements, indices 0 to 5.
    EXPECT_FALSE(states.SetMatrixElement(6, 0.0));
    std::uint16_t n = 0, m = 0;
    // Field 1 is the vector size and field 3 the matrix size.
    EXPECT_TRUE(states.GetUShortValue(1, n));
    EXPECT_TRUE(states.GetUShortValue(3, m));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(m, 3);
    // Doubles in the arrays print in shortest form (1.5, 1e-10), unlike the fixed decimals of the
    // other packets.
    EXPECT_EQ(states.ToString(";"), "1.0000000;2;[1.5, 1e-10];3;[0.125, 1.125, 2.125, 3.125, 4.125, 5.125]");
    int type = 0, count = 0, kind = 0;
    EXPECT_TRUE(states.GetFieldInfo(2, type, count, kind));
    EXPECT_EQ(type, 7);
    // The vector field reports -1 elements, since its length depends on the payload.
    EXPECT_EQ(count, -1);
    double d = 0;
    // Unlike the fixed packets, this one does not read or set its date through field 0; SetDate is
    // used instead.
    EXPECT_FALSE(states.GetDoubleValue(0, d));
    EXPECT_FALSE(states.SetDateValue(0, CDateTimeSpan(1)));
    // Clear zeroes the values but keeps n and m, so the packet stays consistent.
    states.Clear();
    EXPECT_TRUE(states.IsConsistent());
    EXPECT_EQ(states.GetVectorSize(), 2);
    EXPECT_EQ(states.GetMatrixSize(), 3);
    // A payload whose sizes disagree with its length answers nothing past the date.
    states.Resize(40);
    states.GetData()[8] = 0xFF;  // n = 255
    states.GetData()[9] = 0x00;
    // 255 vector elements cannot fit in 40 bytes, so the sizes disagree with the length.
    EXPECT_FALSE(states.IsConsistent());
    EXPECT_FALSE(states.GetUShortValue(3, m));
    EXPECT_FALSE(states.GetVectorElement(0, d));
    // Only the date still prints.
    EXPECT_EQ(states.ToString(";"), "0.0000000");
}

// The whole vector and triangle in one call, as the element calls would write and read them;
// a count that does not match the stored sizes, or an inconsistent packet, touches nothing.
TEST(KvfPacketTest, StatesPacketWholeVectorAndTriangle) {
    CKvfVeloutKalfusStatesPacketV1 states(2, 3);
    const double x[2] = {1.5, -2.25};
    const double p[6] = {1, 2, 3, 4, 5, 6};
    // Counts must equal n and the triangle size exactly, so 3 and 5 are refused.
    EXPECT_FALSE(states.SetVector(x, 3));
    EXPECT_FALSE(states.SetMatrix(p, 5));
    ASSERT_TRUE(states.SetVector(x, 2));
    ASSERT_TRUE(states.SetMatrix(p, 6));
    EXPECT_EQ(states.ToString(";"), "0.0000000;2;[1.5, -2.25];3;[1, 2, 3, 4, 5, 6]");
    double y[2] = {0, 0}, q[6] = {0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(states.GetVector(y, 2));
    ASSERT_TRUE(states.GetMatrix(q, 6));
    EXPECT_EQ(y[1], -2.25);
    EXPECT_EQ(q[5], 6.0);
    // A shorter buffer is refused rather than partly filled.
    EXPECT_FALSE(states.GetMatrix(q, 3));
    states.Resize(40);
    states.GetData()[8] = 0xFF;  // n = 255: inconsistent
    EXPECT_FALSE(states.GetVector(y, 255));
    EXPECT_FALSE(states.SetVector(x, 2));
}

TEST(KvfPacketTest, StatusItems) {
    struct RejectionCase {
        std::uint8_t code;
        bool has;
        int value;
    };
    // DVL rejection codes as status item 0: 0x07 gives 2, 0x05 gives 1, 0x06 gives 0, and 0x04 and
    // 0 give no value.
    const RejectionCase rejections[] = {{0x07, true, 2}, {0x05, true, 1}, {0x06, true, 0}, {0x04, false, 0}, {0, false, 0}};
    for (const RejectionCase& r : rejections) {
        CKvfVelinDvlPacketV1 dvl;
        dvl.Clear();
        dvl.SetUCharValue(CKvfVelinDvlPacketV1::E_rejection, r.code);
        // The -7 shows that a failed lookup leaves the output alone.
        int value = -7;
        EXPECT_EQ(dvl.GetStatusValue(0, value), r.has) << int(r.code);
        EXPECT_EQ(value, r.has ? r.value : -7);
        // The DVL packet has a single status item.
        EXPECT_FALSE(dvl.GetStatusValue(1, value));
    }
    CKvfVelinGpsPacketV2 gps;
    gps.Clear();
    int value = 0;
    gps.SetUCharValue(CKvfVelinGpsPacketV2::E_gpsMode, 9);
    // GPS item 2 is the mode, which the input file's status info gives ten values, so 9 is
    // accepted and 10 refused.
    EXPECT_TRUE(gps.GetStatusValue(2, value));
    EXPECT_EQ(value, 9);
    gps.SetUCharValue(CKvfVelinGpsPacketV2::E_gpsMode, 10);
    EXPECT_FALSE(gps.GetStatusValue(2, value));
    gps.SetUCharValue(CKvfVelinGpsPacketV2::E_verticalRejection, 1);
    EXPECT_TRUE(gps.GetStatusValue(1, value));
    EXPECT_EQ(value, 1);
    CKvfVelinUsblPacketV1 usbl;
    usbl.Clear();
    usbl.SetUCharValue(CKvfVelinUsblPacketV1::E_mode, 3);
    // USBL mode has three values, so 3 is out of range.
    EXPECT_FALSE(usbl.GetStatusValue(2, value));
    CKvfVelinTemperaturePacketV1 temperature;
    temperature.Clear();
    // Temperature packets have no status items.
    EXPECT_FALSE(temperature.GetStatusValue(0, value));

    struct WordCase {
        std::uint32_t word1, word2;
        int item;
        bool has;
        int value;
    };
    // Each case sets the two algorithm status words and expects one item's value. Both the
    // navigation input packet and the standard output packet must decode them the same way. Item
    // 62 lies past the 62 items, so even all-ones words give it no value.
    const WordCase words[] = {
        {0x40, 0, 6, true, 1},  {0x40, 0, 4, true, 0},       {0x40, 0, 7, true, 0}, {0x40, 0, 8, true, 2},
        {0x30, 0, 4, true, 1},  {0x30, 0, 5, true, 1},       {0x30, 0, 8, false, 0}, {0, 0, 8, false, 0},
        {0, 0x80000000U, 61, true, 1}, {0, 0x80000000U, 60, true, 0}, {0, 0x20, 37, true, 1}, {0, 0x20, 36, true, 0},
        {0, 0x10000, 48, true, 1}, {0xFFFFFFFF, 0xFFFFFFFF, 62, false, 0}, {0x2, 0, 1, true, 1},
    };
    for (const WordCase& w : words) {
        CKvfVelinTavixNavPacketV2 nav;
        nav.Clear();
        nav.SetULongValue(CKvfVelinTavixNavPacketV2::E_algorithmStatus1, w.word1);
        nav.SetULongValue(CKvfVelinTavixNavPacketV2::E_algorithmStatus2, w.word2);
        CKvfVeloutKalfusStdPacketV2 standard;
        standard.Clear();
        standard.SetULongValue(CKvfVeloutKalfusStdPacketV2::E_algorithmStatus1, w.word1);
        standard.SetULongValue(CKvfVeloutKalfusStdPacketV2::E_algorithmStatus2, w.word2);
        int a = -1, b = -1;
        EXPECT_EQ(nav.GetStatusValue(w.item, a), w.has) << w.item;
        EXPECT_EQ(standard.GetStatusValue(w.item, b), w.has) << w.item;
        if (w.has) {
            EXPECT_EQ(a, w.value) << w.item;
            EXPECT_EQ(b, w.value) << w.item;
        }
    }
}

TEST(KvfPacketTest, StatusInfoOfTheFiles) {
    CKvfVelinFileV3 velin;
    CKvfVeloutFileV2 velout;
    // Status item counts for input packet types 0 to 16. Types 2, 4 and 6 to 9 have one item, GPS
    // and USBL have three, navigation type 10 has the 62 status-word items, and types 0 and 11 to
    // 16 have none.
    const int counts[] = {0, 1, 1, 3, 1, 3, 1, 1, 1, 1, 62, 0, 0, 0, 0, 0, 0};
    for (std::uint16_t type = 0; type < 17; ++type)
        EXPECT_EQ(velin.GetStatusCount(type), counts[type]) << type;
    // Output type 11, the standard packet, has the same 62 items.
    EXPECT_EQ(velout.GetStatusCount(11), 62);
    EXPECT_EQ(velout.GetStatusCount(13), 0);
    std::string name, description;
    int values = 0;
    // Output type 13 has no status items, so any item of it is refused.
    EXPECT_FALSE(velout.GetStatusInfo(13, 0, name, description, values));
    EXPECT_TRUE(velout.GetStatusInfo(11, 8, name, description, values));
    EXPECT_EQ(name, "Altitude mode");
    EXPECT_EQ(values, 4);
    EXPECT_TRUE(velin.GetStatusInfo(10, 31, name, description, values));
    EXPECT_EQ(name, "Acc or rotation speed dynamic exceeded");
    EXPECT_EQ(description, "Acceleration or rotation speed dynamic exceeded");
    EXPECT_TRUE(velin.GetStatusInfo(10, 9, name, description, values));
    EXPECT_EQ(description, "Log on");
    EXPECT_TRUE(velin.GetStatusInfo(3, 2, name, description, values));
    EXPECT_EQ(name, "GPS Mode");
    EXPECT_EQ(description, "Mode du GPS");
    EXPECT_EQ(values, 10);
    EXPECT_TRUE(velin.GetStatusInfo(5, 2, name, description, values));
    EXPECT_EQ(name, "Mode");
    EXPECT_EQ(values, 3);
    EXPECT_TRUE(velin.GetStatusInfo(7, 0, name, description, values));
    EXPECT_EQ(description, "Instruction given by the user to process (or not) the sensor data");
    EXPECT_FALSE(velin.GetStatusInfo(7, 1, name, description, values));
    EXPECT_FALSE(velin.GetStatusInfo(0, 0, name, description, values));
    // 62 is one past the last navigation item.
    EXPECT_FALSE(velin.GetStatusInfo(10, 62, name, description, values));
}
