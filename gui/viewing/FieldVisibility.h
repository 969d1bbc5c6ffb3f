#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Metier_Velmar_DataModel {

// Which fields of a packet definition become measure definitions: fixed tables by packet
// type, definition version and field name (exact, case-sensitive), searched from the first
// entry. A field not in a table keeps the caller's default, shown.
struct SFieldVisibility {
    std::uint16_t packetType;
    std::uint16_t version;
    const char* fieldName;
    bool shown;
};

// True when found; shown is then the entry's flag, else left untouched.
bool FindVelinFieldVisibility(std::uint16_t packetType, std::uint32_t version, const std::string& fieldName,
                              bool& shown);
bool FindVeloutFieldVisibility(std::uint16_t packetType, std::uint32_t version, const std::string& fieldName,
                               bool& shown);

// The tables themselves, for their tests.
std::size_t VelinFieldVisibilityCount();
std::size_t VeloutFieldVisibilityCount();

} // namespace Metier_Velmar_DataModel
