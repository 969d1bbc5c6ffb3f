#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Persistance_Kvf
{

enum E_kvfFieldType : std::uint8_t
{
    E_kvfFieldU8 = 0,
    E_kvfFieldU16 = 1,
    E_kvfFieldU32 = 2,
    E_kvfFieldChar = 3,
    E_kvfFieldI16 = 4,
    E_kvfFieldI32 = 5,
    E_kvfFieldF32 = 6,
    E_kvfFieldF64 = 7,
    E_kvfFieldDate = 8,
};

// Width in bytes of one element of a field type; 0 for an unknown code.
std::uint32_t FieldTypeWidth(std::uint8_t type);

enum E_kvfMeasureKind : std::uint8_t
{
    E_kvfMeasureNone = 0,
    E_kvfMeasureLatitude = 1,
    E_kvfMeasureLongitude = 2,
    E_kvfMeasurePositionStdDev = 3,
    E_kvfMeasurePositionCovariance = 4,
    E_kvfMeasureSpeed = 5,
    E_kvfMeasureSpeedStdDev = 6,
    E_kvfMeasureAcceleration = 7,
    E_kvfMeasureRotation = 9,
    E_kvfMeasureTemperature = 11,
    E_kvfMeasureSoundVelocity = 12,
    E_kvfMeasureAltitude = 13,
    E_kvfMeasureDepth = 14,
    E_kvfMeasureAltitudeStdDev = 15,
    E_kvfMeasureAngle = 16,
    E_kvfMeasureAngleStdDev = 17,
    E_kvfMeasureLength = 18,
    E_kvfMeasureRangeStdDev = 19,
    E_kvfMeasureLatency = 20,
    E_kvfMeasureFactor = 21,
    E_kvfMeasureStatus = 22,
    E_kvfMeasureClockDrift = 23,
    E_kvfMeasureRawGyro = 24,
    E_kvfMeasureRawAcc = 25,
};

enum E_kvfPacketType : std::uint16_t
{
    E_kvfPacketImu = 0,
    E_kvfPacketDvl = 1,
    E_kvfPacketEMLog = 2,
    E_kvfPacketGps = 3,
    E_kvfPacketDepth = 4,
    E_kvfPacketUsbl = 5,
    E_kvfPacketLbl = 6,
    E_kvfPacketUtc = 7,
    E_kvfPacketOdometer = 8,
    E_kvfPacketSynchro = 9,
    E_kvfPacketTavixNav = 10,
    E_kvfPacketKalfusStd = 11,
    E_kvfPacketKalfusMsg = 12,
    E_kvfPacketKalfusExt = 13,
    E_kvfPacketKalfusStates = 14,
    E_kvfPacketTemperature = 15,
    E_kvfPacketPlatformOrientation = 16,
};

constexpr std::uint32_t kVariableElementCount = 0xFFFFFFFFu;

// Fixed texts are held with their stored bytes; the accessors below give them as std::string
// up to the first NUL (a text filling its array has none).
struct S_kvfFileHeader
{
    static constexpr std::size_t kSize = 123;
    char magic[3] = {'K', 'V', 'F'};
    char producer[32] = {};
    char version[10] = {};
    char fileName[65] = {};
    std::uint16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    float seconds = 0.0F;
    std::uint16_t channelCount = 0;
    std::uint16_t definitionCount = 0;

    void Encode(std::uint8_t* out) const;
    void Decode(const std::uint8_t* in);
    // Marks the creation date as unknown: 65535-255-255 255:255, -1.0 seconds.
    void SetUnknownDate();
};

struct S_kvfChannelEntry
{
    static constexpr std::size_t kSize = 84;
    std::uint16_t channelId = 0;
    char name[16] = {};
    char description[64] = {};
    std::uint16_t packetType = 0;

    void Encode(std::uint8_t* out) const;
    void Decode(const std::uint8_t* in);
};

struct S_kvfDefinitionHead
{
    static constexpr std::size_t kSize = 8;
    std::uint16_t packetType = 0;
    std::uint32_t version = 0;
    std::uint16_t fieldCount = 0;

    void Encode(std::uint8_t* out) const;
    void Decode(const std::uint8_t* in);
};

struct S_kvfFieldEntry
{
    static constexpr std::size_t kSize = 100;
    char name[30] = {};
    std::uint8_t fieldType = 0;
    std::uint32_t elementCount = 0;
    char description[64] = {};
    std::uint8_t measureKind = 0;

    void Encode(std::uint8_t* out) const;
    void Decode(const std::uint8_t* in);
};

struct S_kvfPacketHead
{
    static constexpr std::size_t kSize = 20;
    char mark[2] = {'$', '$'};
    std::uint16_t channelId = 0;
    std::uint32_t totalLength = 0;
    std::uint32_t index = 0;
    std::uint32_t backOffset = 0;
    std::uint32_t forwardOffset = 0;

    void Encode(std::uint8_t* out) const;
    void Decode(const std::uint8_t* in);
    bool HasMark() const { return mark[0] == '$' && mark[1] == '$'; }
};

struct S_kvfPacketTrail
{
    static constexpr std::size_t kSize = 8;
    char mark[2] = {'!', '!'};
    std::uint16_t channelId = 0;
    std::uint32_t totalLength = 0;

    void Encode(std::uint8_t* out) const;
    void Decode(const std::uint8_t* in);
    bool HasMark() const { return mark[0] == '!' && mark[1] == '!'; }
};

// Head, payload and trail around a payload of n bytes.
constexpr std::uint32_t kPacketOverhead = 28;

// Link offsets are 32-bit: a distance that does not fit is stored as "no link" (0), so that
// readers fall back on scanning instead of following a wrong distance.
constexpr std::uint32_t LinkOffset(std::int64_t distance)
{
    return distance > 0 && distance <= 0xFFFFFFFFLL ? static_cast<std::uint32_t>(distance) : 0U;
}

// Copies text into a fixed array, cut to fit, zero-filling the rest. keepNul reserves the last
// byte for a terminator.
void CopyFixedText(char* dest, std::size_t capacity, const std::string& text, bool keepNul);
// Text of a fixed array up to its first NUL or its end.
std::string FixedText(const char* source, std::size_t capacity);

}  // namespace Persistance_Kvf
