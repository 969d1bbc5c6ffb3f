#pragma once

#include "common/time/DateTimeSpan.h"
#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Persistance_DecodedTavix
{

// The decoded INS log being converted: read one text line at a time, with the scans that
// look at its first lines before the conversion (INS generation, date of the first IMU
// frame, IMU frame rate). A scan that succeeds puts the read position back.
class CDecodedTavixFile
{
public:
    static constexpr std::size_t kLineBufferSize = 1024;  // a line is at most 1023 bytes

    // Read only; other processes may go on reading and writing it.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_file.IsOpen(); }

    std::int64_t GetLength() const { return m_file.Size(); }
    std::uint64_t GetPosition() const { return m_position; }
    void SetPosition(std::uint64_t position) { m_position = position; }

    // The next line without its LF and then CR, NUL-terminated in `buffer` (kLineBufferSize
    // bytes). A longer line comes in pieces of 1023 bytes. False at the end of the file.
    bool ReadLine(char* buffer, std::size_t& length);

    // 1 generation II ("FOGACC"), 2 generation III ("IMU"), 0 "IMU___"/"IMU2__", from the
    // first IMU-kind frame within `lineLimit` lines.
    bool DetectGeneration(int& code, int lineLimit);
    // The time of the first IMU-kind frame within `lineLimit` lines.
    bool FindFirstDate(Outils_Temps::CDateTimeSpan& date, int lineLimit);
    // The IMU frame rate (20, 25, 50, 100 or 200 Hz) from the IMU-kind frames within
    // `lineLimit` lines.
    bool DetectImuFrequency(int& frequency, int lineLimit);

private:
    // Fills the read buffer from the current position; false at the end (or on an error).
    bool Fill();

    platform::CFile m_file;
    std::vector<char> m_buffer;
    std::uint64_t m_bufferStart = 0;  // file offset of m_buffer[0]
    std::size_t m_bufferLength = 0;
    std::uint64_t m_position = 0;
};

// Keyword code of an IMU-kind frame (1 to 4), 0 for any other line.
int ImuKindOf(const char* line, std::size_t length);

}  // namespace Persistance_DecodedTavix
