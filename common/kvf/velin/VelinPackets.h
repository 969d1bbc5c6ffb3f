/*
 * Declares the fixed-layout packet classes of the input file, one per sensor or navigation record
 * kind. Each class derives from a CKvfFixedPacket instantiation. Through the macro, each gets a
 * static Layout() shared by all its instances, a GetLayout() override that returns it, and a
 * GetStatusValue override; every class needs its own definition of Layout() and GetStatusValue.
 * Field values are read by index through the base class's typed accessors. Each class's E_field
 * enum names those indexes in the order of the entries in its Layout().
 */
#pragma once

#include "common/kvf/KvfPacketLayout.h"

namespace Persistance_Kvf_Velin
{

// Packet classes of the input file. Each holds its packed little-endian payload; the field
// enums name the indexes for the typed accessors (GetFloatValue(E_delay, value)).
#define KVF_FIXED_PACKET_MEMBERS                                                          \
public:                                                                                   \
    static const Persistance_Kvf::CKvfPacketLayout& Layout();                             \
    const Persistance_Kvf::CKvfPacketLayout& GetLayout() const override { return Layout(); } \
    bool GetStatusValue(int item, int& value) const override;

class CKvfVelinImuPacketV2 : public Persistance_Kvf::CKvfFixedPacket<40>
{
    // The macro opens a public section, so the E_field enum that follows is public as well; every
    // class here uses it the same way.
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        // Enumerators count from 0, so E_date is index 0 in every packet here and each later name
        // is its field's position in the layout.
        E_date,
        E_frameCounter,
        E_systemType,
        E_dataType,
        E_fog1,
        E_fog2,
        E_fog3,
        E_acc1,
        E_acc2,
        E_acc3,
        E_sensorStatus,
    };
};

class CKvfVelinDvlPacketV1 : public Persistance_Kvf::CKvfFixedPacket<49>
{
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        E_date,
        E_delay,
        E_rejection,
        E_speedX,
        E_speedY,
        E_speedZ,
        E_soundVelocitySensor,
        E_soundVelocityExternal,
        E_altitude,
        E_stdDevSpeedX,
        E_stdDevSpeedY,
        E_stdDevSpeedZ,
    };
};

// Uses the same template argument, 21, and the same five-index pattern as the depth packet; the
// two differ only in what indexes 3 and 4 measure.
class CKvfVelinEMLogPacketV1 : public Persistance_Kvf::CKvfFixedPacket<21>
{
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        E_date,
        E_delay,
        E_rejection,
        E_speed,
        E_stdDevSpeed,
    };
};

class CKvfVelinGpsPacketV2 : public Persistance_Kvf::CKvfFixedPacket<55>
{
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        E_date,
        E_delay,
        E_horizontalRejection,
        E_verticalRejection,
        E_gpsMode,
        E_latitude,
        E_longitude,
        E_altitude,
        E_stdDevNorth,
        E_stdDevEast,
        E_stdDevAltitude,
        E_covarianceXY,
        E_geoidalSeparation,
    };
};

class CKvfVelinDepthPacketV1 : public Persistance_Kvf::CKvfFixedPacket<21>
{
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        E_date,
        E_delay,
        E_rejection,
        E_depth,
        E_stdDevDepth,
    };
};

class CKvfVelinUsblPacketV1 : public Persistance_Kvf::CKvfFixedPacket<53>
{
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        E_date,
        E_delay,
        E_horizontalRejection,
        E_verticalRejection,
        E_beacon,
        E_mode,
        E_latitude,
        E_longitude,
        E_altitude,
        E_stdDevNorth,
        E_stdDevEast,
        // Here E_covarianceXY comes before E_stdDevAltitude, the reverse of the GPS packet's
        // order. An index with the same name therefore differs between classes and must be taken
        // from the enum of the class being read.
        E_covarianceXY,
        E_stdDevAltitude,
    };
};

class CKvfVelinLblPacketV1 : public Persistance_Kvf::CKvfFixedPacket<43>
{
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        E_date,
        E_delay,
        E_rejection,
        E_beacon,
        E_latitude,
        E_longitude,
        E_altitude,
        E_range,
        E_stdDevRange,
    };
};

class CKvfVelinUtcPacketV2 : public Persistance_Kvf::CKvfFixedPacket<31>
{
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        E_date,
        E_delay,
        E_rejection,
        E_utcYear,
        E_utcMonth,
        E_utcDay,
        E_utcHour,
        E_utcMinute,
        E_utcSecond,
        E_realtimeDrift,
    };
};

class CKvfVelinOdometerPacketV2 : public Persistance_Kvf::CKvfFixedPacket<29>
{
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        E_date,
        E_delay,
        E_rejection,
        E_measure,
        E_stdDevMeasure,
    };
};

class CKvfVelinSynchroPacketV2 : public Persistance_Kvf::CKvfFixedPacket<17>
{
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        E_date,
        E_delay,
        E_rejection,
        E_counter,
    };
};

// The three status words at indexes 1 to 3 follow the date directly; in the sensor packets above,
// delay and rejection come first.
class CKvfVelinTavixNavPacketV2 : public Persistance_Kvf::CKvfFixedPacket<64>
{
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        E_date,
        E_algorithmStatus1,
        E_algorithmStatus2,
        E_algorithmStatus3,
        E_latitude,
        E_longitude,
        E_altitude,
        E_heading,
        E_roll,
        E_pitch,
        E_speedNorth,
        E_speedEast,
        E_speedUp,
    };
};

class CKvfVelinTemperaturePacketV1 : public Persistance_Kvf::CKvfFixedPacket<40>
{
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        E_date,
        E_fog1Temperature,
        E_fog2Temperature,
        E_fog3Temperature,
        E_acc1Temperature,
        E_acc2Temperature,
        E_acc3Temperature,
        E_analogCardTemperature,
        E_sourceTemperature,
    };
};

class CKvfPlatformOrientationPacketV1 : public Persistance_Kvf::CKvfFixedPacket<20>
{
    KVF_FIXED_PACKET_MEMBERS
    enum E_field : int
    {
        E_date,
        E_driftHeading,
        E_roll,
        E_pitch,
    };
};

#undef KVF_FIXED_PACKET_MEMBERS

}  // namespace Persistance_Kvf_Velin
