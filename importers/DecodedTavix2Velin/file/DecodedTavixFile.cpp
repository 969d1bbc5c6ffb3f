/*
 * Reads the decoded log line by line through a 64 KiB buffer. The buffer's file offset is kept
 * apart from the read position, so rewinding only means moving m_position; ReadLine refills
 * whenever the position leaves the buffered window. The scans read forward from the current
 * position and classify each line with ImuKindOf. They read the fields of IMU-kind lines with
 * ReadImuFrame, which splits them with the parser. Each scan puts the position back when it
 * succeeds; some failure paths leave it advanced.
 */
#include "importers/DecodedTavix2Velin/file/DecodedTavixFile.h"

#include "common/types/NumberParsers.h"
#include "importers/DecodedTavix2Velin/parser/DecodedTavixParser.h"

#include <cmath>
#include <cstring>

namespace Persistance_DecodedTavix
{
using Communication_Protocole_DecodedTavix::CDecodedTavixParser;

namespace
{
constexpr std::size_t kReadChunk = 1 << 16;
constexpr double kTicksPerSecond = 10'000'000.0;
// Largest magnitude of seconds whose tick count fits a signed 64-bit integer.
constexpr double kMaxSeconds = 9.2e11;

// Fields of an IMU-kind frame: counter and time.
bool ReadImuFrame(const char* line, std::size_t length, int kind, int minimumFields, double* time,
                  std::int32_t* counter)
{
    CDecodedTavixParser::SFields fields;
    CDecodedTavixParser::SplitFields(fields, line, length);
    if (fields.count < minimumFields || fields.count > CDecodedTavixParser::kMaxFields)
        return false;
    // The time is the frame's last field, whatever the kind.
    if (time && !ParseDouble(fields.text[fields.count - 1], *time))
        return false;
    // The counter is field 1 for kinds 1 and 2, and field 2 for kinds 3 and 4.
    if (counter && !ParseLong(fields.text[kind <= 2 ? 1 : 2], *counter))
        return false;
    return true;
}
}  // namespace

int ImuKindOf(const char* line, std::size_t length)
{
    int code = 0;
    if (!CDecodedTavixParser::GetKeywordCode(std::string_view(line, length), code))
        return 0;
    return code >= 1 && code <= 4 ? code : 0;
}

bool CDecodedTavixFile::Open(const std::string& path)
{
    m_position = 0;
    m_bufferStart = 0;
    m_bufferLength = 0;
    // An empty window makes the first ReadLine fill the buffer.
    m_buffer.resize(kReadChunk);
    return m_file.Open(path, platform::CFile::Mode::OpenReadShared);
}

void CDecodedTavixFile::Close() { m_file.Close(); }

bool CDecodedTavixFile::Fill()
{
    const std::int64_t read =
        m_file.ReadAt(static_cast<std::int64_t>(m_position), m_buffer.data(), m_buffer.size());
    m_bufferStart = m_position;
    // A failed read, with a negative count, is handled like the end of the file.
    m_bufferLength = read > 0 ? static_cast<std::size_t>(read) : 0;
    return m_bufferLength > 0;
}

bool CDecodedTavixFile::ReadLine(char* buffer, std::size_t& length)
{
    length = 0;
    constexpr std::size_t kMaxLine = kLineBufferSize - 1;
    bool lineFeed = false;
    while (length < kMaxLine && !lineFeed)
    {
        // This also holds after SetPosition or a scan's rewind moves the position outside the
        // buffered bytes.
        if (m_position < m_bufferStart || m_position >= m_bufferStart + m_bufferLength)
        {
            if (!Fill())
                break;
        }
        const char* from = m_buffer.data() + (m_position - m_bufferStart);
        std::size_t available = m_bufferStart + m_bufferLength - m_position;
        // The copy is capped at the room left in the line buffer. A line over 1023 bytes is cut
        // there, and the rest comes in the next call.
        if (available > kMaxLine - length)
            available = kMaxLine - length;
        const void* feed = std::memchr(from, '\n', available);
        const std::size_t take = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - from) + 1 : available;
        std::memcpy(buffer + length, from, take);
        length += take;
        m_position += take;
        lineFeed = feed != nullptr;
    }
    buffer[length] = '\0';
    // Only zero bytes read means the end of the file: an empty line "\n" returns true with length
    // 0.
    if (length == 0)
        return false;
    if (buffer[length - 1] == '\n')
        buffer[--length] = '\0';
    if (length > 0 && buffer[length - 1] == '\r')
        buffer[--length] = '\0';
    return true;
}

bool CDecodedTavixFile::DetectGeneration(int& code, int lineLimit)
{
    const std::uint64_t start = m_position;
    char line[kLineBufferSize];
    std::size_t length = 0;
    bool found = false;
    for (int n = 0; n < lineLimit && !found; ++n)
    {
        if (!ReadLine(line, length))
            return false;
        switch (ImuKindOf(line, length))
        {
        case 1:
            code = 1;
            found = true;
            break;
        case 2:
            code = 2;
            found = true;
            break;
        case 3:
        case 4:
            code = 0;
            found = true;
            break;
        default:
            break;
        }
    }
    // The position is restored whether or not an IMU-kind frame was found, but not when the file
    // ends first.
    m_position = start;
    return found;
}

bool CDecodedTavixFile::FindFirstDate(Outils_Temps::CDateTimeSpan& date, int lineLimit)
{
    const std::uint64_t start = m_position;
    char line[kLineBufferSize];
    std::size_t length = 0;
    for (int n = 0; n < lineLimit; ++n)
    {
        if (!ReadLine(line, length))
            return false;
        if (ImuKindOf(line, length) == 0)
            continue;
        double seconds = 0.0;
        // The frame needs at least two fields. No counter is read, so the kind passed here has no
        // effect.
        if (!ReadImuFrame(line, length, 1, 2, &seconds, nullptr))
            return false;
        // A time whose tick count does not fit cannot date anything.
        if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxSeconds)
            return false;
        // The cast truncates: 12.5 s gives 125,000,000 ticks.
        date = Outils_Temps::CDateTimeSpan(static_cast<std::int64_t>(seconds * kTicksPerSecond));
        m_position = start;
        return true;
    }
    m_position = start;
    return false;
}

bool CDecodedTavixFile::DetectImuFrequency(int& frequency, int lineLimit)
{
    frequency = 0;
    const std::uint64_t start = m_position;
    char line[kLineBufferSize];
    std::size_t length = 0;
    bool first = true;
    double t0 = 0.0, t1 = 0.0;
    std::uint16_t c0 = 0, c1 = 0;
    for (int n = 0; n < lineLimit; ++n)
    {
        if (!ReadLine(line, length))
            break;
        const int kind = ImuKindOf(line, length);
        if (kind == 0)
            continue;
        double t = 0.0;
        std::int32_t counter = 0;
        // A frame that cannot be read ends the scan, but the frames read before it still count.
        if (!ReadImuFrame(line, length, kind, 4, &t, &counter) || !std::isfinite(t) || std::fabs(t) > kMaxSeconds)
            break;
        const auto c = static_cast<std::uint16_t>(counter);
        // Only the first and the last IMU-kind frames within the limit are kept.
        if (first)
        {
            t0 = t;
            c0 = c;
            first = false;
        }
        else
        {
            t1 = t;
            c1 = c;
        }
    }
    if (first)
        return false;
    // Adds the smallest multiple of 6000 that brings c1 up to at least c0: c0 = 5990 and c1 = 10
    // give 6010.
    if (c1 < c0)
        c1 = static_cast<std::uint16_t>(c1 + ((c0 - c1 - 1) / 6000) * 6000 + 6000);
    // With t0 = 86,390 s and t1 = 10 s, one day is added, so t1 becomes 86,410 s. The second check
    // covers rounding of the division.
    if (t1 < t0)
    {
        // Whole days up to t0, in one step.
        const double days = std::ceil((t0 - t1) / 86400.0);
        t1 += days * 86400.0;
        if (t1 < t0)
            t1 += 86400.0;
    }
    if (t1 == t0)
        return false;
    // Adding 0.5 before the cast rounds positive rates. Counters 100 to 600 over times 10.0 s to
    // 12.5 s give 200.5, so 200 Hz.
    const double rate = (static_cast<double>(c1) - static_cast<double>(c0)) / (t1 - t0) + 0.5;
    // Keeps the rate within int range before the conversion.
    if (!std::isfinite(rate) || rate < -2.0e9 || rate > 2.0e9)
        return false;
    frequency = static_cast<int>(rate);
    if (frequency != 20 && frequency != 25 && frequency != 50 && frequency != 100 && frequency != 200)
        return false;
    m_position = start;
    return true;
}

}  // namespace Persistance_DecodedTavix
