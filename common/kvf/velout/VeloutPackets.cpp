/*
 * Describes the field layouts of the four output packet kinds and implements the states packet,
 * whose length depends on its contents. Each layout is a function-local static built on first use.
 * Each field entry gives its name, storage type, element count, a measure kind, print decimals and
 * description. The file class appends these layouts as its definitions block. The states packet
 * keeps no fields of its own: it reads every size and value straight out of its little-endian byte
 * vector, so most accessors first check through IsConsistent that the stored sizes match the
 * vector's length.
 */
#include "common/kvf/velout/VeloutPackets.h"

#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfStatusItems.h"
#include "common/kvf/NumberText.h"

#include <cstring>

namespace Persistance_Kvf_Velout
{
using namespace Persistance_Kvf;
using Outils_Temps::CDateTimeSpan;

namespace
{
constexpr int kInt = -1;  // printed as an integer, a text or the date
}  // namespace

// The order of entries is the field index order, so inserting one shifts every later index. The
// version numbers given in these layouts are the ones RequiredVersion checks on read; changing one
// here without the same change there makes files this build writes fail ReadHeader as unsupported.
const CKvfPacketLayout& CKvfVeloutKalfusStdPacketV2::Layout()
{
    static const CKvfPacketLayout layout(
        E_kvfPacketKalfusStd, 2,
        {
         {"Date", E_kvfFieldDate, 1, 0, kInt, "Date of information. Number of 100 ns ticks from the beginning "},
         {"Sensor", E_kvfFieldChar, 12, 0, kInt, "Associated sensor (synchronized output)"},
         {"SensorData", E_kvfFieldU32, 1, 0, kInt, "Associated sensor data"},
         {"Latitude0", E_kvfFieldF64, 1, 1, 8, "Latitude of INS (in primary lever arm frame), decimal degrees"},
         {"Longitude0", E_kvfFieldF64, 1, 2, 8, "Longitude of INS (in primary lever arm frame), decimal degrees"},
         {"Altitude0", E_kvfFieldF32, 1, 13, 3, "Altitude of INS (in primary lever arm frame), meters"},
         {"Latitude1", E_kvfFieldF64, 1, 1, 8, "Latitude of INS (in secondary - A lever arm frame), decimal deg"},
         {"Longitude1", E_kvfFieldF64, 1, 2, 8, "Longitude of INS (in secondary - A lever arm frame), decimal de"},
         {"Altitude1", E_kvfFieldF32, 1, 13, 3, "Altitude of INS (in secondary - A lever arm frame), meters"},
         {"Latitude2", E_kvfFieldF64, 1, 1, 8, "Latitude of INS (in secondary - B lever arm frame), decimal deg"},
         {"Longitude2", E_kvfFieldF64, 1, 2, 8, "Longitude of INS (in secondary - B lever arm frame), decimal de"},
         {"Altitude2", E_kvfFieldF32, 1, 13, 3, "Altitude of INS (in secondary - B lever arm frame), meters"},
         {"Latitude3", E_kvfFieldF64, 1, 1, 8, "Latitude of INS (in secondary - C lever arm frame), decimal deg"},
         {"Longitude3", E_kvfFieldF64, 1, 2, 8, "Longitude of INS (in secondary - C lever arm frame), decimal de"},
         {"Altitude3", E_kvfFieldF32, 1, 13, 3, "Altitude of INS (in secondary - C lever arm frame), meters"},
         {"Heave0", E_kvfFieldF32, 1, 18, 3, "Heave of INS (in primary lever arm frame), meters"},
         {"Surge0", E_kvfFieldF32, 1, 18, 3, "Surge of INS (in primary lever arm frame), meters"},
         {"Sway0", E_kvfFieldF32, 1, 18, 3, "Sway of INS (in primary lever arm frame), meters"},
         {"Heave1", E_kvfFieldF32, 1, 18, 3, "Heave of INS (in secondary - A lever arm frame), meters"},
         {"Surge1", E_kvfFieldF32, 1, 18, 3, "Surge of INS (in secondary - A lever arm frame), meters"},
         {"Sway1", E_kvfFieldF32, 1, 18, 3, "Sway of INS (in secondary - A lever arm frame), meters"},
         {"Heave2", E_kvfFieldF32, 1, 18, 3, "Heave of INS (in secondary - B lever arm frame), meters"},
         {"Surge2", E_kvfFieldF32, 1, 18, 3, "Surge of INS (in secondary - B lever arm frame), meters"},
         {"Sway2", E_kvfFieldF32, 1, 18, 3, "Sway of INS (in secondary - B lever arm frame), meters"},
         {"Heave3", E_kvfFieldF32, 1, 18, 3, "Heave of INS (in secondary - C lever arm frame), meters"},
         {"Surge3", E_kvfFieldF32, 1, 18, 3, "Surge of INS (in secondary - C lever arm frame), meters"},
         {"Sway3", E_kvfFieldF32, 1, 18, 3, "Sway of INS (in secondary - C lever arm frame), meters"},
         {"Speed north", E_kvfFieldF64, 1, 5, 3, "North speed, meters/seconds"},
         {"Speed east", E_kvfFieldF64, 1, 5, 3, "East speed, meters/seconds"},
         {"Speed up", E_kvfFieldF64, 1, 5, 3, "Up speed, meters/seconds"},
         {"Std. dev. north", E_kvfFieldF64, 1, 3, 3, "Standard deviation in north direction, meters"},
         {"Std. dev. east", E_kvfFieldF64, 1, 3, 3, "Standard deviation in east direction, meters"},
         {"Std. dev. altitude", E_kvfFieldF64, 1, 15, 3, "Standard deviation for altitude, meters"},
         {"Covariance XY", E_kvfFieldF64, 1, 4, 6, "Position covariance, meters\xB2"},
         {"Std. dev. speed north", E_kvfFieldF64, 1, 5, 3, "Speed standard deviation in north direction, meters/seconds"},
         {"Std. dev. speed east", E_kvfFieldF64, 1, 5, 3, "Speed standard deviation in east direction, meters/seconds"},
         {"Std. dev. speed up", E_kvfFieldF64, 1, 5, 3, "Speed standard deviation in upward direction, meters/seconds"},
         {"Heading", E_kvfFieldF64, 1, 16, 5, "Heading (degrees)"},
         {"Roll", E_kvfFieldF64, 1, 16, 5, "Roll (degrees)"},
         {"Pitch", E_kvfFieldF64, 1, 16, 6, "Pitch (degrees)"},
         {"Std. dev. heading", E_kvfFieldF64, 1, 17, 5, "Heading standard deviation (degrees)"},
         {"Std. dev. roll", E_kvfFieldF64, 1, 17, 5, "Roll standard deviation (degrees)"},
         {"Std. dev. pitch", E_kvfFieldF64, 1, 17, 5, "Pitch standard deviation (degrees)"},
         {"UTC Year", E_kvfFieldU16, 1, 0, kInt, "UTC Year (can be null)"},
         {"UTC Month", E_kvfFieldU8, 1, 0, kInt, "UTC Month (can be null)"},
         {"UTC Day", E_kvfFieldU8, 1, 0, kInt, "UTC Day (can be null)"},
         {"UTC Hour", E_kvfFieldU8, 1, 0, kInt, "UTC Hour (can be null)"},
         {"UTC Minute", E_kvfFieldU8, 1, 0, kInt, "UTC Minute (can be null)"},
         {"UTC Second", E_kvfFieldF32, 1, 0, 3, "UTC Second (can be null)"},
         {"Algorithm status 1", E_kvfFieldU32, 1, 22, kInt, "Algorithm status # 1"},
         {"Algorithm status 2", E_kvfFieldU32, 1, 22, kInt, "Algorithm status # 2"},
         {"Algorithm status 3", E_kvfFieldU32, 1, 22, kInt, "Algorithm status # 3"}});
    return layout;
}

// Status items are decoded from status words 1 and 2 only; word 3 is not read. If either read
// fails, the result is false and AlgorithmStatusValue is never called.
bool CKvfVeloutKalfusStdPacketV2::GetStatusValue(int item, int& value) const
{
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    return GetULongValue(E_algorithmStatus1, word1) && GetULongValue(E_algorithmStatus2, word2) &&
           AlgorithmStatusValue(word1, word2, item, value);
}

// The text occupies a fixed 256-element character field, so this packet has a constant size
// whatever the message length.
const CKvfPacketLayout& CKvfVeloutKalfusMsgPacketV1::Layout()
{
    static const CKvfPacketLayout layout(
        E_kvfPacketKalfusMsg, 1,
        {
         {"Date", E_kvfFieldDate, 1, 0, kInt, "Date of information. Number of 100 ns ticks from the beginning "},
         {"Level", E_kvfFieldU8, 1, 0, kInt, "Level of the message (0=error, 1=warning, 2=info, 4=debug)"},
         {"Text", E_kvfFieldChar, 256, 0, kInt, "Text of the message"}});
    return layout;
}

// Message packets carry no status items.
bool CKvfVeloutKalfusMsgPacketV1::GetStatusValue(int, int&) const { return false; }

// Fields with a count above 1 (the two 4-element quaternion-named fields, the 9-element lever arm
// and the per-arm heave) take a single index each, so field indexes are not element positions.
const CKvfPacketLayout& CKvfVeloutKalfusExtPacketV1::Layout()
{
    static const CKvfPacketLayout layout(
        E_kvfPacketKalfusExt, 1,
        {
         {"Date", E_kvfFieldDate, 1, 0, kInt, "Date of information. Number of 100 ns ticks from the beginning "},
         {"Qnb", E_kvfFieldF64, 4, 0, 8, "Each of 4 component values of Qnb"},
         {"Speed north", E_kvfFieldF64, 1, 5, 3, "North component of speed (m/s)"},
         {"Speed west", E_kvfFieldF64, 1, 5, 3, "West component of speed (m/s)"},
         {"Latitude", E_kvfFieldF64, 1, 1, 8, "INS computed latitude (decimal degrees)"},
         {"Longitude", E_kvfFieldF64, 1, 2, 8, "INS computed longitude (decimal degrees)"},
         {"Acc bias X", E_kvfFieldF64, 1, 7, 3, "Accelerometer bias X"},
         {"Acc bias Y", E_kvfFieldF64, 1, 7, 3, "Accelerometer bias Y"},
         {"Acc bias Z", E_kvfFieldF64, 1, 7, 3, "Accelerometer bias Z"},
         {"Gyro bias X", E_kvfFieldF64, 1, 9, 5, "Gyro bias X"},
         {"Gyro bias Y", E_kvfFieldF64, 1, 9, 5, "Gyro bias Y"},
         {"Gyro bias Z", E_kvfFieldF64, 1, 9, 5, "Gyro bias Z"},
         {"Altitude", E_kvfFieldF64, 1, 13, 3, "INS computed altitude (meters)"},
         {"Speed up", E_kvfFieldF64, 1, 5, 3, "Up component of speed (m/s)"},
         {"Lever arm GPS1 X", E_kvfFieldF64, 1, 18, 3, "X component of GPS1 arm"},
         {"Lever arm GPS1 Y", E_kvfFieldF64, 1, 18, 3, "Y component of GPS1 arm"},
         {"Lever arm GPS1 Z", E_kvfFieldF64, 1, 18, 3, "Z component of GPS1 arm"},
         {"Lever arm GPS2 X", E_kvfFieldF64, 1, 18, 3, "X component of GPS2 arm"},
         {"Lever arm GPS2 Y", E_kvfFieldF64, 1, 18, 3, "Y component of GPS2 arm"},
         {"Lever arm GPS2 Z", E_kvfFieldF64, 1, 18, 3, "Z component of GPS2 arm"},
         {"Lever arm LOG X", E_kvfFieldF64, 1, 18, 3, "X component of LOG arm"},
         {"Lever arm LOG Y", E_kvfFieldF64, 1, 18, 3, "Y component of LOG arm"},
         {"Lever arm LOG Z", E_kvfFieldF64, 1, 18, 3, "Z component of LOG arm"},
         {"Qbody_log", E_kvfFieldF64, 4, 0, 8, "Each of 4 component values of Qbody_log"},
         {"Scale factor Log", E_kvfFieldF64, 1, 21, 6, "Scaling factor of log sensor"},
         {"Scale factor gyro Z", E_kvfFieldF64, 1, 21, 6, "Scaling factor of gyroscopes"},
         {"Scale factor gyro X", E_kvfFieldF64, 1, 21, 6, "Scaling factor of gyroscopes"},
         {"Scale factor gyro Y", E_kvfFieldF64, 1, 21, 6, "Scaling factor of gyroscopes"},
         {"Scale factor acc Z", E_kvfFieldF64, 1, 21, 6, "Scaling factor of accelerometers"},
         {"Scale factor acc X", E_kvfFieldF64, 1, 21, 6, "Scaling factor of accelerometers"},
         {"Scale factor acc Y", E_kvfFieldF64, 1, 21, 6, "Scaling factor of accelerometers"},
         {"Misalignment gyro XY", E_kvfFieldF64, 1, 0, 6, "Misalignment of gyroscopes"},
         {"Misalignment gyro XZ", E_kvfFieldF64, 1, 0, 6, "Misalignment of gyroscopes"},
         {"Misalignment gyro YX", E_kvfFieldF64, 1, 0, 6, "Misalignment of gyroscopes"},
         {"Misalignment gyro YZ", E_kvfFieldF64, 1, 0, 6, "Misalignment of gyroscopes"},
         {"Misalignment gyro ZX", E_kvfFieldF64, 1, 0, 6, "Misalignment of gyroscopes"},
         {"Misalignment gyro ZY", E_kvfFieldF64, 1, 0, 6, "Misalignment of gyroscopes"},
         {"Misalignment acc XY", E_kvfFieldF64, 1, 0, 6, "Misalignment of accelerometers"},
         {"Misalignment acc XZ", E_kvfFieldF64, 1, 0, 6, "Misalignment of accelerometers"},
         {"Misalignment acc YX", E_kvfFieldF64, 1, 0, 6, "Misalignment of accelerometers"},
         {"Misalignment acc YZ", E_kvfFieldF64, 1, 0, 6, "Misalignment of accelerometers"},
         {"Misalignment acc ZX", E_kvfFieldF64, 1, 0, 6, "Misalignment of accelerometers"},
         {"Misalignment acc ZY", E_kvfFieldF64, 1, 0, 6, "Misalignment of accelerometers"},
         {"Acc lever arm", E_kvfFieldF64, 9, 0, 6, "Lever arm of accelerometers"},
         {"Suspension model - heading", E_kvfFieldF64, 1, 0, 6, "Heading of suspension model (for Galvern only)"},
         {"Metrology 0 - latitude", E_kvfFieldF64, 1, 1, 8, "Metrology 0 - latitude"},
         {"Metrology 0 - longitude", E_kvfFieldF64, 1, 2, 8, "Metrology 0 - longitude"},
         {"Metrology 0 - altitude", E_kvfFieldF64, 1, 13, 3, "Metrology 0 - altitude"},
         {"Metrology 1 - latitude", E_kvfFieldF64, 1, 1, 8, "Metrology 1 - latitude"},
         {"Metrology 1 - longitude", E_kvfFieldF64, 1, 2, 8, "Metrology 1 - longitude"},
         {"Metrology 1 - altitude", E_kvfFieldF64, 1, 13, 3, "Metrology 1 - altitude"},
         {"Suspension model - pitch", E_kvfFieldF64, 1, 0, 6, "Suspension model - pitch (for Galvern only)"},
         {"Asymetry Gyro X", E_kvfFieldF64, 1, 21, 6, "Assymetry of gyroscopes"},
         {"Asymetry Gyro Y", E_kvfFieldF64, 1, 21, 6, "Assymetry of gyroscopes"},
         {"Asymetry Gyro Z", E_kvfFieldF64, 1, 21, 6, "Assymetry of gyroscopes"},
         {"Asymetry Acc X", E_kvfFieldF64, 1, 21, 6, "Assymetry of accelerometers"},
         {"Asymetry Acc Y", E_kvfFieldF64, 1, 21, 6, "Assymetry of accelerometers"},
         {"Asymetry Acc Z", E_kvfFieldF64, 1, 21, 6, "Assymetry of accelerometers"},
         {"Algorithm satus 1", E_kvfFieldU16, 1, 0, kInt, "First status of algorithm"},
         {"Algorithm satus 2", E_kvfFieldU16, 1, 0, kInt, "Second status of algorithm"},
         {"Algorithm satus 3", E_kvfFieldU16, 1, 0, kInt, "Third status of algorithm"},
         {"Instant value gyro X", E_kvfFieldF64, 1, 9, 9, "Instantaneous value of gyroX"},
         {"Instant value gyro Y", E_kvfFieldF64, 1, 9, 9, "Instantaneous value of gyroY"},
         {"Instant value gyro Z", E_kvfFieldF64, 1, 9, 9, "Instantaneous value of gyroZ"},
         {"Gyro X", E_kvfFieldF64, 1, 9, 9, "X value of gyroscope"},
         {"Gyro Y", E_kvfFieldF64, 1, 9, 9, "Y value of gyroscope"},
         {"Gyro Z", E_kvfFieldF64, 1, 9, 9, "Z value of gyroscope"},
         {"Acc X", E_kvfFieldF64, 1, 7, 6, "X value of accelerometer"},
         {"Acc Y", E_kvfFieldF64, 1, 7, 6, "Y value of accelerometer"},
         {"Acc Z", E_kvfFieldF64, 1, 7, 6, "Z value of accelerometer"},
         {"Heave", E_kvfFieldF64, 4, 18, 6, "Heave for each arm"}});
    return layout;
}

// Extended packets carry no status items either; their three 16-bit status fields are plain values
// here.
bool CKvfVeloutKalfusExtPacketV1::GetStatusValue(int, int&) const { return false; }

namespace
{
// Largest states payload that still fits a 32-bit packet length once kPacketOverhead is added; the
// sized constructor falls back to an empty packet beyond it.
constexpr std::uint64_t kMaxPayload = 0xFFFFFFFFULL - kPacketOverhead;
}  // namespace

// Both arrays are marked kVariableElementCount; their real lengths come from the U16 size written
// before each. As a result, the byte offsets of Matrix size and Matrix move with the vector
// length.
const CKvfPacketLayout& CKvfVeloutKalfusStatesPacketV1::Layout()
{
    static const CKvfPacketLayout layout(
        E_kvfPacketKalfusStates, 1,
        {{"Date", E_kvfFieldDate, 1, 0, kInt, "Date of information. Number of 100 ns ticks from the beginning "},
         {"Vector size", E_kvfFieldU16, 1, 0, kInt, "Size of the state vector"},
         {"Vector", E_kvfFieldF64, kVariableElementCount, 0, kInt,
          "Kalman filter state vector data. Il s'agit de n double avec n d"},
         {"Matrix size", E_kvfFieldU16, 1, 0, kInt, "Size of the matrix (2 dimensions square matrix)"},
         {"Matrix", E_kvfFieldF64, kVariableElementCount, 0, kInt,
          "Kalman filter covariance matrix data. La matrice \xE9tant sym\xE9triq"}});
    return layout;
}

// Byte count: 8 for the date, 2 + 2 for the two sizes, then n vector doubles and the m(m+1)/2
// doubles of one triangle of the symmetric m-by-m matrix. For n = 3 and m = 2 this is 12 + 8 × (3
// + 3) = 60. Computed in 64 bits so that large sizes compare against kMaxPayload without wrapping.
std::uint64_t CKvfVeloutKalfusStatesPacketV1::PayloadSize(std::uint32_t n, std::uint32_t m)
{
    return 12 + 8 * (std::uint64_t{n} + std::uint64_t{m} * (std::uint64_t{m} + 1) / 2);
}

// Twelve zero bytes form a consistent packet with date 0, n = 0 and m = 0, since PayloadSize(0, 0)
// is 12.
CKvfVeloutKalfusStatesPacketV1::CKvfVeloutKalfusStatesPacketV1() : m_payload(12, 0) {}

// Allocates zeroed storage for n vector values and m-by-m matrix values, then writes both sizes,
// with the matrix size placed right after the vector at byte 10 + 8n. Sizes whose payload would
// exceed kMaxPayload yield the same empty packet as the default constructor.
CKvfVeloutKalfusStatesPacketV1::CKvfVeloutKalfusStatesPacketV1(std::uint16_t n, std::uint16_t m)
{
    const std::uint64_t size = PayloadSize(n, m);
    if (size > kMaxPayload)
    {
        m_payload.assign(12, 0);
        return;
    }
    m_payload.assign(static_cast<std::size_t>(size), 0);
    LittleEndian::PutU16(m_payload.data() + 8, n);
    LittleEndian::PutU16(m_payload.data() + 10 + 8 * std::size_t{n}, m);
}

// Zero-fills to exactly `size` bytes and drops the old contents; both stored sizes then read as 0,
// so the packet is consistent only when size is 12 until its bytes are overwritten.
void CKvfVeloutKalfusStatesPacketV1::Resize(std::uint32_t size) { m_payload.assign(size, 0); }

// Needs only the first 10 bytes and returns 0 for shorter payloads rather than reading past the
// end.
std::uint16_t CKvfVeloutKalfusStatesPacketV1::GetVectorSize() const
{
    return m_payload.size() >= 10 ? LittleEndian::GetU16(m_payload.data() + 8) : 0;
}

// Unlike GetVectorSize, this requires a fully consistent payload and reports 0 whenever the
// lengths disagree.
std::uint16_t CKvfVeloutKalfusStatesPacketV1::GetMatrixSize() const
{
    return IsConsistent() ? LittleEndian::GetU16(m_payload.data() + 10 + 8 * std::size_t{GetVectorSize()}) : 0;
}

// Example: n = 3 puts the matrix size at byte 34, so at least 36 bytes are needed to read it; with
// m = 2 the payload must then be exactly 60 bytes. A payload that is too short and one that is too
// long both fail.
bool CKvfVeloutKalfusStatesPacketV1::IsConsistent() const
{
    if (m_payload.size() < 12)
        return false;
    const std::size_t n = GetVectorSize();
    const std::size_t at = 10 + 8 * n;
    if (at + 2 > m_payload.size())
        return false;
    const std::uint16_t m = LittleEndian::GetU16(m_payload.data() + at);
    return PayloadSize(static_cast<std::uint32_t>(n), m) == m_payload.size();
}

// Resets the date and every value to zero but keeps the vector and matrix sizes, so the element
// setters still accept the same indexes afterwards. An inconsistent payload is zeroed whole, which
// leaves it reading n = 0 and m = 0.
void CKvfVeloutKalfusStatesPacketV1::Clear()
{
    if (!IsConsistent())
    {
        std::fill(m_payload.begin(), m_payload.end(), std::uint8_t{0});
        return;
    }
    // Both sizes must be read before the fill wipes them.
    const std::uint16_t n = GetVectorSize();
    const std::uint16_t m = GetMatrixSize();
    std::fill(m_payload.begin(), m_payload.end(), std::uint8_t{0});
    LittleEndian::PutU16(m_payload.data() + 8, n);
    LittleEndian::PutU16(m_payload.data() + 10 + 8 * std::size_t{n}, m);
}

// Reports the variable-length Vector and Matrix fields with count -1; an out-of-range index
// returns false and leaves the outputs untouched.
bool CKvfVeloutKalfusStatesPacketV1::GetFieldInfo(int i, int& type, int& count, int& measureKind) const
{
    const CKvfPacketLayout& layout = Layout();
    if (!layout.IsValidIndex(i))
        return false;
    const SKvfFieldDescriptor& field = layout.GetField(i);
    type = field.type;
    count = field.count == kVariableElementCount ? -1 : static_cast<int>(field.count);
    measureKind = field.kind;
    return true;
}

// Dates cannot be set by field index on this packet; SetDate is the only writer.
bool CKvfVeloutKalfusStatesPacketV1::SetDateValue(int, const CDateTimeSpan&) { return false; }

// Writes the tick count straight into bytes 0 to 7 without consulting the stored sizes or
// IsConsistent.
void CKvfVeloutKalfusStatesPacketV1::SetDate(const CDateTimeSpan& date)
{
    LittleEndian::PutI64(m_payload.data(), date.GetTicks());
}

// Only the two size fields are 16-bit; any other index gives false. The matrix size is read from
// the end of the vector without the full IsConsistent check, so it can return a size that
// GetMatrixSize would report as 0.
bool CKvfVeloutKalfusStatesPacketV1::GetUShortValue(int i, std::uint16_t& value) const
{
    if (i == E_vectorSize && m_payload.size() >= 10)
    {
        value = GetVectorSize();
        return true;
    }
    if (i == E_matrixSize)
    {
        const std::size_t at = 10 + 8 * std::size_t{GetVectorSize()};
        if (at + 2 > m_payload.size())
            return false;
        value = LittleEndian::GetU16(m_payload.data() + at);
        return true;
    }
    return false;
}

// Vector element j lies at byte 10 + 8j; for example, j = 2 is at byte 26.
bool CKvfVeloutKalfusStatesPacketV1::GetVectorElement(std::uint32_t j, double& value) const
{
    if (!IsConsistent() || j >= GetVectorSize())
        return false;
    value = LittleEndian::GetF64(m_payload.data() + 10 + 8 * std::size_t{j});
    return true;
}

bool CKvfVeloutKalfusStatesPacketV1::SetVectorElement(std::uint32_t j, double value)
{
    if (!IsConsistent() || j >= GetVectorSize())
        return false;
    LittleEndian::PutF64(m_payload.data() + 10 + 8 * std::size_t{j}, value);
    return true;
}

// k indexes the packed triangle, from 0 to m(m+1)/2 - 1, whose bytes start at 12 + 8n + 8k; for n
// = 3 and k = 1 that is byte 44. Mapping k to a row and column is up to the caller.
bool CKvfVeloutKalfusStatesPacketV1::GetMatrixElement(std::uint32_t k, double& value) const
{
    if (!IsConsistent())
        return false;
    const std::uint64_t m = GetMatrixSize();
    if (k >= m * (m + 1) / 2)
        return false;
    value = LittleEndian::GetF64(m_payload.data() + 12 + 8 * std::size_t{GetVectorSize()} + 8 * std::size_t{k});
    return true;
}

// Uses the same bounds and offset as GetMatrixElement.
bool CKvfVeloutKalfusStatesPacketV1::SetMatrixElement(std::uint32_t k, double value)
{
    if (!IsConsistent())
        return false;
    const std::uint64_t m = GetMatrixSize();
    if (k >= m * (m + 1) / 2)
        return false;
    LittleEndian::PutF64(m_payload.data() + 12 + 8 * std::size_t{GetVectorSize()} + 8 * std::size_t{k}, value);
    return true;
}

// count must equal the stored vector size exactly rather than merely bound it, and values must
// have room for that many doubles.
bool CKvfVeloutKalfusStatesPacketV1::GetVector(double* values, std::size_t count) const
{
    if (!IsConsistent() || count != GetVectorSize())
        return false;
    const std::uint8_t* at = m_payload.data() + 10;
    for (std::size_t j = 0; j < count; ++j)
        values[j] = LittleEndian::GetF64(at + 8 * j);
    return true;
}

bool CKvfVeloutKalfusStatesPacketV1::SetVector(const double* values, std::size_t count)
{
    if (!IsConsistent() || count != GetVectorSize())
        return false;
    std::uint8_t* at = m_payload.data() + 10;
    for (std::size_t j = 0; j < count; ++j)
        LittleEndian::PutF64(at + 8 * j, values[j]);
    return true;
}

// count must be exactly m(m+1)/2 (3 for m = 2), and values is filled in storage order.
bool CKvfVeloutKalfusStatesPacketV1::GetMatrix(double* values, std::size_t count) const
{
    if (!IsConsistent())
        return false;
    const std::uint64_t m = GetMatrixSize();
    if (count != m * (m + 1) / 2)
        return false;
    const std::uint8_t* at = m_payload.data() + 12 + 8 * std::size_t{GetVectorSize()};
    for (std::size_t k = 0; k < count; ++k)
        values[k] = LittleEndian::GetF64(at + 8 * k);
    return true;
}

// Same rule as GetMatrix: the caller supplies exactly the whole triangle in storage order, or
// nothing is written.
bool CKvfVeloutKalfusStatesPacketV1::SetMatrix(const double* values, std::size_t count)
{
    if (!IsConsistent())
        return false;
    const std::uint64_t m = GetMatrixSize();
    if (count != m * (m + 1) / 2)
        return false;
    std::uint8_t* at = m_payload.data() + 12 + 8 * std::size_t{GetVectorSize()};
    for (std::size_t k = 0; k < count; ++k)
        LittleEndian::PutF64(at + 8 * k, values[k]);
    return true;
}

std::string CKvfVeloutKalfusStatesPacketV1::GetHeaderString(const std::string& separator) const
{
    return Layout().GetHeaderString(separator);
}

// Prints the date, vector size, bracketed vector, matrix size and bracketed triangle. Columns are
// joined with separator, while elements inside brackets use ", ", each at precision 7. With
// separator ";", n = 2 and m = 0, the text after the date reads ";2;[a, b];0;[]".
std::string CKvfVeloutKalfusStatesPacketV1::ToString(const std::string& separator) const
{
    std::string text = DateToString(GetDate());
    if (!IsConsistent())
        return text;  // a payload whose sizes disagree with its length prints its date only
    const std::uint16_t n = GetVectorSize();
    const std::uint16_t m = GetMatrixSize();
    text += separator;
    AppendUnsigned(text, n);
    text += separator;
    text += '[';
    for (std::uint32_t j = 0; j < n; ++j)
    {
        if (j > 0)
            text += ", ";
        double value = 0;
        GetVectorElement(j, value);
        AppendGeneral(text, value, 7);
    }
    text += ']';
    text += separator;
    AppendUnsigned(text, m);
    text += separator;
    text += '[';
    // The count is computed in 64 bits. The element getters' results are ignored because
    // IsConsistent has already held, so every index in these loops is in range.
    const std::uint64_t count = std::uint64_t{m} * (m + 1) / 2;
    for (std::uint64_t k = 0; k < count; ++k)
    {
        if (k > 0)
            text += ", ";
        double value = 0;
        GetMatrixElement(static_cast<std::uint32_t>(k), value);
        AppendGeneral(text, value, 7);
    }
    text += ']';
    return text;
}

}  // namespace Persistance_Kvf_Velout
