/*
 * Reads an NMEA log one line at a time and turns the current line into GGA, GST or ZDA frames.
 * GetSentenceType classifies the line by its three type letters. Each Parse method checks the
 * checksum, splits the fields after the time with CFields, fills a fresh frame, and assigns it to
 * the caller's frame only on success. SetTime converts the hhmmss time into ticks of 1e7 per
 * second through m_days.
 */
#include "importers/Nmea2Velin/reader/NmeaFile.h"

#include "importers/textlog/LeadingNumber.h"
#include "importers/textlog/SentenceChecksum.h"

#include <array>
#include <cmath>

namespace Persistance
{
using Importers_Text::LeadingDouble;
using Importers_Text::LeadingInteger;

namespace
{
std::string_view Sub(std::string_view text, std::size_t pos, std::size_t count = std::string_view::npos)
{
    // A position past the end gives an empty view where substr would throw, so short lines parse
    // as empty fields.
    if (pos >= text.size())
        return {};
    return text.substr(pos, count);
}

// The fields of a sentence after its time field, up to the '*'. A field is present only when
// a comma closes it; the text before the '*' is the open last one.
class CFields
{
public:
    static constexpr std::size_t kMax = 24;

    explicit CFields(std::string_view line)
    {
        const std::size_t star = line.find('*');
        std::string_view body = line.substr(0, star);
        // The time starts at offset 7, after a sentence head such as $GPGGA and its comma.
        const std::size_t timeEnd = body.find(',', 7);
        m_time = Sub(body, 7, timeEnd == std::string_view::npos ? std::string_view::npos : timeEnd - 7);
        if (timeEnd == std::string_view::npos)
            return;
        std::size_t begin = timeEnd + 1;
        // For "$GPGST,120000,a,b,c,d,e,f,g*hh" the six fields a to f end in commas, and g, the
        // open text before the star, becomes m_last. Fields past kMax are dropped and leave no
        // open last one.
        while (m_count < kMax)
        {
            const std::size_t comma = body.find(',', begin);
            if (comma == std::string_view::npos)
            {
                m_last = Sub(body, begin);
                m_hasLast = true;
                break;
            }
            m_fields[m_count++] = body.substr(begin, comma - begin);
            begin = comma + 1;
        }
    }

    std::string_view Time() const { return m_time; }
    bool Has(std::size_t i) const { return i < m_count; }
    std::string_view operator[](std::size_t i) const { return i < m_count ? m_fields[i] : std::string_view(); }
    // The field, or the open text before the '*' when no comma closes it.
    bool HasOpen(std::size_t i) const { return i < m_count || (i == m_count && m_hasLast); }
    std::string_view Open(std::size_t i) const { return i < m_count ? m_fields[i] : (i == m_count ? m_last : std::string_view()); }

private:
    std::string_view m_time;
    std::array<std::string_view, kMax> m_fields{};
    std::size_t m_count = 0;
    std::string_view m_last;
    bool m_hasLast = false;
};

int ReadChecksum(std::string_view line)
{
    const std::size_t star = line.find('*');
    // A line without a star reads as checksum 0. At most the two hex digits after the star count,
    // so "*4F" gives 79, and a non-hex character stops the read.
    if (star == std::string_view::npos)
        return 0;
    int value = 0;
    std::string_view digits = Sub(line, star + 1, 2);
    for (char c : digits)
    {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

double Coordinate(std::string_view field, std::size_t degreeDigits)
{
    // The field is degrees then minutes, with degreeDigits of 2 for latitude and 3 for longitude:
    // "4807.038" gives 48 + 7.038/60 = 48.1173 degrees.
    const double degrees = LeadingInteger(Sub(field, 0, degreeDigits));
    const double minutes = LeadingDouble(Sub(field, degreeDigits));
    return degrees + minutes / 60.0;
}
}  // namespace

bool CNmeaFile::ReadLine()
{
    return m_reader.ReadLine(m_line);
}

bool CNmeaFile::GetSentenceType()
{
    m_type = E_nmeaUnknown;
    // Shorter lines stay unknown; the type letters sit at offsets 3 to 5, after the $ and the two
    // talker letters.
    if (m_line.size() >= 6)
    {
        const std::string_view kind = std::string_view(m_line).substr(3, 3);
        if (kind == "GGA")
            m_type = E_nmeaGga;
        else if (kind == "GST")
            m_type = E_nmeaGst;
        else if (kind == "ZDA")
            m_type = E_nmeaZda;
    }
    return m_type == E_nmeaUnknown;
}

double CNmeaFile::TimeToTicks(int hours, int minutes, double seconds)
{
    // Seconds of the day at 1e7 ticks per second, so 12:00:00 gives 432000000000 before
    // m_days.ToContinuous.
    const double t = (hours * 3600.0 + minutes * 60.0 + seconds) * 1e7;
    return m_days.ToContinuous(t);
}

bool CNmeaFile::CheckSum(CNmeaFrame&, bool verify, int& read, int& computed) const
{
    read = ReadChecksum(m_line);
    computed = Importers_Text::SentenceChecksum(m_line);
    // With verification off every line passes, but both checksums are still returned for the
    // frame.
    return !verify || read == computed;
}

void CNmeaFile::SetTime(CNmeaFrame& frame, std::string_view timeField)
{
    // hhmmss, a fraction optional. An empty or unreadable time must not move the day counter.
    bool digits = timeField.size() >= 6;
    // The first six characters must be digits; seconds up to 60.999 allow a leap second.
    for (std::size_t i = 0; digits && i < 6; ++i)
        digits = timeField[i] >= '0' && timeField[i] <= '9';
    const int hours = LeadingInteger(Sub(timeField, 0, 2));
    const int minutes = LeadingInteger(Sub(timeField, 2, 2));
    const double seconds = LeadingDouble(Sub(timeField, 4));
    frame.m_hasTime = digits && hours < 24 && minutes < 60 && seconds < 61.0;
    if (!frame.m_hasTime)
    {
        // An invalid time puts the frame at the start of the current day, each day being 864 000
        // 000 000 ticks.
        frame.m_time = Outils_Temps::CDateTimeSpan(static_cast<std::int64_t>(m_days.GetDays()) * 864'000'000'000LL);
        return;
    }
    double ticks = std::trunc(TimeToTicks(hours, minutes, seconds));
    // A garbage time cannot overflow the date.
    if (!(std::fabs(ticks) < 9e18))
        ticks = 0.0;
    frame.m_time = Outils_Temps::CDateTimeSpan(static_cast<std::int64_t>(ticks));
}

bool CNmeaFile::ParseGga(CGgaFrame& record, bool verify)
{
    int read = 0, computed = 0;
    if (!CheckSum(record, verify, read, computed))
        return false;
    const CFields fields(m_line);
    CGgaFrame parsed;
    parsed.m_readChecksum = read;
    parsed.m_computedChecksum = computed;
    parsed.m_geoidalSeparation = 0.0f;
    // GGA fields after the time are latitude, hemisphere, longitude, hemisphere and quality, then
    // altitude at 7 and geoidal separation at 9.
    if (fields.Has(0))
        parsed.m_latitude = Coordinate(fields[0], 2);
    if (fields.Has(1) && fields[1].starts_with('S'))
        parsed.m_latitude = -parsed.m_latitude;
    if (fields.Has(2))
        parsed.m_longitude = Coordinate(fields[2], 3);
    if (fields.Has(3) && fields[3].starts_with('W'))
        parsed.m_longitude = -parsed.m_longitude;
    if (fields.Has(4))
        parsed.m_quality = LeadingInteger(Sub(fields[4], 0, 1));
    if (fields.Has(7))
        parsed.m_altitude = LeadingDouble(fields[7]);
    if (fields.Has(9))
        parsed.m_geoidalSeparation = static_cast<float>(LeadingDouble(fields[9]));
    // An absent field reads as empty, so it counts as a missing coordinate.
    parsed.m_hasCoordinates = !fields[0].empty() && !fields[2].empty();
    SetTime(parsed, fields.Time());
    record = parsed;
    return true;
}

bool CNmeaFile::ParseGst(CGstFrame& record, bool verify)
{
    int read = 0, computed = 0;
    if (!CheckSum(record, verify, read, computed))
        return false;
    const CFields fields(m_line);
    CGstFrame parsed;
    parsed.m_readChecksum = read;
    parsed.m_computedChecksum = computed;
    // GST keeps the standard deviations at 4, 5 and 6. The altitude one is the last field and has
    // no closing comma, hence HasOpen.
    if (fields.Has(4))
        parsed.m_stdDevLatitude = LeadingDouble(fields[4]);
    if (fields.Has(5))
        parsed.m_stdDevLongitude = LeadingDouble(fields[5]);
    if (fields.HasOpen(6))
        parsed.m_stdDevAltitude = LeadingDouble(fields.Open(6));
    SetTime(parsed, fields.Time());
    record = parsed;
    return true;
}

bool CNmeaFile::ParseZda(CZdaFrame& record, bool verify)
{
    int read = 0, computed = 0;
    if (!CheckSum(record, verify, read, computed))
        return false;
    const CFields fields(m_line);
    // A fresh frame would lose m_used, so it is carried over to keep the UTC packet to the first
    // datable ZDA.
    const bool used = record.m_used;
    CZdaFrame parsed;
    parsed.m_readChecksum = read;
    parsed.m_computedChecksum = computed;
    if (fields.Has(0))
        parsed.m_day = LeadingInteger(fields[0]);
    if (fields.Has(1))
        parsed.m_month = LeadingInteger(fields[1]);
    if (fields.Has(2))
        parsed.m_year = LeadingInteger(fields[2]);
    parsed.m_used = used;
    SetTime(parsed, fields.Time());
    record = parsed;
    return true;
}

}  // namespace Persistance
