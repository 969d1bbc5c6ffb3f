/*
 * Encodes and decodes trajectory records as 17 little-endian doubles, reads a whole record file,
 * and writes one through a buffered staged file. WriteRecord encodes into m_buffer and calls Flush
 * only when the next record would not fit. Flush hands the buffered bytes to the staged file and
 * turns any failure it holds into text. Close flushes and then puts the file in place under its
 * name, or discards it if the flush fails.
 */
#include "exporters/Velout2Sbet/POSPacSbetFile.h"

#include "common/kvf/ByteOrder.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace Persistance_POSPacSbet
{
namespace LE = Persistance_Kvf::LittleEndian;

namespace
{
// A code of 0 is reported as EIO, so a failure recorded without a code still reads as an
// input/output error.
std::string SystemText(int error)
{
    if (error == 0)
        error = EIO;
    return std::string(std::strerror(error)).substr(0, 1024);
}
}  // namespace

// This order sets the on-disk field order, and Decode's brace list relies on the struct's members
// being declared in the same order.
std::array<double, S_sbetRecord::kValueCount> S_sbetRecord::Values() const
{
    return {time,        latitude,       longitude,      altitude,       xVelocity,    yVelocity,
            zVelocity,   roll,           pitch,          heading,        wanderAngle,  xSpecificForce,
            ySpecificForce, zSpecificForce, xAngularRate, yAngularRate, zAngularRate};
}

// Value i goes at byte offset 8*i, so the caller must provide kSize (136) bytes.
void S_sbetRecord::Encode(std::uint8_t* bytes) const
{
    const auto values = Values();
    for (std::size_t i = 0; i < kValueCount; ++i)
        LE::PutF64(bytes + 8 * i, values[i]);
}

S_sbetRecord S_sbetRecord::Decode(const std::uint8_t* bytes)
{
    double v[kValueCount];
    for (std::size_t i = 0; i < kValueCount; ++i)
        v[i] = LE::GetF64(bytes + 8 * i);
    return {v[0], v[1], v[2],  v[3],  v[4],  v[5],  v[6],  v[7], v[8],
            v[9], v[10], v[11], v[12], v[13], v[14], v[15], v[16]};
}

// records is cleared first and filled only after the size check, so any failure leaves it empty.
// Example: a 272-byte file gives two records, a 273-byte file fails, and an empty file succeeds
// with none.
bool ReadSbetFile(const std::string& path, std::vector<S_sbetRecord>& records, std::string& error)
{
    records.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open " + path;
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
    {
        error = "cannot read " + path;
        return false;
    }
    if (bytes.size() % S_sbetRecord::kSize != 0)
    {
        error = "size " + std::to_string(bytes.size()) + " is not a whole number of records";
        return false;
    }
    for (std::size_t at = 0; at < bytes.size(); at += S_sbetRecord::kSize)
        records.push_back(S_sbetRecord::Decode(bytes.data() + at));
    return true;
}

CPOSPacSbetFile::~CPOSPacSbetFile() = default;

// Discarding first means a second Open never publishes a half-written earlier file. The buffer
// holds 4096 records, 4096 * 136 = 557,056 bytes.
bool CPOSPacSbetFile::Open(const std::string& path, std::string& error)
{
    m_file.Discard();
    m_used = 0;
    if (!m_file.Create(path, error))
        return false;
    m_buffer.resize(kBufferRecords * S_sbetRecord::kSize);
    return true;
}

// m_used is reset even when the write failed, so buffered bytes are never retried; the failure is
// found through Failure() instead.
bool CPOSPacSbetFile::Flush(std::string& error)
{
    if (m_used > 0)
        m_file.Write(m_buffer.data(), m_used);
    m_used = 0;
    if (m_file.Failure() != 0)
    {
        error = SystemText(m_file.Failure());
        return false;
    }
    return true;
}

bool CPOSPacSbetFile::WriteRecord(const S_sbetRecord& record, std::string& error)
{
    if (!m_file.IsOpen())
    {
        error = SystemText(EBADF);
        return false;
    }
    // Flushes only when this record would not fit: with a 4096-record buffer, the 4097th record
    // flushes the first 4096.
    if (m_used + S_sbetRecord::kSize > m_buffer.size() && !Flush(error))
        return false;
    record.Encode(m_buffer.data() + m_used);
    m_used += S_sbetRecord::kSize;
    return true;
}

// Packs the values in record order and forwards to the record overload.
bool CPOSPacSbetFile::WriteRecord(double time, double latitude, double longitude, double altitude, double xVelocity,
                                  double yVelocity, double zVelocity, double roll, double pitch, double heading,
                                  double wanderAngle, double xSpecificForce, double ySpecificForce,
                                  double zSpecificForce, double xAngularRate, double yAngularRate,
                                  double zAngularRate, std::string& error)
{
    return WriteRecord(S_sbetRecord{time, latitude, longitude, altitude, xVelocity, yVelocity, zVelocity, roll, pitch,
                                    heading, wanderAngle, xSpecificForce, ySpecificForce, zSpecificForce,
                                    xAngularRate, yAngularRate, zAngularRate},
                       error);
}

// Closing a file that is not open succeeds and does nothing; a failed flush discards the staged
// file so nothing replaces the earlier output.
bool CPOSPacSbetFile::Close(std::string& error)
{
    if (!m_file.IsOpen())
        return true;
    if (!Flush(error))
    {
        m_file.Discard();
        return false;
    }
    return m_file.PutInPlace(error);
}

}  // namespace Persistance_POSPacSbet
