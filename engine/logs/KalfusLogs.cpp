/*
 * Three temporary logs over CKalfusTempLog, each packing a fixed-size little-endian record into
 * Append and unpacking it through ReadExact. The date log is a stack popped from its end, while
 * the output and heave logs are read from their start in write order; a failed or exhausted read
 * closes the file, which ends that log for good.
 */
#include "engine/logs/KalfusLogs.h"

#include "common/kvf/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace Application_Kalfus {

namespace LE = Persistance_Kvf::LittleEndian;

bool CKalfusIntermediateDateLogger::Push(const Outils_Temps::CDateTimeSpan& date)
{
    std::uint8_t record[kRecordSize];
    LE::PutI64(record, date.GetTicks());
    if (!Append(record, sizeof record))
        return false;
    // Each push moves the pop point to the new end, so the next PopLast returns the date just
    // pushed.
    m_unreadEnd = GetSize();
    return true;
}

bool CKalfusIntermediateDateLogger::PopLast(Outils_Temps::CDateTimeSpan& date)
{
    if (!IsOpen())
        return false;
    std::uint8_t record[kRecordSize];
    // With no whole record left below m_unreadEnd the log is closed: after three pushes (24 bytes)
    // the pops read offsets 16, 8 and 0, and the fourth fails.
    if (m_unreadEnd < kRecordSize || !ReadExact(m_unreadEnd - kRecordSize, record, sizeof record)) {
        CloseFile();
        return false;
    }
    m_unreadEnd -= kRecordSize;
    date = Outils_Temps::CDateTimeSpan(LE::GetI64(record));
    return true;
}

bool CKalfusOutputDateLogger::Push(const S_outputRequest& request)
{
    if (m_reading)
        return false;
    // Zero-filled, and with the name capped at 15 characters, so the 16-byte name field always
    // ends in a NUL; a 20-character name keeps its first 15.
    std::uint8_t record[kRecordSize] = {};
    LE::PutI64(record, request.date.GetTicks());
    const std::size_t length = std::min<std::size_t>(request.name.size(), 15);
    std::memcpy(record + 8, request.name.data(), length);
    // Only the tag's low byte is kept: a tag of 0x1234 reads back as 0x34.
    record[24] = static_cast<std::uint8_t>(request.tag & 0xFF);
    LE::PutU32(record + 25, request.data);
    return Append(record, sizeof record);
}

bool CKalfusOutputDateLogger::Read(S_outputRequest& request)
{
    if (!IsOpen())
        return false;
    // The first Read starts at offset 0; from then on Push is refused.
    if (!m_reading) {
        m_reading = true;
        m_readPosition = 0;
    }
    std::uint8_t record[kRecordSize];
    if (!ReadExact(m_readPosition, record, sizeof record)) {
        CloseFile();
        return false;
    }
    m_readPosition += kRecordSize;
    request.date = Outils_Temps::CDateTimeSpan(LE::GetI64(record));
    const char* name = reinterpret_cast<const char*>(record + 8);
    request.name.assign(name, strnlen(name, 16));
    request.tag = record[24];
    request.data = LE::GetU32(record + 25);
    return true;
}

bool CKalfusIntermediateHeaveLogger::Push(const Outils_Temps::CDateTimeSpan& date, double h0, double h1, double h2,
                                          double h3)
{
    std::uint8_t record[kRecordSize];
    LE::PutI64(record, date.GetTicks());
    LE::PutF64(record + 8, h0);
    LE::PutF64(record + 16, h1);
    LE::PutF64(record + 24, h2);
    LE::PutF64(record + 32, h3);
    return Append(record, sizeof record);
}

bool CKalfusIntermediateHeaveLogger::Read(Outils_Temps::CDateTimeSpan& date, double& h0, double& h1, double& h2,
                                          double& h3)
{
    if (!IsOpen())
        return false;
    std::uint8_t record[kRecordSize];
    // Records are read by index: the third read (index 2) starts at byte 80.
    const auto offset = static_cast<std::int64_t>(m_readIndex) * kRecordSize;
    if (!ReadExact(offset, record, sizeof record)) {
        CloseFile();
        return false;
    }
    ++m_readIndex;
    date = Outils_Temps::CDateTimeSpan(LE::GetI64(record));
    h0 = LE::GetF64(record + 8);
    h1 = LE::GetF64(record + 16);
    h2 = LE::GetF64(record + 24);
    h3 = LE::GetF64(record + 32);
    return true;
}

} // namespace Application_Kalfus
