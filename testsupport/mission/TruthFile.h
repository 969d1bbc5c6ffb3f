#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport::mission {

// The truth of a simulated mission at one output date.
struct TruthRecord {
    double t = 0;                          // s from the start of the mission
    double latitude = 0, longitude = 0;    // degrees
    double altitude = 0;                   // m above the ellipsoid
    double speedNorth = 0, speedEast = 0, speedUp = 0; // m/s
    double roll = 0, pitch = 0, heading = 0;           // degrees, heading in [0, 360)
};

struct Truth {
    std::vector<TruthRecord> records; // by increasing date
    double outageBegin = -1;          // s; the GPS outage [begin, end), none when end <= begin
    double outageEnd = -1;
    double alignmentEnd = 0;          // s; the vehicle is still before this date

    bool InOutage(double t) const { return outageEnd > outageBegin && t >= outageBegin && t < outageEnd; }
    // The record dated t (within a millisecond), null when there is none.
    const TruthRecord* At(double t) const;
};

// A small text file: '#' header lines with the outage and the alignment, then one line per
// record, fields separated by spaces, numbers written independently of the C locale.
bool WriteTruthFile(const std::filesystem::path& path, const Truth& truth, std::string& error);
bool ReadTruthFile(const std::filesystem::path& path, Truth& truth, std::string& error);

// Fixed-point text of a number with `decimals` decimals, whatever the C locale.
std::string FormatFixed(double value, int decimals);

} // namespace testsupport::mission
