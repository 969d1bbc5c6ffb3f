/*
 * Builds generated sensor input files for engine tests. `At` turns a channel, a time in seconds
 * and a list of field values into a packet whose fill function applies `SetNumber` to each field.
 * `SensorFile` writes such packets to a fresh temporary folder, opens the file and reads its
 * header in the constructor, so `Channel` and `File` are ready once construction ends.
 */
#pragma once

#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "testsupport/TempDir.h"
#include "testsupport/velin/VelinFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace enginetest {

// Ten million ticks per second, so 1.5 s is 15000000 ticks.
constexpr std::int64_t kSecond = 10'000'000;

// Sets a numeric field whatever its stored type.
inline void SetNumber(Persistance_Kvf::CKvfPacket& p, int i, double v)
{
    // Setters are tried in turn and the first that returns true ends the search. The value is cast
    // to that type, so 2.7 lands as 2 in an integer field.
    if (p.SetDoubleValue(i, v) || p.SetFloatValue(i, static_cast<float>(v)) ||
        p.SetUCharValue(i, static_cast<std::uint8_t>(v)) || p.SetULongValue(i, static_cast<std::uint32_t>(v)) ||
        p.SetLongValue(i, static_cast<std::int32_t>(v)) || p.SetUShortValue(i, static_cast<std::uint16_t>(v)) ||
        p.SetShortValue(i, static_cast<std::int16_t>(v)) || p.SetCharValue(i, static_cast<char>(v)))
        return;
    // A field that no setter accepts fails the test but does not stop it.
    ADD_FAILURE() << "field " << i << " not set";
}

// A packet on `channel` at `seconds` whose fields (index, value) are set, others zero.
inline velintest::SPacket At(Persistance_Kvf_Velin::E_velinChannel channel, double seconds,
                             std::initializer_list<std::pair<int, double>> fields = {})
{
    // The values are copied into a vector because the lambda runs after this call returns, when
    // the initializer list's array no longer exists.
    std::vector<std::pair<int, double>> values(fields);
    // The cast truncates toward zero: 0.25 s gives 2500000 ticks.
    return velintest::SPacket{channel, static_cast<std::int64_t>(seconds * kSecond),
                              [values](Persistance_Kvf::CKvfPacket& p) {
                                  for (const auto& [i, v] : values)
                                      SetNumber(p, i, v);
                              }};
}

// An input file written to a temporary folder and opened for reading.
class SensorFile {
public:
    explicit SensorFile(const std::vector<velintest::SPacket>& packets)
    {
        const auto path = m_dir / "input.velin";
        // EXPECT rather than ASSERT, so a failed write, open or header read is reported while the
        // object is still built.
        EXPECT_TRUE(velintest::WriteVelinFile(path, packets));
        EXPECT_TRUE(m_file.Open(path.string(), false));
        Persistance_Kvf::S_kvfFileHeader header;
        bool unsupported = false;
        EXPECT_TRUE(m_file.ReadHeader(header, unsupported));
    }
    Persistance_Kvf::CKvfChannel* Channel(Persistance_Kvf_Velin::E_velinChannel slot) const
    {
        return m_file.GetChannel(slot);
    }
    Persistance_Kvf_Velin::CKvfVelinFileV3& File() { return m_file; }

private:
    testsupport::TempDir m_dir;
    Persistance_Kvf_Velin::CKvfVelinFileV3 m_file;
};

inline Outils_Temps::CDateTimeSpan Seconds(double s)
{
    return Outils_Temps::CDateTimeSpan(static_cast<std::int64_t>(s * kSecond));
}

} // namespace enginetest
