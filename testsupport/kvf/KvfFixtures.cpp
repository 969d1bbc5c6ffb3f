/*
 * Writes small input and output packet files for tests through the project's own file classes, so
 * fixtures come out the way those writers produce them. MakeKvfHeader supplies the header that
 * every writer here uses. WriteVelinFixture and WriteVeloutFixture create a file and append the
 * packets through the shared AppendAndClose, while WriteVelinTableFixture writes the header
 * directly with a channel table the caller chooses. MakeDatedPayload builds payloads whose leading
 * eight bytes carry a date in little-endian order.
 */
#include "testsupport/kvf/KvfFixtures.h"

#include "common/kvf/ByteOrder.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"

namespace testsupport {

// Every date field is a constant, so two calls with the same arguments give the same header bytes.
Persistance_Kvf::S_kvfFileHeader MakeKvfHeader(const std::string& producer, const std::string& fileName) {
    Persistance_Kvf::S_kvfFileHeader header;
    Persistance_Kvf::CopyFixedText(header.producer, sizeof header.producer, producer, true);
    Persistance_Kvf::CopyFixedText(header.version, sizeof header.version, "1.0.0", true);
    Persistance_Kvf::CopyFixedText(header.fileName, sizeof header.fileName, fileName, true);
    header.year = 2024;
    header.month = 5;
    header.day = 17;
    header.hour = 12;
    header.minute = 34;
    header.seconds = 56.0F;
    return header;
}

namespace {
// Appends the packets and closes the file.
bool AppendAndClose(Persistance_Kvf::CKvfFile& file, const std::vector<KvfFixturePacket>& packets) {
    // Packets go in vector order; the first failed append returns false at once, and Close is then
    // not called.
    for (const KvfFixturePacket& packet : packets)
        if (!file.AppendPacket(packet.channelId, packet.payload.data(),
                               static_cast<std::uint32_t>(packet.payload.size())))
            return false;
    return file.Close();
}

// File must offer Open(path, bool), Create(header), AppendPacket and Close; both fixture writers
// instantiate it with the default header from MakeKvfHeader.
template <class File>
bool WriteFixture(const std::string& path, const std::vector<KvfFixturePacket>& packets) {
    File file;
    if (!file.Open(path, true) || !file.Create(MakeKvfHeader()))
        return false;
    return AppendAndClose(file, packets);
}
} // namespace

bool WriteVelinFixture(const std::string& path, const std::vector<KvfFixturePacket>& packets) {
    return WriteFixture<Persistance_Kvf_Velin::CKvfVelinFileV3>(path, packets);
}

bool WriteVeloutFixture(const std::string& path, const std::vector<KvfFixturePacket>& packets) {
    return WriteFixture<Persistance_Kvf_Velout::CKvfVeloutFileV2>(path, packets);
}

// The int slot is cast to the input file's channel enum, so name, description and packet type are
// those the input file class gives that slot, while the id is whatever the caller passes.
Persistance_Kvf::S_kvfChannelEntry VelinChannelEntry(int velinSlot, std::uint16_t channelId) {
    using Persistance_Kvf_Velin::CKvfVelinFileV3;
    const auto slot = static_cast<Persistance_Kvf_Velin::E_velinChannel>(velinSlot);
    Persistance_Kvf::S_kvfChannelEntry entry;
    entry.channelId = channelId;
    Persistance_Kvf::CopyFixedText(entry.name, sizeof entry.name, CKvfVelinFileV3::ChannelName(slot), false);
    Persistance_Kvf::CopyFixedText(entry.description, sizeof entry.description,
                                   CKvfVelinFileV3::ChannelDescription(slot), false);
    entry.packetType = CKvfVelinFileV3::ChannelPacketType(slot);
    return entry;
}

bool WriteVelinTableFixture(const std::string& path, const std::vector<Persistance_Kvf::S_kvfChannelEntry>& channels,
                            const std::vector<KvfFixturePacket>& packets) {
    using Persistance_Kvf_Velin::CKvfVelinFileV3;
    Persistance_Kvf::S_kvfFileHeader header = MakeKvfHeader();
    header.channelCount = static_cast<std::uint16_t>(channels.size());
    // The count stated for the input file's definitions block, which follows the channel table;
    // channelCount above is cut to 16 bits, so more than 65535 entries would disagree with the
    // table written.
    header.definitionCount = 13;
    const std::vector<std::uint8_t>& definitions = CKvfVelinFileV3::DefinitionsBlock();
    Persistance_Kvf::CKvfFile file;
    if (!file.Open(path, true)
        || !file.WriteHeader(header, channels.data(), definitions.data(), definitions.size()))
        return false;
    return AppendAndClose(file, packets);
}

std::vector<std::uint8_t> MakeDatedPayload(std::uint32_t size, std::int64_t ticks, std::uint8_t seed) {
    std::vector<std::uint8_t> payload(size, 0);
    // Byte i is seed + 7 * i modulo 256: with seed 3 the bytes run 3, 10, 17, 24 and wrap after
    // 255.
    for (std::uint32_t i = 0; i < size; ++i)
        payload[i] = static_cast<std::uint8_t>(seed + i * 7);
    // Payloads shorter than eight bytes keep only the pattern and carry no date.
    if (size >= 8)
        Persistance_Kvf::LittleEndian::PutI64(payload.data(), ticks);
    return payload;
}

} // namespace testsupport
