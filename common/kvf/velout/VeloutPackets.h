#pragma once

#include "common/kvf/KvfPacketLayout.h"

#include <cstdint>
#include <vector>

namespace Persistance_Kvf_Velout
{

#define KVF_FIXED_PACKET_MEMBERS                                                                 \
public:                                                                                          \
    static const Persistance_Kvf::CKvfPacketLayout& Layout();                                    \
    const Persistance_Kvf::CKvfPacketLayout& GetLayout() const override { return Layout(); }    \
    bool GetStatusValue(int item, int& value) const override;

// Standard navigation result; status items 0 to 61 decode "Algorithm status 1" and 2.
class CKvfVeloutKalfusStdPacketV2 : public Persistance_Kvf::CKvfFixedPacket<302>
{
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        E_date,
        E_sensor,
        E_sensorData,
        E_latitude0,
        E_longitude0,
        E_altitude0,
        E_latitude1,
        E_longitude1,
        E_altitude1,
        E_latitude2,
        E_longitude2,
        E_altitude2,
        E_latitude3,
        E_longitude3,
        E_altitude3,
        E_heave0,
        E_surge0,
        E_sway0,
        E_heave1,
        E_surge1,
        E_sway1,
        E_heave2,
        E_surge2,
        E_sway2,
        E_heave3,
        E_surge3,
        E_sway3,
        E_speedNorth,
        E_speedEast,
        E_speedUp,
        E_stdDevNorth,
        E_stdDevEast,
        E_stdDevAltitude,
        E_covarianceXY,
        E_stdDevSpeedNorth,
        E_stdDevSpeedEast,
        E_stdDevSpeedUp,
        E_heading,
        E_roll,
        E_pitch,
        E_stdDevHeading,
        E_stdDevRoll,
        E_stdDevPitch,
        E_utcYear,
        E_utcMonth,
        E_utcDay,
        E_utcHour,
        E_utcMinute,
        E_utcSecond,
        E_algorithmStatus1,
        E_algorithmStatus2,
        E_algorithmStatus3,
    };
};

class CKvfVeloutKalfusMsgPacketV1 : public Persistance_Kvf::CKvfFixedPacket<265>
{
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        E_date,
        E_level,
        E_text,
    };
};

// Extended filter estimates. The payload's bytes 8 to 685 are the estimation core's merge
// snapshot bytes 20 to 697, field for field.
class CKvfVeloutKalfusExtPacketV1 : public Persistance_Kvf::CKvfFixedPacket<686>
{
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        E_date,
        E_qnb,
        E_latitude = 4,
        E_longitude = 5,
        E_altitude = 12,
        E_qbodyLog = 23,
        E_accLeverArm = 43,
        E_heave = 70,
    };
};

#undef KVF_FIXED_PACKET_MEMBERS

// Kalman states: date, n, n doubles of the state vector, m, and the m(m+1)/2 doubles of the
// covariance's lower triangle row after row. The payload is an owned buffer whose size
// follows n and m.
class CKvfVeloutKalfusStatesPacketV1 : public Persistance_Kvf::CKvfDatedPacket
{
public:
    enum E_field : int
    {
        E_date,
        E_vectorSize,
        E_vector,
        E_matrixSize,
        E_matrix,
    };

    CKvfVeloutKalfusStatesPacketV1();
    // A zeroed payload for n states and an m x m covariance; the empty packet (n = m = 0) when
    // such a packet could not be stored (more than 4 GiB).
    CKvfVeloutKalfusStatesPacketV1(std::uint16_t n, std::uint16_t m);

    static const Persistance_Kvf::CKvfPacketLayout& Layout();
    // Payload bytes for n and m (64-bit: it may exceed what a packet can hold).
    static std::uint64_t PayloadSize(std::uint32_t n, std::uint32_t m);

    std::uint8_t* GetData() override { return m_payload.data(); }
    const std::uint8_t* GetData() const override { return m_payload.data(); }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(m_payload.size()); }
    void Clear() override;
    std::string ToString(const std::string& separator) const override;
    std::string GetHeaderString(const std::string& separator) const override;
    int GetFieldCount() const override { return 5; }
    bool GetFieldInfo(int i, int& type, int& count, int& measureKind) const override;
    bool IsFixedSize() const override { return false; }
    bool SetDateValue(int i, const Outils_Temps::CDateTimeSpan& value) override;
    bool GetUShortValue(int i, std::uint16_t& value) const override;

    // Replaces the payload by a zeroed buffer of the given size (used by the channel reads).
    void Resize(std::uint32_t size);
    // True when n and m, as stored, account for the payload size exactly.
    bool IsConsistent() const;

    void SetDate(const Outils_Temps::CDateTimeSpan& date);
    std::uint16_t GetVectorSize() const;  // 0 when the payload cannot hold it
    std::uint16_t GetMatrixSize() const;  // 0 when the payload is not consistent
    bool GetVectorElement(std::uint32_t j, double& value) const;
    bool SetVectorElement(std::uint32_t j, double value);
    // Element k of the lower triangle (row r holds columns 0 to r).
    bool GetMatrixElement(std::uint32_t k, double& value) const;
    bool SetMatrixElement(std::uint32_t k, double value);
    // The whole vector (count = n) or lower triangle (count = m (m + 1) / 2) in one call; false,
    // touching nothing, when the packet is not consistent or the count differs.
    bool GetVector(double* values, std::size_t count) const;
    bool SetVector(const double* values, std::size_t count);
    bool GetMatrix(double* values, std::size_t count) const;
    bool SetMatrix(const double* values, std::size_t count);

private:
    std::vector<std::uint8_t> m_payload;
};

}  // namespace Persistance_Kvf_Velout
