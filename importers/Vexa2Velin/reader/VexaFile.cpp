/*
 * Reads the "$PTSAG" sentences of a text log and turns each into a USBL or UTC record, then into a
 * Velin packet. Open, FindFirstSentence and MeasureLength come first, because SeekTo refuses any
 * position past the measured length, which stays 0 until MeasureLength runs. Every parse goes
 * through ReadItems, which accepts a sentence only when all its items read and its checksum
 * matches. It then goes through MakeDate, which hands the time of day to the day counter m_days,
 * so dates depend on the order in which lines are parsed. CollectBeacons scans the whole file for
 * its beacon list and then restores m_days, so the conversion pass that follows starts on the same
 * day.
 */
#include "importers/Vexa2Velin/reader/VexaFile.h"

#include "importers/Vexa2Velin/reader/SentenceScanner.h"
#include "importers/textlog/SentenceChecksum.h"

#include <algorithm>
#include <cmath>

namespace Persistance
{
using Persistance_Kvf_Velin::CKvfVelinUsblPacketV1;
using Persistance_Kvf_Velin::CKvfVelinUtcPacketV2;

bool CVexaFile::FindFirstSentence()
{
    // Each line that is not a sentence moves the start past itself, so on success m_firstSentence
    // is the offset of the first "$PTSAG" line. After a 12-byte "header line\n" and a 9-byte
    // "$OTHER,1\n", that offset is 21. When no line is a sentence, the start ends after the last
    // line read and the result is false.
    m_firstSentence = 0;
    if (!m_reader.IsOpen() || !m_reader.Seek(0))
        return false;
    std::string line;
    while (m_reader.ReadLine(line))
    {
        if (IsSentence(line))
            return true;
        m_firstSentence = m_reader.GetPosition();
    }
    return false;
}

bool CVexaFile::SeekTo(std::int64_t position)
{
    // Before MeasureLength runs, m_length is 0 and only position 0 passes; the end of the file
    // itself is an allowed position.
    if (position < 0 || position > m_length)
        return false;
    return m_reader.Seek(position);
}

void CVexaFile::CollectBeacons()
{
    m_beacons.clear();
    // ParseUsbl reaches m_days through DateOf and MakeDate, so the copy is put back at the end;
    // this scan leaves no day change behind for the pass that reads the same sentences again.
    const Importers_Text::CDayCounter days = m_days;
    if (SeekTo(m_firstSentence))
    {
        std::string line;
        SVexaUsblRecord record;
        while (m_reader.ReadLine(line))
        {
            // Lines that fail to parse are skipped silently, and beacon 0 is never listed,
            // although a beacon-0 sentence still parses.
            if (!IsSentence(line) || !ParseUsbl(line, record) || record.beacon == 0)
                continue;
            // A linear search keeps each beacon once, in the order first met.
            if (std::find(m_beacons.begin(), m_beacons.end(), record.beacon) == m_beacons.end())
                m_beacons.push_back(record.beacon);
        }
    }
    m_days = days;
}

bool CVexaFile::ContainsBeacon(std::uint16_t beacon) const
{
    return std::find(m_beacons.begin(), m_beacons.end(), beacon) != m_beacons.end();
}

// "$PTSAG, #n, hhmmss.sss, day, month, year, beacon, DDmm.mmm, N, DDDmm.mmm, E, status,
// depth, n, n*hh": every item must read and the checksum must match.
bool CVexaFile::ReadItems(std::string_view text, SItems& items)
{
    // Items are read in strict order with a literal comma between them. Sequence, status and the
    // last two numbers only have to read and are not kept, so any status text up to its comma is
    // accepted; the tests pass "V" and "1F".
    CSentenceScanner scan(text);
    std::string_view name, status;
    int sequence = 0, fraction = 0, fractionDigits = 0, latDegrees = 0, lonDegrees = 0, unused = 0, checksum = 0;
    double latMinutes = 0.0, lonMinutes = 0.0, unusedNumber = 0.0;
    char north = 0, east = 0;
    const bool read = scan.Word(6, name) && scan.Literal(',') && (scan.Blanks(), scan.Literal('#')) &&
                      scan.Integer(sequence) && scan.Literal(',') && scan.Integer(items.hours, 2) &&
                      scan.Integer(items.minutes, 2) && scan.Integer(items.seconds, 2) && scan.Literal('.') &&
                      scan.Integer(fraction, 3, &fractionDigits) && scan.Literal(',') && scan.Integer(items.day) &&
                      scan.Literal(',') && scan.Integer(items.month) && scan.Literal(',') &&
                      scan.Integer(items.year) && scan.Literal(',') && scan.Integer(items.beacon) &&
                      scan.Literal(',') && scan.Integer(latDegrees, 2) && scan.Number(latMinutes) &&
                      scan.Literal(',') && (scan.Blanks(), scan.Character(north)) && scan.Literal(',') &&
                      scan.Integer(lonDegrees, 3) && scan.Number(lonMinutes) && scan.Literal(',') &&
                      (scan.Blanks(), scan.Character(east)) && scan.Literal(',') && scan.Until(',', status) &&
                      scan.Literal(',') && scan.Number(items.depth) && scan.Literal(',') && scan.Integer(unused) &&
                      scan.Literal(',') && scan.Number(unusedNumber) && scan.Literal('*') &&
                      scan.FinalHexByte(checksum);
    // The name is checked only once the whole line has read, so a well-formed line under another
    // name, such as "$PTSAX", is refused here.
    if (!read || name != "$PTSAG" || fraction < 0)
        return false;
    // Changing a single digit without updating the checksum, such as depth "100.5" turned into
    // "700.5", fails here.
    if (checksum != Importers_Text::SentenceChecksum(text))
        return false;
    // The fraction is the decimal it is written as: ".5" is half a second.
    items.fraction = fraction / std::pow(10.0, fractionDigits);
    // The minutes follow the two degree digits: "4530.000" gives 45 and 30.0, so 45.5. Any letter
    // other than 'S' keeps the value positive.
    items.latitude = latDegrees + static_cast<float>(latMinutes) / 60.0;
    if (north == 'S')
        items.latitude = -items.latitude;
    // "00130.500" gives 1 + 30.5 / 60. Only 'W' makes it negative, so "18000.000,W" gives -180.
    items.longitude = lonDegrees + static_cast<float>(lonMinutes) / 60.0;
    if (east == 'W')
        items.longitude = -items.longitude;
    return true;
}

Outils_Temps::CDateTimeSpan CVexaFile::DateOf(const SItems& items)
{
    // The ticks are cut toward zero to a whole number before the cast.
    double ticks = std::trunc(MakeDate(items.hours, items.minutes, items.seconds + items.fraction));
    // NaN and magnitudes of 9e18 or more become 0, which keeps the cast within the 64-bit range,
    // whose limit is about 9.22e18.
    if (!(std::fabs(ticks) < 9e18))
        ticks = 0.0;
    return Outils_Temps::CDateTimeSpan(static_cast<std::int64_t>(ticks));
}

bool CVexaFile::ParseUsbl(std::string_view text, SVexaUsblRecord& record)
{
    SItems items;
    if (!ReadItems(text, items))
        return false;
    record.date = DateOf(items);
    record.beacon = static_cast<std::uint16_t>(items.beacon);
    record.latitude = items.latitude;
    record.longitude = items.longitude;
    // The depth is negated: a depth of 100.5 gives an altitude of -100.5.
    record.altitude = -static_cast<float>(items.depth);
    return true;
}

// Builds the date the same way as ParseUsbl, through m_days, and keeps the calendar items as the
// sentence sent them.
bool CVexaFile::ParseUtc(std::string_view text, SVexaUtcRecord& record)
{
    SItems items;
    if (!ReadItems(text, items))
        return false;
    record.date = DateOf(items);
    record.year = static_cast<std::uint16_t>(items.year);
    record.month = static_cast<std::uint8_t>(items.month);
    record.day = static_cast<std::uint8_t>(items.day);
    record.hour = static_cast<std::uint8_t>(items.hours);
    record.minute = static_cast<std::uint8_t>(items.minutes);
    // The second keeps its fraction: "123456.789" gives 56.789.
    record.second = static_cast<float>(items.seconds + items.fraction);
    return true;
}

bool CVexaFile::FillUtcPacket(const SVexaUtcRecord& record, CKvfVelinUtcPacketV2& packet)
{
    // Every field is set on a cleared packet, with delay 0, rejection 3 and drift 0 fixed; the
    // result is always true.
    packet.Clear();
    packet.SetDateValue(CKvfVelinUtcPacketV2::E_date, record.date);
    packet.SetFloatValue(CKvfVelinUtcPacketV2::E_delay, 0.0f);
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_rejection, 3);
    packet.SetUShortValue(CKvfVelinUtcPacketV2::E_utcYear, record.year);
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcMonth, record.month);
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcDay, record.day);
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcHour, record.hour);
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcMinute, record.minute);
    packet.SetFloatValue(CKvfVelinUtcPacketV2::E_utcSecond, record.second);
    packet.SetDoubleValue(CKvfVelinUtcPacketV2::E_realtimeDrift, 0.0);
    return true;
}

bool CVexaFile::FillUsblPacket(const SVexaUsblRecord& record, CKvfVelinUsblPacketV1& packet)
{
    // Follows the same pattern as the UTC packet: mode 1, both rejections 3, and every deviation
    // and the covariance 0; the result is always true.
    packet.Clear();
    packet.SetDateValue(CKvfVelinUsblPacketV1::E_date, record.date);
    packet.SetFloatValue(CKvfVelinUsblPacketV1::E_delay, 0.0f);
    packet.SetUCharValue(CKvfVelinUsblPacketV1::E_horizontalRejection, 3);
    packet.SetUCharValue(CKvfVelinUsblPacketV1::E_verticalRejection, 3);
    packet.SetUShortValue(CKvfVelinUsblPacketV1::E_beacon, record.beacon);
    packet.SetUCharValue(CKvfVelinUsblPacketV1::E_mode, 1);
    packet.SetDoubleValue(CKvfVelinUsblPacketV1::E_latitude, record.latitude);
    packet.SetDoubleValue(CKvfVelinUsblPacketV1::E_longitude, record.longitude);
    packet.SetFloatValue(CKvfVelinUsblPacketV1::E_altitude, record.altitude);
    packet.SetFloatValue(CKvfVelinUsblPacketV1::E_stdDevNorth, 0.0f);
    packet.SetFloatValue(CKvfVelinUsblPacketV1::E_stdDevEast, 0.0f);
    packet.SetFloatValue(CKvfVelinUsblPacketV1::E_covarianceXY, 0.0f);
    packet.SetFloatValue(CKvfVelinUsblPacketV1::E_stdDevAltitude, 0.0f);
    return true;
}

double CVexaFile::MakeDate(int hours, int minutes, double seconds)
{
    // Seconds of the day times 1e7 give ticks of 100 ns, so 10:00:10.5 becomes 360 105 000 000.
    // The day counter then makes the value grow across midnights, and the tests expect 23:59:59
    // followed by 00:00:01 to give 86 401 s.
    return m_days.ToContinuous((hours * 3600.0 + minutes * 60.0 + seconds) * 1e7);
}

}  // namespace Persistance
