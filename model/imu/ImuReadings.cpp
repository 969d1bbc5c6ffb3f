/*
 * Reads fields of a project's main input file from its IMU channel. OpenImu opens the file and
 * reads its header, ReadPayload fetches one packet and checks that it delivered enough bytes, and
 * DateOf decodes a packet's timestamp. The public readers use the first packet, and
 * ReadImuTimeSpan also uses the last. Each call opens its own file object, so calls share no
 * state.
 */
#include "model/imu/ImuReadings.h"

#include "common/kvf/velin/KvfVelinFileV3.h"
#include "model/ins/TavixConfiguration.h"

namespace Metier_Velmar {

namespace {

using Persistance_Kvf::CKvfChannel;
using Persistance_Kvf_Velin::CKvfVelinFileV3;

constexpr std::uint32_t kImuPayloadSize = 40;
constexpr std::uint32_t kSystemTypeByte = 10;
constexpr std::uint32_t kDataTypeByte = 11;

// The IMU channel of an input file whose header reads; null otherwise.
CKvfChannel* OpenImu(CKvfVelinFileV3& file, const std::string& path)
{
    // The caller owns `file` and keeps it in scope while it reads through the returned channel.
    if (!file.Open(path, false))
        return nullptr;
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    if (!file.ReadHeader(header, unsupported))
        return nullptr;
    return file.GetChannel(Persistance_Kvf_Velin::E_velinImu);
}

// Payload of the channel's next packet; false when fewer than `needed` bytes came.
bool ReadPayload(CKvfChannel& channel, std::uint8_t (&payload)[kImuPayloadSize], std::uint32_t needed)
{
    std::uint32_t read = 0;
    // `needed` covers the highest byte offset the caller reads. A shorter packet fails, so zeros
    // left in the initialized buffer are never taken as data.
    return channel.ReadNext(payload, kImuPayloadSize, read) && read >= needed;
}

std::int64_t DateOf(const std::uint8_t* payload)
{
    std::uint64_t ticks = 0;
    // The 8 timestamp bytes are stored least significant first.
    for (int i = 7; i >= 0; --i)
        ticks = (ticks << 8) | payload[i];
    return static_cast<std::int64_t>(ticks);
}

bool ReadFirstImuPayload(const std::string& path, std::uint8_t (&payload)[kImuPayloadSize], std::uint32_t needed)
{
    CKvfVelinFileV3 file;
    CKvfChannel* imu = OpenImu(file, path);
    return imu != nullptr && imu->Rewind() && ReadPayload(*imu, payload, needed);
}

} // namespace

bool ReadEquipmentCode(const std::string& path, std::int32_t& code)
{
    std::uint8_t payload[kImuPayloadSize] = {};
    // 11 bytes are required so that byte 10, the system type, was actually read.
    if (!ReadFirstImuPayload(path, payload, kSystemTypeByte + 1))
        return false;
    code = payload[kSystemTypeByte];
    return true;
}

bool ReadImuTimeSpan(const std::string& path, Outils_Temps::CDateTimeSpan& first, Outils_Temps::CDateTimeSpan& last)
{
    CKvfVelinFileV3 file;
    CKvfChannel* imu = OpenImu(file, path);
    std::uint8_t payload[kImuPayloadSize] = {};
    if (imu == nullptr || !imu->Rewind() || !ReadPayload(*imu, payload, 8))
        return false;
    const std::int64_t firstTicks = DateOf(payload);
    if (!imu->SeekLast() || !ReadPayload(*imu, payload, 8))
        return false;
    // The outputs are assigned only after both packets are read, so a failure leaves `first` and
    // `last` untouched.
    first = Outils_Temps::CDateTimeSpan(firstTicks);
    last = Outils_Temps::CDateTimeSpan(DateOf(payload));
    return true;
}

bool ReadImuDataType(const std::string& path, CVlmTavixConfiguration& configuration)
{
    std::uint8_t payload[kImuPayloadSize] = {};
    if (!ReadFirstImuPayload(path, payload, kDataTypeByte + 1))
        return false;
    const std::uint8_t type = payload[kDataTypeByte];
    // Any other byte value maps to 0.
    configuration.m_imuDataType = type == 1 || type == 2 ? type : 0;
    return true;
}

} // namespace Metier_Velmar
