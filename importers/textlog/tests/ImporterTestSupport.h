/*
 * CRecordingNotifier appends progress and messages under a mutex, while its queries read the
 * vectors without taking it. The packet readers open an input file, read its header, then read one
 * channel until ReadNext stops; any failure gives an empty result. A macro builds typed field
 * getters.
 */
#pragma once

// Helpers of the text-log importers' tests: a notifier that records, packets read back
// from a new input file, and files written in a temporary folder.

#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "importers/framework/converter/ConverterInterfaces.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace importertest
{

struct SMessage
{
    int level;
    std::string text;
};

class CRecordingNotifier : public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float percent) override
    {
        std::lock_guard lock(m_mutex);
        progress.push_back(percent);
    }
    void OnMessage(int level, const char* text) override
    {
        std::lock_guard lock(m_mutex);
        // The text is copied, so the caller's buffer need not outlive the call.
        messages.push_back({level, text});
    }
    // True only when both the level and the text match exactly.
    bool Has(int level, const std::string& text) const
    {
        for (const SMessage& m : messages)
            if (m.level == level && m.text == text)
                return true;
        return false;
    }
    // Counts matches of the text at every level.
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const SMessage& m : messages)
            n += m.text == text ? 1 : 0;
        return n;
    }
    bool HasLevel(int level) const
    {
        for (const SMessage& m : messages)
            if (m.level == level)
                return true;
        return false;
    }
    std::string Dump() const
    {
        // One line per message, as "2 done" for level 2.
        std::string all;
        for (const SMessage& m : messages)
            all += std::to_string(m.level) + " " + m.text + "\n";
        return all;
    }

    std::vector<SMessage> messages;
    std::vector<float> progress;

private:
    std::mutex m_mutex;
};

// Every packet of one channel of an input file, in order; empty when the file cannot be read.
template <class P>
std::vector<P> ReadPackets(const std::string& path, Persistance_Kvf_Velin::E_velinChannel slot)
{
    std::vector<P> packets;
    Persistance_Kvf_Velin::CKvfVelinFileV3 file;
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    // The unsupported flag is not inspected; only the results of Open and ReadHeader decide.
    if (!file.Open(path, false) || !file.ReadHeader(header, unsupported))
        return packets;
    Persistance_Kvf::CKvfChannel* channel = file.GetChannel(slot);
    if (!channel)
        return packets;
    P packet;
    // One packet object is reused; each read is pushed as a copy.
    while (channel->ReadNext(packet))
        packets.push_back(packet);
    return packets;
}

// The producer text of an input file's header; empty when it cannot be read.
inline std::string ReadProducer(const std::string& path)
{
    Persistance_Kvf_Velin::CKvfVelinFileV3 file;
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    if (!file.Open(path, false) || !file.ReadHeader(header, unsupported))
        return {};
    // strnlen stops at the field's size when the producer text fills it without a terminator.
    return std::string(header.producer, strnlen(header.producer, sizeof header.producer));
}

inline void WriteText(const std::string& path, const std::string& text)
{
    // Binary mode writes the text byte for byte, with no newline translation.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::int64_t DateOf(const Persistance_Kvf::CKvfPacket& packet)
{
    Outils_Temps::CDateTimeSpan date;
    // Reads the date value at index 0 and returns its ticks.
    packet.GetDateValue(0, date);
    return date.GetTicks();
}

// Defines Get<getter>(packet, index), which returns a value-initialised T, zero, unless
// packet.Get<getter>Value writes it.
#define IMPORTERTEST_FIELD(T, getter)                  \
    template <class P>                                 \
    T Get##getter(const P& packet, int index)          \
    {                                                  \
        T value{};                                     \
        packet.Get##getter##Value(index, value);       \
        return value;                                  \
    }
// Gives GetDouble, GetFloat, GetUChar and GetUShort.
IMPORTERTEST_FIELD(double, Double)
IMPORTERTEST_FIELD(float, Float)
IMPORTERTEST_FIELD(std::uint8_t, UChar)
IMPORTERTEST_FIELD(std::uint16_t, UShort)
#undef IMPORTERTEST_FIELD

}  // namespace importertest
