#pragma once

#include "common/kvf/velin/VelinPackets.h"
#include "common/time/DateTimeSpan.h"
#include "importers/textlog/DayCounter.h"
#include "importers/textlog/TextLineReader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Persistance
{

struct SVexaUsblRecord
{
    Outils_Temps::CDateTimeSpan date{0};
    std::uint16_t beacon = 0;
    double latitude = 0.0;
    double longitude = 0.0;
    float altitude = 0.0f;
};

struct SVexaUtcRecord
{
    Outils_Temps::CDateTimeSpan date{0};
    std::uint16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    float second = 0.0f;
};

// Reads the "$PTSAG" sentences of an acoustic positioning log: one beacon's position at one
// time per sentence, among lines of other kinds.
class CVexaFile
{
public:
    virtual ~CVexaFile() = default;

    bool Open(const std::string& path, std::string& error) { return m_reader.Open(path, error); }
    void Close() { m_reader.Close(); }
    bool IsOpen() const { return m_reader.IsOpen(); }

    // The line at the read position, without its line end; false at the end of the file.
    bool ReadLine(std::string& line) { return m_reader.ReadLine(line); }
    static bool IsSentence(std::string_view text) { return text.starts_with("$PTSAG"); }

    bool FindFirstSentence();
    void MeasureLength() { m_length = m_reader.GetLength(); }
    bool SeekTo(std::int64_t position);
    std::int64_t GetFirstSentencePosition() const { return m_firstSentence; }
    std::int64_t GetLength() const { return m_length; }
    std::int64_t GetReadPosition() const { return m_reader.GetPosition(); }

    // Lists the beacons (not 0) of the sentences that parse, in the order first met. The scan
    // leaves the day counting as it found it.
    void CollectBeacons();
    bool ContainsBeacon(std::uint16_t beacon) const;
    void GetBeacons(std::vector<std::uint16_t>& beacons) const { beacons = m_beacons; }

    // False for a sentence whose items do not all read or whose checksum differs.
    virtual bool ParseUtc(std::string_view text, SVexaUtcRecord& record);
    virtual bool ParseUsbl(std::string_view text, SVexaUsblRecord& record);
    virtual bool FillUtcPacket(const SVexaUtcRecord& record, Persistance_Kvf_Velin::CKvfVelinUtcPacketV2& packet);
    virtual bool FillUsblPacket(const SVexaUsblRecord& record, Persistance_Kvf_Velin::CKvfVelinUsblPacketV1& packet);

    // A date that goes on growing across midnights, in ticks.
    double MakeDate(int hours, int minutes, double seconds);

private:
    struct SItems
    {
        int hours = 0, minutes = 0, seconds = 0;
        double fraction = 0.0;  // of a second
        int day = 0, month = 0, year = 0, beacon = 0;
        double latitude = 0.0, longitude = 0.0, depth = 0.0;
    };
    static bool ReadItems(std::string_view text, SItems& items);
    Outils_Temps::CDateTimeSpan DateOf(const SItems& items);

    Importers_Text::CTextLineReader m_reader;
    std::int64_t m_firstSentence = 0;
    std::int64_t m_length = 0;
    Importers_Text::CDayCounter m_days;
    std::vector<std::uint16_t> m_beacons;
};

}  // namespace Persistance
