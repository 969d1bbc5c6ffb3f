#pragma once

#include "common/kvf/velin/KvfVelinFileV3.h"
#include "testsupport/TempDir.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace editortest {

using Slot = Persistance_Kvf_Velin::E_velinChannel;

// An input file whose channel table holds `slots` (channel id = slot number), with `packets`.
inline std::string WriteMainInput(const testsupport::TempDir& dir, const std::string& name,
                                  const std::vector<Slot>& slots,
                                  const std::vector<testsupport::KvfFixturePacket>& packets = {})
{
    std::vector<Persistance_Kvf::S_kvfChannelEntry> entries;
    for (Slot slot : slots)
        entries.push_back(testsupport::VelinChannelEntry(slot, static_cast<std::uint16_t>(slot)));
    const std::string path = (dir / name).string();
    if (!testsupport::WriteVelinTableFixture(path, entries, packets))
        return {};
    return path;
}

// An IMU packet: its date, then frame counter, system type and data type.
inline testsupport::KvfFixturePacket ImuPacket(std::int64_t ticks, std::uint8_t systemType, std::uint8_t dataType)
{
    testsupport::KvfFixturePacket packet{static_cast<std::uint16_t>(Persistance_Kvf_Velin::E_velinImu),
                                         testsupport::MakeDatedPayload(40, ticks)};
    packet.payload[10] = systemType;
    packet.payload[11] = dataType;
    return packet;
}

} // namespace editortest
