#pragma once

#include "common/kvf/velout/VeloutPackets.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velouttest
{

// One standard result record of a test output file.
struct SResult
{
    std::int64_t ticks = 0;  // the packet's date
    double latitude = 0.0;   // every output point gets this position, point i shifted by i degrees
    double longitude = 0.0;
    float altitude = 0.0f;
    double speedNorth = 0.0, speedEast = 0.0, speedUp = 0.0;
    double heading = 0.0, roll = 0.0, pitch = 0.0;
    std::uint16_t utcYear = 0;
    std::uint8_t utcMonth = 0, utcDay = 0, utcHour = 0, utcMinute = 0;
    float utcSecond = 0.0f;
    std::uint32_t status1 = 0;  // "Algorithm status 1"
    double stdDevNorth = 0.0, stdDevEast = 0.0, stdDevAltitude = 0.0, covarianceXY = 0.0;
};

void FillResult(Persistance_Kvf_Velout::CKvfVeloutKalfusStdPacketV2& packet, const SResult& result);

// A new output file with these records on its standard channel, in this order.
bool WriteVeloutFile(const std::filesystem::path& path, const std::vector<SResult>& results);

}  // namespace velouttest
