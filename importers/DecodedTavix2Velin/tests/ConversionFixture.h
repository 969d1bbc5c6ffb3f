/*
 * Test helpers that write logs in the decoded INS text layout and read back the converted output
 * file. Num, Join and the frame writers build lines the parser accepts: a keyword padded to six
 * characters, ':' as the seventh character, TAB-separated values and CRLF. ImuRun strings IMU
 * frames together. CConversion writes the log to a temporary directory and runs
 * RunDecodedTavixConversion with a recorder for its messages. It then opens the output, and Read
 * and Field pull typed packets and values from it.
 */
#pragma once

#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "importers/DecodedTavix2Velin/app/DecodedTavix2VelinWorkerThread.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace decodedtest
{

// Ticks per second of packet dates, consistent with the 200,000-tick date the tests expect for
// 0.02 s.
constexpr std::int64_t kSecond = 10'000'000;

// Numbers as the INS writes them, always with a '.'.
inline std::string Num(double value)
{
    char text[64];
    // Fixed notation with seven decimals, e.g. 1000.02 becomes "1000.0200000", so no exponent form
    // appears.
    std::snprintf(text, sizeof text, "%.7f", value);
    return text;
}

inline std::string Join(const std::string& keyword, const std::vector<std::string>& values)
{
    std::string line = keyword;
    // Pads or cuts the keyword to six characters so that ':' lands at index 6, where
    // GetKeywordCode expects it.
    line.resize(6, ' ');
    line += ':';
    for (std::size_t i = 0; i < values.size(); ++i)
        line += (i ? "\t" : "") + values[i];
    return line + "\r\n";
}

struct SImu
{
    // ImuRun sets it modulo 6000.
    int counter = 0;
    double time = 0.0;
    double gyro[3] = {0, 0, 0};
    double acc[3] = {0, 0, 0};
    const char* sensorStatus = "0";
    const char* algorithm1 = "0";
    const char* algorithm2 = "0";
};

// Generation III frame.
inline std::string Imu(const SImu& f)
{
    // Twenty values after the keyword: counter, gyros, accelerometers, eight zeros, three status
    // words, a zero and the time, matching the IMU row's 21 fields.
    std::vector<std::string> v{std::to_string(f.counter)};
    for (double g : f.gyro)
        v.push_back(Num(g));
    for (double a : f.acc)
        v.push_back(Num(a));
    for (int i = 0; i < 8; ++i)
        v.push_back("0");
    v.insert(v.end(), {f.sensorStatus, f.algorithm1, f.algorithm2, "0", Num(f.time)});
    return Join("IMU", v);
}

// Generation II frame.
inline std::string FogAcc(const SImu& f)
{
    // Fifteen values: counter, gyros, accelerometers, four zeros, three status words and the time,
    // matching FOGACC's 16 fields.
    std::vector<std::string> v{std::to_string(f.counter)};
    for (double g : f.gyro)
        v.push_back(Num(g));
    for (double a : f.acc)
        v.push_back(Num(a));
    v.insert(v.end(), {"0", "0", "0", "0", f.sensorStatus, f.algorithm1, f.algorithm2, Num(f.time)});
    return Join("FOGACC", v);
}

inline std::string Imu16(const SImu& f)
{
    // Format 16 first, then nine values, giving the 11 fields that IMU___ requires.
    std::vector<std::string> v{"16", std::to_string(f.counter)};
    for (double g : f.gyro)
        v.push_back(Num(g));
    for (double a : f.acc)
        v.push_back(Num(a));
    v.insert(v.end(), {f.sensorStatus, Num(f.time)});
    return Join("IMU___", v);
}

// `count` frames at 100 Hz from counter `first`, time t0 + counter / 100.
template <class Writer>
std::string ImuRun(Writer writer, int first, int count, double t0)
{
    std::string text;
    for (int i = first; i < first + count; ++i)
    {
        SImu f;
        // The counter wraps at 6000 while the time keeps rising by 0.01 s per frame.
        f.counter = i % 6000;
        f.time = t0 + i * 0.01;
        text += writer(f);
    }
    return text;
}

class CRecorder : public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float) override {}
    void OnMessage(int level, const char* text) override
    {
        // Level and text joined by one space, e.g. "1 Out of USBL channel, ...", which the tests
        // compare exactly.
        messages.push_back(std::to_string(level) + " " + text);
    }
    bool Has(const std::string& message) const
    {
        for (const std::string& m : messages)
            if (m == message)
                return true;
        return false;
    }
    std::vector<std::string> messages;
};

// Converts a log and reads back what the output holds.
class CConversion
{
public:
    // The whole conversion runs in the constructor; result, opened and recorder are ready once it
    // returns.
    explicit CConversion(const std::string& log, int equipment = 8, const std::string& configuration = "",
                         Application_DecodedTavix2Velin::SUtcDate firstUtcDate = {2024, 2, 28}, bool utcGiven = true)
    {
        EXPECT_TRUE(testsupport::WriteFileBytes(m_dir / "log.txt", log));
        // conf.xml is written only for a non-empty configuration, but its path is passed to the
        // conversion either way.
        if (!configuration.empty())
        {
            EXPECT_TRUE(testsupport::WriteFileBytes(m_dir / "conf.xml", configuration));
        }
        Application_DecodedTavix2Velin::SDecodedTavix2VelinSettings settings;
        settings.inputPath = (m_dir / "log.txt").string();
        settings.outputPath = (m_dir / "out.velin").string();
        settings.equipmentCode = equipment;
        settings.firstUtcDate = firstUtcDate;
        settings.firstUtcDateGiven = utcGiven;
        result = Application_DecodedTavix2Velin::RunDecodedTavixConversion(settings, (m_dir / "conf.xml").string(),
                                                                          recorder);
        // opened stays false when the output cannot be opened or its header cannot be read.
        if (m_file.Open(settings.outputPath, false))
        {
            Persistance_Kvf::S_kvfFileHeader header;
            bool unsupported = false;
            opened = m_file.ReadHeader(header, unsupported);
        }
    }

    template <class P>
    std::vector<P> Read(Persistance_Kvf_Velin::E_velinChannel slot)
    {
        std::vector<P> packets;
        Persistance_Kvf::CKvfChannel* channel = m_file.GetChannel(slot);
        // A channel absent from the output gives an empty vector, which tests use to show a frame
        // went elsewhere.
        if (!channel)
            return packets;
        // Rewinding lets repeated Read calls on one channel each return all of its packets.
        channel->Rewind();
        for (P packet; channel->ReadNext(packet);)
            packets.push_back(packet);
        return packets;
    }

    static std::int64_t Date(const Persistance_Kvf::CKvfDatedPacket& packet) { return packet.GetDate().GetTicks(); }

    Application::EJobResult result = Application::EJobResult::none;
    bool opened = false;
    CRecorder recorder;

private:
    testsupport::TempDir m_dir;
    Persistance_Kvf_Velin::CKvfVelinFileV3 m_file;
};

template <class P, class T>
T Field(const P& packet, int index)
{
    T value{};
    // The getter follows T; any T not listed, such as std::uint8_t, falls through to
    // GetUCharValue, and value starts at zero.
    if constexpr (std::is_same_v<T, float>)
        EXPECT_TRUE(packet.GetFloatValue(index, value));
    else if constexpr (std::is_same_v<T, double>)
        EXPECT_TRUE(packet.GetDoubleValue(index, value));
    else if constexpr (std::is_same_v<T, std::int32_t>)
        EXPECT_TRUE(packet.GetLongValue(index, value));
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        EXPECT_TRUE(packet.GetULongValue(index, value));
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        EXPECT_TRUE(packet.GetUShortValue(index, value));
    else
        EXPECT_TRUE(packet.GetUCharValue(index, value));
    return value;
}

}  // namespace decodedtest
