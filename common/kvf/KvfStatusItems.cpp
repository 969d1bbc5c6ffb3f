/*
 * Turns the status words of packets into named items, each with a small integer value. A table
 * maps each algorithm status item to one bit of one of two 32-bit words; one entry instead reads a
 * one-hot nibble of word 1. Per packet type, InputStatusCount says how many input status items
 * exist: one rejection item for types 1, 2, 4, 6, 7, 8 and 9, three for types 3 and 5, the whole
 * algorithm table for type 10, and none for the rest. InputStatusInfo bounds the item with that
 * count before it picks a name.
 */
#include "common/kvf/KvfStatusItems.h"

namespace Persistance_Kvf
{
namespace
{
// word selects word1 (1) or word2 (2). When word is 0, the value comes from bits 4–7 of word1, and
// bit is not read.
struct SAlgorithmItem
{
    const char* shortName;
    const char* description;  // null: the short name again
    int word;                 // 1 or 2; 0 for the altitude mode nibble
    int bit;
};

// An item's index is its position in this table. The "Altitude mode" entry reads the same bits 4–7
// that the four single-bit altitude entries above it report one by one. Bit 31 of word 1 and bits
// 22 and 23 of word 2 have no item.
constexpr SAlgorithmItem kAlgorithmItems[kAlgorithmStatusItemCount] = {
    {"Kalman filter", nullptr, 1, 0},
    {"Alignment", "Initial alignment is in progress", 1, 1},
    {"Fine Alignment", "Fine alignment is in progress", 1, 2},
    {"Dead reckoning", "Dvl calibration is in progress", 1, 3},
    {"Altitude GPS", "Altitude calculated using GPS", 1, 4},
    {"Altitude Depth", "Altitude calculated using depth sensor", 1, 5},
    {"Altitude stabilized", "The altitude is stabilized around the value entered manually", 1, 6},
    {"Altitude Hydro", "Altitude calculated using GPS - accurate mode", 1, 7},
    {"Altitude mode", "Current altitude mode of the INS", 0, 4},
    {"Log on", nullptr, 1, 8},
    {"Log data valid", nullptr, 1, 9},
    {"Waiting for log data", nullptr, 1, 10},
    {"Log data rejected", nullptr, 1, 11},
    {"Gps1 on", nullptr, 1, 12},
    {"Gps1 data valid", nullptr, 1, 13},
    {"Waiting for Gps1 data", nullptr, 1, 14},
    {"Gps1 data rejected", nullptr, 1, 15},
    {"Usbl on", nullptr, 1, 16},
    {"Usbl data valid", nullptr, 1, 17},
    {"Waiting for Usbl data", nullptr, 1, 18},
    {"Usbl data rejected", nullptr, 1, 19},
    {"Depth sensor on", nullptr, 1, 20},
    {"Depth sensor data valid", nullptr, 1, 21},
    {"Waiting for Depth sensor data", nullptr, 1, 22},
    {"Depth sensor data rejected", nullptr, 1, 23},
    {"Lbl on", nullptr, 1, 24},
    {"Lbl data valid", nullptr, 1, 25},
    {"Waiting for Lbl data", nullptr, 1, 26},
    {"Lbl data rejected", nullptr, 1, 27},
    {"Altitude saturation", nullptr, 1, 28},
    {"Speed saturation", nullptr, 1, 29},
    {"Acc or rotation speed dynamic exceeded", "Acceleration or rotation speed dynamic exceeded", 1, 30},
    {"Water track on", nullptr, 2, 0},
    {"Water track data valid", nullptr, 2, 1},
    {"Waiting for Water track data", nullptr, 2, 2},
    {"Water track data rejected", nullptr, 2, 3},
    {"Gps2 on", nullptr, 2, 4},
    {"Gps2 data valid", nullptr, 2, 5},
    {"Waiting for Gps2 data", nullptr, 2, 6},
    {"Gps2 data rejected", nullptr, 2, 7},
    {"Metrology on", nullptr, 2, 8},
    {"Metrology data valid", nullptr, 2, 9},
    {"Waiting for Metrology data", nullptr, 2, 10},
    {"Metrology data rejected", nullptr, 2, 11},
    {"Altitude on", nullptr, 2, 12},
    {"Altitude data valid", nullptr, 2, 13},
    {"Waiting for Altitude data", nullptr, 2, 14},
    {"Altitude data rejected", nullptr, 2, 15},
    {"Mode ZUPT", nullptr, 2, 16},
    {"ZUPT valid", nullptr, 2, 17},
    {"Mode ZUPT valid", nullptr, 2, 18},
    {"ZUPT Bench valid", nullptr, 2, 19},
    {"Static alignment", nullptr, 2, 20},
    {"Go to Nav", nullptr, 2, 21},
    {"EM Log on", nullptr, 2, 24},
    {"EM Log data valid", nullptr, 2, 25},
    {"Waiting for EM Log data", nullptr, 2, 26},
    {"EM Log data rejected", nullptr, 2, 27},
    {"Gps3 on", nullptr, 2, 28},
    {"Gps3 data valid", nullptr, 2, 29},
    {"Waiting for Gps3 data", nullptr, 2, 30},
    {"Gps3 data rejected", nullptr, 2, 31},
};

constexpr const char* kRejectionDescription = "Instruction given by the user to process (or not) the sensor data";

// These types carry a single rejection item.
bool IsSingleRejectionType(std::uint16_t packetType)
{
    switch (packetType)
    {
    case 1: case 2: case 4: case 6: case 7: case 8: case 9: return true;
    default: return false;
    }
}
}  // namespace

bool RejectionStatusValue(std::uint8_t code, int& value)
{
    // Only the two low bits count. 1 gives 1, 2 gives 0, 3 gives 2, and 0 fails. Example: code
    // 0x07 has low bits 3, so value 2. That covers the three values that InputStatusInfo declares
    // for rejection items.
    switch (code & 0x03)
    {
    case 1: value = 1; return true;
    case 2: value = 0; return true;
    case 3: value = 2; return true;
    default: return false;
    }
}

bool AlgorithmStatusValue(std::uint32_t word1, std::uint32_t word2, int item, int& value)
{
    if (item < 0 || item >= kAlgorithmStatusItemCount)
        return false;
    const SAlgorithmItem& entry = kAlgorithmItems[item];
    // The nibble must hold exactly one set bit. Example: word1 = 0x20 gives nibble 2, so value 1,
    // and bit item 5 also reads 1. Nibbles 0, 3 or others fail.
    if (entry.word == 0)
    {
        switch ((word1 >> 4) & 0x0F)
        {
        case 1: value = 0; return true;
        case 2: value = 1; return true;
        case 4: value = 2; return true;
        case 8: value = 3; return true;
        default: return false;
        }
    }
    // A bit item always succeeds with 0 or 1. Example: item "Gps2 on" reads bit 4 of word2.
    const std::uint32_t word = entry.word == 1 ? word1 : word2;
    value = static_cast<int>((word >> entry.bit) & 1U);
    return true;
}

bool AlgorithmStatusInfo(int item, std::string& shortName, std::string& description, int& valueCount)
{
    if (item < 0 || item >= kAlgorithmStatusItemCount)
        return false;
    const SAlgorithmItem& entry = kAlgorithmItems[item];
    shortName = entry.shortName;
    description = entry.description != nullptr ? entry.description : entry.shortName;
    // The altitude mode item has 4 values (0–3); every bit item has 2.
    valueCount = entry.word == 0 ? 4 : 2;
    return true;
}

int InputStatusCount(std::uint16_t packetType)
{
    if (IsSingleRejectionType(packetType))
        return 1;
    if (packetType == 3 || packetType == 5)
        return 3;
    if (packetType == 10)
        return kAlgorithmStatusItemCount;
    return 0;
}

bool InputStatusInfo(std::uint16_t packetType, std::uint32_t item, std::string& shortName, std::string& description,
                     int& valueCount)
{
    // item is unsigned, so a negative index cannot reach here. A type with a count of 0 fails at
    // this point, before any naming.
    if (item >= static_cast<std::uint32_t>(InputStatusCount(packetType)))
        return false;
    if (packetType == 10)
        return AlgorithmStatusInfo(static_cast<int>(item), shortName, description, valueCount);
    if (IsSingleRejectionType(packetType))
    {
        shortName = "Rejection";
        description = kRejectionDescription;
        valueCount = 3;
        return true;
    }
    // GPS (3) and USBL (5)
    switch (item)
    {
    case 0:
        shortName = "Horizontal rejection";
        description = kRejectionDescription;
        valueCount = 3;
        return true;
    case 1:
        shortName = "Vertical rejection";
        description = kRejectionDescription;
        valueCount = 3;
        return true;
    // Since the count for types 3 and 5 is 3, only item 2 reaches this case. Its value count
    // depends on the type: 10 for GPS, 3 for USBL.
    default:
        if (packetType == 3)
        {
            shortName = "GPS Mode";
            description = "Mode du GPS";
            valueCount = 10;
        }
        else
        {
            shortName = "Mode";
            description = "USBL mode";
            valueCount = 3;
        }
        return true;
    }
}

}  // namespace Persistance_Kvf
