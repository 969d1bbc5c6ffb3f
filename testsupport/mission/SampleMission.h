#pragma once

#include "testsupport/mission/TruthFile.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport::mission {

// What the sample mission simulates: a survey vessel alongside for the INS alignment, then
// under way on a lawnmower pattern (straight legs joined by 180-degree turns) in a light
// swell, with GPS at the mast antenna (one outage), a depth sensor and a DVL on bottom track.
struct MissionOptions {
    double duration = 900;     // s, alignment included
    int rate = 200;            // IMU rate, Hz: 20, 25, 50, 100 or 200
    bool twoPass = true;       // processing mode 1; false: single pass (mode 0)
    bool tactical = false;     // tactical-grade IMU instead of a navigation-grade one
    double alignment = 300;    // s alongside; the engine aligns for its configuration's alignmentDuration
                               // (300 s by default), so keep the two equal
    double speed = 2.5;        // m/s under way
    double outageLength = 90;  // s of GPS outage, placed in the second half of the transit; 0: none
    double gpsRate = 1, dvlRate = 5, depthRate = 1; // Hz; a sensor at 0 Hz is left out
    double gpsNoise = 0.3, gpsVerticalNoise = 0.6;   // m, 1 sigma
    double gpsStdDev = 0.5, gpsVerticalStdDev = 1.0; // m, what the fixes announce
    double outputRate = 1;     // s between output records
    std::uint64_t seed = 1;
    std::string inputName = "mission.velin";
    std::string parametersName = "mission.dat";
    std::string outputName = "mission.velout";
    std::string truthName = "mission-truth.txt";
};

struct MissionResult {
    std::filesystem::path input, parameters, output, truthFile;
    Truth truth;                   // one record per output date
    std::int64_t imuSamples = 0;   // packets written per channel
    std::int64_t navigationRecords = 0, gpsFixes = 0, dvlSamples = 0, depthSamples = 0;
    std::string error;             // why WriteSampleMission failed
};

// Simulates the mission and writes into `folder` (created when missing) the input packet
// file, the parameters file (its output file in the same folder) and the truth file.
// Memory does not grow with the duration beyond the truth records (one per output date).
bool WriteSampleMission(const std::filesystem::path& folder, const MissionOptions& options, MissionResult& result);

// True for the IMU rates the engine accepts.
bool IsSupportedImuRate(int rate);

} // namespace testsupport::mission
