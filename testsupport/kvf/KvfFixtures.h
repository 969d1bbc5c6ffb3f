#pragma once

#include "common/kvf/KvfRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// One packet to append: its channel id and payload bytes.
struct KvfFixturePacket {
    std::uint16_t channelId = 0;
    std::vector<std::uint8_t> payload;
};

// A header as the importers fill it, with a fixed creation date.
Persistance_Kvf::S_kvfFileHeader MakeKvfHeader(const std::string& producer = "Fixture",
                                               const std::string& fileName = "fixture.velin");

// Writes a new input file (Create, then the packets in order); false on any failure.
bool WriteVelinFixture(const std::string& path, const std::vector<KvfFixturePacket>& packets);
// Same for an output file.
bool WriteVeloutFixture(const std::string& path, const std::vector<KvfFixturePacket>& packets);

// An input-file channel entry of a known channel, with the id `channelId`.
Persistance_Kvf::S_kvfChannelEntry VelinChannelEntry(int velinSlot, std::uint16_t channelId);

// Writes an input file whose channel table holds exactly `channels` (the input file's 13
// definitions follow), then the packets; false on any failure.
bool WriteVelinTableFixture(const std::string& path, const std::vector<Persistance_Kvf::S_kvfChannelEntry>& channels,
                            const std::vector<KvfFixturePacket>& packets);

// A payload of the given size beginning with the date ticks, the rest filled with a pattern
// derived from seed.
std::vector<std::uint8_t> MakeDatedPayload(std::uint32_t size, std::int64_t ticks, std::uint8_t seed = 0);

} // namespace testsupport
