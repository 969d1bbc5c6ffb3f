#pragma once

#include "platform/StagedFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Persistance_POSPacSbet
{

// One trajectory record: 17 doubles, stored little-endian back to back (136 bytes).
struct S_sbetRecord
{
    static constexpr std::size_t kValueCount = 17;
    static constexpr std::size_t kSize = kValueCount * 8;

    double time = 0.0;       // s
    double latitude = 0.0;   // rad
    double longitude = 0.0;  // rad
    double altitude = 0.0;   // m
    double xVelocity = 0.0;  // m/s
    double yVelocity = 0.0;
    double zVelocity = 0.0;
    double roll = 0.0;  // rad
    double pitch = 0.0;
    double heading = 0.0;
    double wanderAngle = 0.0;
    double xSpecificForce = 0.0;  // m/s2
    double ySpecificForce = 0.0;
    double zSpecificForce = 0.0;
    double xAngularRate = 0.0;  // rad/s
    double yAngularRate = 0.0;
    double zAngularRate = 0.0;

    std::array<double, kValueCount> Values() const;
    void Encode(std::uint8_t* bytes) const;
    static S_sbetRecord Decode(const std::uint8_t* bytes);
};

// Reads a whole file of records; false with a message for an unreadable file or one whose
// size is not a whole number of records.
bool ReadSbetFile(const std::string& path, std::vector<S_sbetRecord>& records, std::string& error);

// The output file of records, made beside its name and put in place whole by Close
// (platform::CStagedFile); a file not closed leaves the earlier file of that name as it was. Writes
// go through a buffer; a failed write is kept and reported by the next WriteRecord or by Close.
class CPOSPacSbetFile
{
public:
    CPOSPacSbetFile() = default;
    CPOSPacSbetFile(const CPOSPacSbetFile&) = delete;
    CPOSPacSbetFile& operator=(const CPOSPacSbetFile&) = delete;
    ~CPOSPacSbetFile();

    // False with the reason (a folder at the name is refused).
    bool Open(const std::string& path, std::string& error);
    bool WriteRecord(double time, double latitude, double longitude, double altitude, double xVelocity,
                     double yVelocity, double zVelocity, double roll, double pitch, double heading, double wanderAngle,
                     double xSpecificForce, double ySpecificForce, double zSpecificForce, double xAngularRate,
                     double yAngularRate, double zAngularRate, std::string& error);
    bool WriteRecord(const S_sbetRecord& record, std::string& error);
    // Writes what is buffered, closes and gives the file its name; false with the failure's
    // description.
    bool Close(std::string& error);
    bool IsOpen() const { return m_file.IsOpen(); }

private:
    bool Flush(std::string& error);

    static constexpr std::size_t kBufferRecords = 4096;
    platform::CStagedFile m_file;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_used = 0;
};

}  // namespace Persistance_POSPacSbet
