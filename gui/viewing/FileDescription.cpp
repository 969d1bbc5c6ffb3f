/*
 * Parses a packet file's head into an SFileDescription: the file header, then channelCount channel
 * entries, then definitionCount definitions, each followed by its field entries, all read one
 * after another from offset 0. Texts are fixed-width byte fields converted to UTF-8 strings.
 */
#include "gui/viewing/FileDescription.h"

#include "common/archive/TextEncoding.h"
#include "common/kvf/KvfRecords.h"
#include "common/kvf/KvfReader.h"

namespace Metier_Velmar_DataModel {

using namespace Persistance_Kvf;

namespace {

// Sequential exact reads over a reader.
class CSequence {
public:
    explicit CSequence(IKvfReader& reader) : m_reader(reader) {}
    // A short read returns false and leaves the position where it was; only a full read advances
    // it.
    bool Read(std::uint8_t* buffer, std::size_t size) {
        if (m_reader.ReadAt(m_position, buffer, size) != static_cast<std::int64_t>(size))
            return false;
        m_position += static_cast<std::int64_t>(size);
        return true;
    }

private:
    IKvfReader& m_reader;
    std::int64_t m_position = 0;
};

std::string Text(const char* bytes, std::size_t width) {
    return Persistance::Cp1252ToUtf8(FixedText(bytes, width));
}

} // namespace

bool ReadFileDescription(IKvfReader& reader, SFileDescription& description) {
    // Reset first so nothing from a previous description remains; a failed read still leaves
    // whatever was parsed before it.
    description = SFileDescription();
    CSequence in(reader);
    std::uint8_t headerBytes[S_kvfFileHeader::kSize];
    if (!in.Read(headerBytes, sizeof headerBytes))
        return false;
    S_kvfFileHeader header;
    header.Decode(headerBytes);

    // Header counts of zero read no entries; each entry's bytes are decoded only after a full
    // read.
    for (std::uint16_t c = 0; c < header.channelCount; ++c) {
        std::uint8_t bytes[S_kvfChannelEntry::kSize];
        if (!in.Read(bytes, sizeof bytes))
            return false;
        S_kvfChannelEntry entry;
        entry.Decode(bytes);
        description.channels.push_back({entry.channelId, Text(entry.name, sizeof entry.name),
                                        Text(entry.description, sizeof entry.description), entry.packetType});
    }
    for (std::uint16_t d = 0; d < header.definitionCount; ++d) {
        std::uint8_t headBytes[S_kvfDefinitionHead::kSize];
        if (!in.Read(headBytes, sizeof headBytes))
            return false;
        S_kvfDefinitionHead head;
        head.Decode(headBytes);
        // firstField is the fields count before this definition's entries are appended: with 3
        // fields in the first definition, the second starts at 3.
        description.definitions.push_back({head.packetType, head.version, description.fields.size(), head.fieldCount});
        for (std::uint16_t f = 0; f < head.fieldCount; ++f) {
            std::uint8_t bytes[S_kvfFieldEntry::kSize];
            if (!in.Read(bytes, sizeof bytes))
                return false;
            S_kvfFieldEntry entry;
            entry.Decode(bytes);
            description.fields.push_back({Text(entry.name, sizeof entry.name), entry.fieldType, entry.elementCount,
                                          Text(entry.description, sizeof entry.description), entry.measureKind});
        }
    }
    return true;
}

} // namespace Metier_Velmar_DataModel
