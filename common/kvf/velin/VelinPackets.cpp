/*
 * Describes the 13 input packet kinds. Each Layout builds a static CKvfPacketLayout from a packet
 * type, a definition version and the ordered field descriptors. GetStatusValue turns fields into
 * the enumerated status items that the shared status tables list: rejection bytes go through
 * RejectionStatusValue, mode bytes through a bound check, and the navigation packet's algorithm
 * status words through AlgorithmStatusValue. Packets with no status fields answer false for every
 * item. The versions given here are the ones RequiredVersion in KvfVelinFileV3 demands when a file
 * is read.
 */
#include "common/kvf/velin/VelinPackets.h"

#include "common/kvf/KvfStatusItems.h"

namespace Persistance_Kvf_Velin
{
using namespace Persistance_Kvf;

namespace
{
// Goes in the print position of integer and date descriptors. Floating-point fields put a positive
// number there: 3 for most, and 8 for latitudes, longitudes and covariances.
constexpr int kInt = -1;  // printed as an integer (or the date)

// Entries shared by most sensor packets.
constexpr SKvfFieldDescriptor kDate{"Date", E_kvfFieldDate, 1, 0, kInt,
                                    "Date of information. Number of 100 ns ticks from the beginning "};
constexpr SKvfFieldDescriptor kDelay{"Delay", E_kvfFieldF32, 1, 20, 3, "Processing latency"};
constexpr const char* kRejectionText = "Instruction given by the user to process (or not) the sensor da";
constexpr SKvfFieldDescriptor kRejection{"Rejection", E_kvfFieldU8, 1, 22, kInt, kRejectionText};
// The three rejection descriptors differ only in name, so a packet with split rejections keeps the
// same type and text for each.
constexpr SKvfFieldDescriptor kHorizontalRejection{"Horizontal rejection", E_kvfFieldU8, 1, 22, kInt, kRejectionText};
constexpr SKvfFieldDescriptor kVerticalRejection{"Vertical rejection", E_kvfFieldU8, 1, 22, kInt, kRejectionText};

// Fails when the byte cannot be read or when its low two bits carry no value. Under the rejection
// rule, code 3 gives 2 and code 0 fails.
bool RejectionOf(const CKvfLayoutPacket& packet, int field, int& value)
{
    std::uint8_t code = 0;
    return packet.GetUCharValue(field, code) && RejectionStatusValue(code, value);
}

// Accepts raw modes from 0 to limit minus 1 as the item's value. With limit 10, mode 9 passes and
// mode 10 fails.
bool ModeOf(const CKvfLayoutPacket& packet, int field, std::uint8_t limit, int& value)
{
    std::uint8_t mode = 0;
    if (!packet.GetUCharValue(field, mode) || mode >= limit)
        return false;
    value = mode;
    return true;
}
}  // namespace

const CKvfPacketLayout& CKvfVelinImuPacketV2::Layout()
{
    // A static local, built on the first call and reused with C++'s thread-safe initialisation, so
    // DefinitionsBlock and every IMU packet share one layout.
    static const CKvfPacketLayout layout(
        E_kvfPacketImu, 2,
        {kDate,
         {"FrameCounter", E_kvfFieldU16, 1, 0, kInt, "Frame counter, reseted to 0 each 6000 frames"},
         {"System type", E_kvfFieldU8, 1, 0, kInt, "Type of the equipment : UNKNOWN = 0, TOLBRIN 90 = 1, TOLBRIN 12"},
         {"Data type", E_kvfFieldU8, 1, 0, kInt, "Define the frame used to express FOG & accelerometer data: raw "},
         {"Fog 1", E_kvfFieldI32, 1, 24, kInt, "FOG #1 measurement (rotation by step of 10-3 '')"},
         {"Fog 2", E_kvfFieldI32, 1, 24, kInt, "FOG #2 measurement (rotation by step of 10-3 '')"},
         {"Fog 3", E_kvfFieldI32, 1, 24, kInt, "FOG #3 measurement (rotation by step of 10-3 '')"},
         {"Acc 1", E_kvfFieldI32, 1, 25, kInt, "Accelerometer #1 measurement (speed by step of 10-7 m/s)"},
         {"Acc 2", E_kvfFieldI32, 1, 25, kInt, "Accelerometer #2 measurement (speed by step of 10-7 m/s)"},
         {"Acc 3", E_kvfFieldI32, 1, 25, kInt, "Accelerometer #3 measurement (speed by step of 10-7 m/s)"},
         {"Sensor status", E_kvfFieldU32, 1, 0, kInt, "Sensor status, not nul if an error is detected"}});
    return layout;
}

// The IMU packet carries no status item.
bool CKvfVelinImuPacketV2::GetStatusValue(int, int&) const { return false; }

// Version 1: speeds, two sound velocities and the altitude, followed by per-axis speed standard
// deviations.
const CKvfPacketLayout& CKvfVelinDvlPacketV1::Layout()
{
    static const CKvfPacketLayout layout(
        E_kvfPacketDvl, 1,
        {kDate,
         kDelay,
         kRejection,
         {"Speed X", E_kvfFieldF32, 1, 5, 3, "X component of speed, meters/second"},
         {"Speed Y", E_kvfFieldF32, 1, 5, 3, "Y component of speed, meters/second"},
         {"Speed Z", E_kvfFieldF32, 1, 5, 3, "Z component of speed, meters/second"},
         {"Sound velocity (sensor)", E_kvfFieldF32, 1, 12, 3, "Sound velocity provided by the DVL, meters/second"},
         {"Sound velocity (external)", E_kvfFieldF32, 1, 12, 3,
          "Sound velocity provided by an external sensor, meters/second"},
         {"Altitude", E_kvfFieldF32, 1, 13, 3, "Altitude, meters"},
         {"Std. dev. speed X", E_kvfFieldF32, 1, 6, 3, "Speed standard deviation in north direction, meters/second"},
         {"Std. dev. speed Y", E_kvfFieldF32, 1, 6, 3, "Speed standard deviation in east direction, meters/second"},
         {"Std. dev. speed Z", E_kvfFieldF32, 1, 6, 3,
          "Speed standard deviation in upward direction, meters/second"}});
    return layout;
}

bool CKvfVelinDvlPacketV1::GetStatusValue(int item, int& value) const
{
    // Item 0 is the rejection, and every other item is false.
    return item == 0 && RejectionOf(*this, E_rejection, value);
}

// Version 1 log: one speed and its standard deviation follow the shared fields.
const CKvfPacketLayout& CKvfVelinEMLogPacketV1::Layout()
{
    static const CKvfPacketLayout layout(
        E_kvfPacketEMLog, 1,
        {kDate,
         kDelay,
         kRejection,
         {"Speed", E_kvfFieldF32, 1, 5, 3, "Speed, meters/seconds"},
         {"Std. dev. speed", E_kvfFieldF32, 1, 6, 3, "Speed standard deviation, meters/seconds"}});
    return layout;
}

bool CKvfVelinEMLogPacketV1::GetStatusValue(int item, int& value) const
{
    // The same single rejection item as the DVL packet.
    return item == 0 && RejectionOf(*this, E_rejection, value);
}

// Version 2: the GPS packet splits its rejection into horizontal and vertical bytes and adds a
// mode byte.
const CKvfPacketLayout& CKvfVelinGpsPacketV2::Layout()
{
    static const CKvfPacketLayout layout(
        E_kvfPacketGps, 2,
        {kDate,
         kDelay,
         kHorizontalRejection,
         kVerticalRejection,
         {"GPS mode", E_kvfFieldU8, 1, 22, kInt, "GPS Quality indicator"},
         {"Latitude", E_kvfFieldF64, 1, 1, 8, "Latitude of sensor, decimal degrees"},
         {"Longitude", E_kvfFieldF64, 1, 2, 8, "Longitude of sensor, decimal degrees"},
         {"Altitude", E_kvfFieldF32, 1, 13, 3, "Altitude re: mean-sea-level (geoid), meters"},
         {"Std. dev. north", E_kvfFieldF32, 1, 3, 3, "Standard deviation in north direction, meters"},
         {"Std. dev. east", E_kvfFieldF32, 1, 3, 3, "Standard deviation in east direction, meters"},
         {"Std. dev. altitude", E_kvfFieldF32, 1, 15, 3, "Standard deviation for altitude, meters"},
         {"Covariance XY", E_kvfFieldF32, 1, 4, 8, "Position covariance, meters\xB2"},
         {"Geoidal sep", E_kvfFieldF32, 1, 13, 3, "The difference between the ellipsoid and mean-sea-level (geoid)"}});
    return layout;
}

bool CKvfVelinGpsPacketV2::GetStatusValue(int item, int& value) const
{
    // Items 0 and 1 are the two rejections and item 2 is the mode, 0 to 9. For example, mode 12
    // makes item 2 false.
    switch (item)
    {
    case 0: return RejectionOf(*this, E_horizontalRejection, value);
    case 1: return RejectionOf(*this, E_verticalRejection, value);
    case 2: return ModeOf(*this, E_gpsMode, 10, value);
    default: return false;
    }
}

// Version 1: depth and its standard deviation follow the shared fields.
const CKvfPacketLayout& CKvfVelinDepthPacketV1::Layout()
{
    static const CKvfPacketLayout layout(
        E_kvfPacketDepth, 1,
        {kDate,
         kDelay,
         kRejection,
         {"Depth", E_kvfFieldF32, 1, 14, 3, "Depth, meters"},
         {"Std. dev. depth", E_kvfFieldF32, 1, 15, 3, "Standard deviation for depth, meters"}});
    return layout;
}

bool CKvfVelinDepthPacketV1::GetStatusValue(int item, int& value) const
{
    // Only item 0, the rejection, exists.
    return item == 0 && RejectionOf(*this, E_rejection, value);
}

// Version 1: like GPS, it carries two rejection bytes and a mode, plus a beacon identifier.
const CKvfPacketLayout& CKvfVelinUsblPacketV1::Layout()
{
    static const CKvfPacketLayout layout(
        E_kvfPacketUsbl, 1,
        {kDate,
         kDelay,
         kHorizontalRejection,
         kVerticalRejection,
         {"Beacon", E_kvfFieldU16, 1, 0, kInt, "Beacon identifier"},
         {"Mode", E_kvfFieldU8, 1, 22, kInt, "USBL mode"},
         {"Latitude", E_kvfFieldF64, 1, 1, 8, "Latitude of sensor, decimal degrees"},
         {"Longitude", E_kvfFieldF64, 1, 2, 8, "Longitude of sensor, decimal degrees"},
         {"Altitude", E_kvfFieldF32, 1, 13, 3, "Altitude of sensor, meters"},
         {"Std. dev. north", E_kvfFieldF32, 1, 3, 3, "Standard deviation in north direction, meters"},
         {"Std. dev. east", E_kvfFieldF32, 1, 3, 3, "Standard deviation in east direction, meters"},
         {"Covariance XY", E_kvfFieldF32, 1, 4, 8, "Position covariance, meters\xB2"},
         {"Std. dev. altitude", E_kvfFieldF32, 1, 15, 3, "Standard deviation for altitude, meters"}});
    return layout;
}

bool CKvfVelinUsblPacketV1::GetStatusValue(int item, int& value) const
{
    switch (item)
    {
    // The items follow the GPS order: horizontal rejection, vertical rejection, then mode.
    case 0: return RejectionOf(*this, E_horizontalRejection, value);
    case 1: return RejectionOf(*this, E_verticalRejection, value);
    // USBL modes run from 0 to 2 only.
    case 2: return ModeOf(*this, E_mode, 3, value);
    default: return false;
    }
}

// Version 1: the beacon's position, its range and the range's standard deviation.
const CKvfPacketLayout& CKvfVelinLblPacketV1::Layout()
{
    static const CKvfPacketLayout layout(
        E_kvfPacketLbl, 1,
        {kDate,
         kDelay,
         kRejection,
         {"Beacon", E_kvfFieldU16, 1, 0, kInt, "Beacon identifier"},
         {"Latitude", E_kvfFieldF64, 1, 1, 8, "Latitude of the beacon, decimal degrees"},
         {"Longitude", E_kvfFieldF64, 1, 2, 8, "Longitude of the beacon, decimal degrees"},
         {"Altitude", E_kvfFieldF32, 1, 13, 3, "Altitude of the beacon, meters"},
         {"Range", E_kvfFieldF32, 1, 18, 3, "Range to the beacon, meters"},
         {"Std. dev. range", E_kvfFieldF32, 1, 19, 3, "Standard deviation for range, meters"}});
    return layout;
}

bool CKvfVelinLblPacketV1::GetStatusValue(int item, int& value) const
{
    // Only item 0, the rejection, exists.
    return item == 0 && RejectionOf(*this, E_rejection, value);
}

// Version 2: UTC time broken into calendar fields, plus the drift of the INS clock.
const CKvfPacketLayout& CKvfVelinUtcPacketV2::Layout()
{
    static const CKvfPacketLayout layout(
        E_kvfPacketUtc, 2,
        {kDate,
         kDelay,
         kRejection,
         {"UTC Year", E_kvfFieldU16, 1, 0, kInt, "Year"},
         {"UTC Month", E_kvfFieldU8, 1, 0, kInt, "Month"},
         {"UTC day", E_kvfFieldU8, 1, 0, kInt, "Day"},
         {"UTC Hour", E_kvfFieldU8, 1, 0, kInt, "Hour"},
         {"UTC Minute", E_kvfFieldU8, 1, 0, kInt, "Minute"},
         {"UTC Second", E_kvfFieldF32, 1, 0, 3, "Second"},
         {"Realtime drift", E_kvfFieldF64, 1, 23, 6, "Observed drift of the INS clock regarding UTC time during the s"}});
    return layout;
}

bool CKvfVelinUtcPacketV2::GetStatusValue(int item, int& value) const
{
    // Only item 0, the rejection, exists.
    return item == 0 && RejectionOf(*this, E_rejection, value);
}

// Version 2: the measure and its standard deviation are doubles.
const CKvfPacketLayout& CKvfVelinOdometerPacketV2::Layout()
{
    static const CKvfPacketLayout layout(E_kvfPacketOdometer, 2,
                                         {kDate,
                                          kDelay,
                                          kRejection,
                                          {"Measure", E_kvfFieldF64, 1, 0, 2, "Value measured by the sensor"},
                                          {"Std. dev. measure", E_kvfFieldF64, 1, 0, 2, "Measure standard deviation"}});
    return layout;
}

bool CKvfVelinOdometerPacketV2::GetStatusValue(int item, int& value) const
{
    // Only item 0, the rejection, exists.
    return item == 0 && RejectionOf(*this, E_rejection, value);
}

// Version 2: only a counter follows the shared fields.
const CKvfPacketLayout& CKvfVelinSynchroPacketV2::Layout()
{
    static const CKvfPacketLayout layout(
        E_kvfPacketSynchro, 2,
        {kDate, kDelay, kRejection, {"Counter", E_kvfFieldU32, 1, 0, kInt, "Counter associated with the external event"}});
    return layout;
}

bool CKvfVelinSynchroPacketV2::GetStatusValue(int item, int& value) const
{
    // Only item 0, the rejection, exists.
    return item == 0 && RejectionOf(*this, E_rejection, value);
}

// Version 2: three algorithm status words come before the navigation values, with no delay or
// rejection field.
const CKvfPacketLayout& CKvfVelinTavixNavPacketV2::Layout()
{
    static const CKvfPacketLayout layout(
        E_kvfPacketTavixNav, 2,
        {kDate,
         {"Algorithm status 1", E_kvfFieldU32, 1, 22, kInt, "Status #1 of the algorithm"},
         {"Algorithm status 2", E_kvfFieldU32, 1, 22, kInt, "Status #2 of the algorithm"},
         {"Algorithm status 3", E_kvfFieldU32, 1, 22, kInt, "Status #3 of the algorithm"},
         {"Latitude", E_kvfFieldF64, 1, 1, 8, "Latitude of INS (in primary lever arm frame), decimal degrees"},
         {"Longitude", E_kvfFieldF64, 1, 2, 8, "Longitude of INS (in primary lever arm frame), decimal degrees"},
         {"Altitude", E_kvfFieldF32, 1, 13, 3, "Altitude of INS (in primary lever arm frame), meters"},
         {"Heading", E_kvfFieldF32, 1, 16, 3, "Heading, degrees"},
         {"Roll", E_kvfFieldF32, 1, 16, 3, "Roll, degrees"},
         {"Pitch", E_kvfFieldF32, 1, 16, 3, "Pitch, degrees"},
         {"Speed north", E_kvfFieldF32, 1, 5, 3, "North speed, meters/seconds"},
         {"Speed east", E_kvfFieldF32, 1, 5, 3, "East speed, meters/seconds"},
         {"Speed up", E_kvfFieldF32, 1, 5, 3, "Up speed, meters/seconds"}});
    return layout;
}

bool CKvfVelinTavixNavPacketV2::GetStatusValue(int item, int& value) const
{
    // Reads status words 1 and 2 for every item and lets AlgorithmStatusValue pick the item, so
    // the third word never takes part. If either word cannot be read, any item fails.
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    return GetULongValue(E_algorithmStatus1, word1) && GetULongValue(E_algorithmStatus2, word2) &&
           AlgorithmStatusValue(word1, word2, item, value);
}

// Version 1: eight temperatures, with no status field.
const CKvfPacketLayout& CKvfVelinTemperaturePacketV1::Layout()
{
    static const CKvfPacketLayout layout(
        E_kvfPacketTemperature, 1,
        {kDate,
         {"FOG 1 temperature", E_kvfFieldF32, 1, 11, 3, "FOG 1 temperature, celcius degrees"},
         {"FOG 2 temperature", E_kvfFieldF32, 1, 11, 3, "FOG 2 temperature, celcius degrees"},
         {"FOG 3 temperature", E_kvfFieldF32, 1, 11, 3, "FOG 3 temperature, celcius degrees"},
         {"ACC 1 temperature", E_kvfFieldF32, 1, 11, 3, "ACC 1 temperature, celcius degrees"},
         {"ACC 2 temperature", E_kvfFieldF32, 1, 11, 3, "ACC 2 temperature, celcius degrees"},
         {"ACC 3 temperature", E_kvfFieldF32, 1, 11, 3, "ACC 3 temperature, celcius degrees"},
         {"Analog card temperature", E_kvfFieldF32, 1, 11, 3, "Analog card temperature, celcius degrees"},
         {"Source temperature", E_kvfFieldF32, 1, 11, 3, "Source temperature, celcius degrees"}});
    return layout;
}

// Temperatures carry no status item.
bool CKvfVelinTemperaturePacketV1::GetStatusValue(int, int&) const { return false; }

// Version 1: its date keeps its own description, and no delay or rejection field follows it.
const CKvfPacketLayout& CKvfPlatformOrientationPacketV1::Layout()
{
    static const CKvfPacketLayout layout(
        E_kvfPacketPlatformOrientation, 1,
        {{"Date", E_kvfFieldDate, 1, 0, kInt, "Date of reception of information. Number of 100 ns ticks from t"},
         {"Drift (heading)", E_kvfFieldF32, 1, 16, 3, "Drift, degrees"},
         {"Roll", E_kvfFieldF32, 1, 16, 3, "Roll, degrees"},
         {"Pitch", E_kvfFieldF32, 1, 16, 3, "Pitch, degrees"}});
    return layout;
}

// The orientation packet has no status item either.
bool CKvfPlatformOrientationPacketV1::GetStatusValue(int, int&) const { return false; }

}  // namespace Persistance_Kvf_Velin
