#pragma once
// Small generated input files for runs of the whole engine, and the dates of an output file.

#include "common/kvf/velin/VelinPackets.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "engine/writers/KalfusRecord.h"
#include "testsupport/velin/VelinFixture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace enginetest::files {

using Persistance_Kvf_Velin::CKvfVelinImuPacketV2;
constexpr std::int64_t kSecond = 10000000;

// One INS navigation record per second over `seconds`, no mode bits.
inline void AddNavigation(std::vector<velintest::SPacket>& packets, int seconds)
{
    for (int s = 0; s <= seconds; ++s)
        packets.push_back({Persistance_Kvf_Velin::E_velinTavixNav, s * kSecond,
                           [](Persistance_Kvf::CKvfPacket&) {}});
}

// GPS 1 fixes at 48.3 N, 4.5 W at the given dates.
inline void AddGpsFixes(std::vector<velintest::SPacket>& packets, std::initializer_list<std::int64_t> dates)
{
    for (const std::int64_t date : dates)
        packets.push_back({Persistance_Kvf_Velin::E_velinGps1, date, [](Persistance_Kvf::CKvfPacket& p) {
                               using Persistance_Kvf_Velin::CKvfVelinGpsPacketV2;
                               p.SetDoubleValue(CKvfVelinGpsPacketV2::E_latitude, 48.3);
                               p.SetDoubleValue(CKvfVelinGpsPacketV2::E_longitude, -4.5);
                           }});
}

// `seconds` of a level, still 100 Hz IMU from date 0, frame counters from `firstCounter`;
// `change` may alter sample i's packet.
inline void AddImuPackets(std::vector<velintest::SPacket>& packets, int seconds, int firstCounter = 0,
                          const std::function<void(int, Persistance_Kvf::CKvfPacket&)>& change = {})
{
    for (int i = 0; i <= seconds * 100; ++i) {
        packets.push_back({Persistance_Kvf_Velin::E_velinImu, i * (kSecond / 100),
                           [i, firstCounter, change](Persistance_Kvf::CKvfPacket& p) {
                               p.SetUShortValue(CKvfVelinImuPacketV2::E_frameCounter,
                                                static_cast<std::uint16_t>((firstCounter + i) % 6000));
                               p.SetUCharValue(CKvfVelinImuPacketV2::E_dataType, 0);
                               for (int f = 0; f < 3; ++f) {
                                   p.SetLongValue(CKvfVelinImuPacketV2::E_fog1 + f, 0);
                                   p.SetLongValue(CKvfVelinImuPacketV2::E_acc1 + f, f == 2 ? 980665 : 0);
                               }
                               if (change)
                                   change(i, p);
                           }});
    }
}

// The IMU of AddImuPackets with navigation records of AddNavigation.
inline bool WriteImuFile(const std::filesystem::path& path, int seconds, int firstCounter = 0,
                  std::vector<velintest::SPacket> packets = {})
{
    AddImuPackets(packets, seconds, firstCounter);
    AddNavigation(packets, seconds);
    return velintest::WriteVelinFile(path, packets);
}

// Dates of the standard records of an output file, or of its extended records (intermediate
// files), in file order.
inline std::vector<std::int64_t> OutputDates(const std::string& path, bool extended = false)
{
    std::vector<std::int64_t> dates;
    Persistance_Kvf_Velout::CKvfVeloutFileV2 file;
    if (!file.Open(path, false))
        return dates;
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    if (!file.ReadHeader(header, unsupported))
        return dates;
    Application_Kalfus::CKalfusStdRecord standard;
    Application_Kalfus::CKalfusBiasRecord bias;
    Persistance_Kvf::CKvfDatedPacket& record = extended ? static_cast<Persistance_Kvf::CKvfDatedPacket&>(bias) : standard;
    auto* channel = extended ? file.GetExtendedChannel() : file.GetStandardChannel();
    if (channel == nullptr || !channel->Rewind())
        return dates;
    while (channel->ReadNext(record))
        dates.push_back(record.GetDate().GetTicks());
    return dates;
}

} // namespace enginetest::files
