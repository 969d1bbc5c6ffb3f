/*
 * Estimates how many IMU frames per second an input packet file holds. It opens the file, reads
 * its header, rewinds channel 0 and compares two packets at least 100 packet indexes apart.
 * ReadSample pulls each packet's timestamp and frame counter. The counter difference divided by
 * the elapsed ticks, then scaled and rounded, gives the rate, and only a fixed set of rates is
 * accepted.
 */
#include "model/imu/ImuDataFrequency.h"

#include "common/kvf/velin/KvfVelinFileV3.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Metier_Velmar {

namespace {

constexpr std::uint32_t kImuPayloadSize = 40;
constexpr std::uint16_t kImuChannelId = 0;
constexpr std::uint32_t kPacketDistance = 100;
constexpr std::uint16_t kCounterPeriod = 6000; // the INS resets its frame counter this often

struct ImuSample {
    std::int64_t ticks = 0;
    std::uint16_t counter = 0;
    std::uint32_t index = 0;
};

// Payload layout as read here: bytes 0 to 7 hold a little-endian timestamp and bytes 8 and 9 a
// little-endian frame counter. The index comes from the packet head, not the payload.
bool ReadSample(Persistance_Kvf::CKvfChannel& channel, ImuSample& sample) {
    std::uint8_t payload[kImuPayloadSize] = {};
    std::uint32_t read = 0;
    Persistance_Kvf::S_kvfPacketHead head;
    if (!channel.ReadNext(payload, kImuPayloadSize, read, &head))
        return false;
    std::uint64_t ticks = 0;
    for (int i = 7; i >= 0; --i)
        ticks = (ticks << 8) | payload[i];
    sample.ticks = static_cast<std::int64_t>(ticks);
    sample.counter = static_cast<std::uint16_t>(payload[8] | (payload[9] << 8));
    sample.index = head.index;
    return true;
}

} // namespace

bool GetImuDataFrequency(const std::string& path, int& frequency) {
    Persistance_Kvf_Velin::CKvfVelinFileV3 file;
    if (!file.Open(path, false))
        return false;
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    if (!file.ReadHeader(header, unsupported))
        return false;
    Persistance_Kvf::CKvfChannel* imu = file.GetChannelById(kImuChannelId);
    if (!imu || !imu->Rewind())
        return false;

    ImuSample first, second;
    if (!ReadSample(*imu, first))
        return false;
    // The sum is widened to 64 bits so a first index near the top of the 32-bit range cannot wrap.
    // The loop stops at the first packet whose index reaches it, even when indexes skip.
    const std::uint64_t wanted = static_cast<std::uint64_t>(first.index) + kPacketDistance;
    do {
        if (!ReadSample(*imu, second))
            return false;
    } while (second.index < wanted);

    // The subtraction is done unsigned so the difference is defined for any two timestamps. Zero
    // is refused below because it becomes the divisor.
    const auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(second.ticks) -
                                                 static_cast<std::uint64_t>(first.ticks));
    if (ticks == 0)
        return false;

    std::uint16_t c1 = first.counter;
    std::uint16_t c2 = second.counter;
    // When the counter wrapped, whole periods are added until c2 passes c1. Example: c1 = 5950 and
    // c2 = 50 give (5899 / 6000) + 1 = 1 period, so c2 = 6050 and 100 frames.
    if (c2 < c1)
        c2 = static_cast<std::uint16_t>(c2 + kCounterPeriod * (((c1 - c2 - 1) / kCounterPeriod) + 1));
    const std::uint16_t frames = static_cast<std::uint16_t>(c2 - c1);

    // Adding 0.5 before truncation rounds positive rates to nearest. Example: 100 frames over
    // 5,000,000 ticks gives 200 + 0.5, which truncates to 200.
    const double rate = static_cast<double>(frames) / static_cast<double>(ticks) * 10'000'000.0 + 0.5;
    // Truncated toward zero, kept within the int range.
    if (rate >= static_cast<double>(std::numeric_limits<int>::max()))
        frequency = std::numeric_limits<int>::max();
    else if (rate <= static_cast<double>(std::numeric_limits<int>::min()))
        frequency = std::numeric_limits<int>::min();
    else
        frequency = static_cast<int>(rate);

    // A later packet with an earlier timestamp gives a negative rate, and the default case refuses
    // it.
    switch (frequency) {
    case 200:
    case 100:
    case 50:
    case 25:
    case 20: return true;
    default: return false;
    }
}

} // namespace Metier_Velmar
