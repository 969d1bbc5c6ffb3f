#pragma once

#include "testsupport/mission/TruthFile.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace testsupport::mission {

// Error statistics of the output records against the truth over a set of dates.
struct ErrorStats {
    std::size_t count = 0;
    double horizontalRms = 0, horizontalMax = 0; // m
    double verticalRms = 0, verticalMax = 0;     // m (absolute value for the max)
};

// What an output packet file holds, from its standard channel (primary output point).
struct OutputSummary {
    std::size_t records = 0;
    double firstTime = 0, lastTime = 0;             // s
    TruthRecord first, last;                        // position and attitude of the first and last records
    double maxStdDevNorth = 0, maxStdDevEast = 0, maxStdDevAltitude = 0; // m
    double maxStdDevHeading = 0;                    // degrees
    // With a truth: records whose date the truth holds, split by the GPS outage; the
    // alignment (the vehicle still) counts apart.
    bool compared = false;
    ErrorStats alignment, withGps, outage;
};

// Reads the output file's standard records; compares them with `truth` when it is not null.
bool SummarizeOutput(const std::filesystem::path& output, const Truth* truth, OutputSummary& summary,
                     std::string& error);

// Horizontal distance (m) between two positions in degrees, on the ellipsoid's local radii.
double HorizontalDistance(double latitude1, double longitude1, double latitude2, double longitude2, double altitude);

// A few lines of text, numbers written independently of the C locale.
std::string FormatSummary(const OutputSummary& summary);

} // namespace testsupport::mission
