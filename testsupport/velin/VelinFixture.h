#pragma once

#include "common/kvf/KvfPacket.h"
#include "common/kvf/velin/KvfVelinFileV3.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace velintest
{

struct SPacket
{
    Persistance_Kvf_Velin::E_velinChannel channel;
    std::int64_t ticks;  // the packet's date
    // Sets the other fields; by default each field i > 0 gets a value made of i.
    std::function<void(Persistance_Kvf::CKvfPacket&)> fill = {};
};

// Fills every field after the date with a value made of its index (i, or i + 0.25 for
// floating-point fields) plus `base`.
void FillByIndex(Persistance_Kvf::CKvfPacket& packet, int base = 0);

// A new input file with the 22 channels and these packets in this order.
bool WriteVelinFile(const std::filesystem::path& path, const std::vector<SPacket>& packets);

}  // namespace velintest
