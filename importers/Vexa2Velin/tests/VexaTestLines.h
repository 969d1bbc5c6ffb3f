/*
 * Test helpers that build "$PTSAG" lines with correct checksums and defaults each test may
 * replace.
 */
#pragma once

#include <cstdio>
#include <string>

namespace vexatest
{

// "$body*hh" with the right checksum, without line end.
inline std::string WithChecksum(const std::string& body)
{
    // The checksum is the XOR of every body byte, the bytes between '$' and '*', printed as two
    // upper-case hex digits.
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
}

inline std::string Ptsag(const std::string& time, int beacon, const std::string& lat = "4530.000,N",
                         const std::string& lon = "00130.500,E", const std::string& status = "A",
                         const std::string& date = "14,12,2026")
{
    // The defaults read as 45.5 N and depth 100.5.
    return WithChecksum("PTSAG,#00001," + time + "," + date + "," + std::to_string(beacon) + "," + lat + "," + lon +
                        "," + status + ",100.5,1,0.0");
}

}  // namespace vexatest
