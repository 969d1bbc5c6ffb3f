#pragma once

#include <cstdint>
#include <string>

namespace Persistance_Kvf
{

// Enumerated quantities carried by code and status-word fields of packets.
constexpr int kAlgorithmStatusItemCount = 62;

// The user's instruction in the two low bits of a rejection byte: 1 process gives 1,
// 2 do not process gives 0, 3 automatic gives 2, 0 has no value.
bool RejectionStatusValue(std::uint8_t code, int& value);

// The 62 items read from algorithm status words 1 and 2.
bool AlgorithmStatusValue(std::uint32_t word1, std::uint32_t word2, int item, int& value);
bool AlgorithmStatusInfo(int item, std::string& shortName, std::string& description, int& valueCount);

// Items of the input file's packet types (1 to 10); 0 items for the others.
int InputStatusCount(std::uint16_t packetType);
bool InputStatusInfo(std::uint16_t packetType, std::uint32_t item, std::string& shortName, std::string& description,
                     int& valueCount);

}  // namespace Persistance_Kvf
