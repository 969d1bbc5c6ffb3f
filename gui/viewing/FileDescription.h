#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Persistance_Kvf {
class IKvfReader;
}

namespace Metier_Velmar_DataModel {

// A packet file's self-description as the data model reads it: the channel table and every
// definition with its field entries, texts cut at their first zero byte and decoded from
// code page 1252.
struct SFileDescription {
    struct SChannel {
        std::uint16_t id = 0;
        std::string name;
        std::string description;
        std::uint16_t packetType = 0;
    };
    struct SField {
        std::string name;
        std::uint8_t type = 0;
        std::uint32_t elementCount = 0;
        std::string description;
        std::uint8_t measureKind = 0;
    };
    struct SDefinition {
        std::uint16_t packetType = 0;
        std::uint32_t version = 0;
        std::size_t firstField = 0; // position of its first entry in fields
        std::uint16_t fieldCount = 0;
    };
    std::vector<SChannel> channels;
    std::vector<SDefinition> definitions;
    std::vector<SField> fields; // the entries of every definition, one after the other
};

// Reads the header, channel table and definitions; false when any read comes short.
bool ReadFileDescription(Persistance_Kvf::IKvfReader& reader, SFileDescription& description);

} // namespace Metier_Velmar_DataModel
