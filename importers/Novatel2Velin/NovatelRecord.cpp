/*
 * Parses lines of a trajectory export into position records. HasDataShape is a quick test of the
 * date prefix that the job uses to pick candidate lines. ParseCommaRecord and ParseTabRecord then
 * split the line into an exact number of fields and read the fields each layout uses through the
 * date, coordinate and number adaptors. Both parse into a local record and copy it out only when
 * every field they read parses, so a failed line leaves the caller's record unchanged.
 */
#include "importers/Novatel2Velin/NovatelRecord.h"

#include "importers/textlog/LeadingNumber.h"

#include <array>
#include <string>

namespace Application_Novatel2Velin
{
namespace
{
// Cuts the line at every separator; false unless there are exactly N fields.
template <std::size_t N>
bool Split(std::string_view line, char separator, std::array<std::string_view, N>& fields)
{
    std::size_t count = 0;
    std::size_t begin = 0;
    for (;;)
    {
        const std::size_t end = line.find(separator, begin);
        // The count is checked before each write, so a line with more than N fields returns false
        // without writing past the array.
        if (count == N)
            return false;
        // The last field runs to the end of the line: "a,,b" with N = 3 yields "a", "" and "b".
        fields[count++] = line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        if (end == std::string_view::npos)
            break;
        begin = end + 1;
    }
    // Fewer fields than N fails here, and an empty line counts as one empty field.
    return count == N;
}
}  // namespace

CNovatelRecordParser::CNovatelRecordParser()
{
    // Dates are read year first, matching text such as "2011/03/04 10:00:00.25".
    m_date.SetNotation(Metier_UserInterface_Text::DateNotation::YearMonthDay);
}

bool CNovatelRecordParser::HasDataShape(std::string_view line)
{
    // Only the separator positions are checked, not the digits: "    /03/04," passes here and
    // fails later in the date parse. The size test keeps index 10 in range.
    return line.size() >= 11 && line[4] == '/' && line[7] == '/' && (line[10] == ',' || line[10] == '\t');
}

std::uint8_t CNovatelRecordParser::GpsMode(std::uint8_t quality)
{
    // Qualities 1 to 6 each have their own mode; any other value, including 0 and 7, gives 1.
    switch (quality)
    {
    case 1: return 4;
    case 2: return 5;
    case 3: return 9;
    case 4: return 2;
    case 5: return 1;
    case 6: return 0;
    default: return 1;
    }
}

bool CNovatelRecordParser::ParseDate(std::string_view date, std::string_view time, SNovatelRecord& record) const
{
    // The date and time fields are joined with one space so that the adaptor reads them as a
    // single date and time.
    std::string text(date);
    text += ' ';
    text += time;
    return m_date.Parse(text, record.date);
}

bool CNovatelRecordParser::Number(std::string_view field, double& value) const
{
    return m_number.Parse(field, value);
}

bool CNovatelRecordParser::ParseCommaRecord(std::string_view line, SNovatelRecord& record) const
{
    // The comma layout needs exactly 26 fields, so 25 or 27 are rejected by Split. Only fields 0
    // to 2, 8 to 10, 20, 22 and 24 are read. The last field is never used, so whatever ends the
    // line does not matter.
    std::array<std::string_view, 26> f;
    if (!Split(line, ',', f))
        return false;
    SNovatelRecord parsed;
    if (!ParseDate(f[0], f[1], parsed) || !m_position.Latitude().ParseCoordinate(f[8], parsed.latitude) ||
        !m_position.Longitude().ParseCoordinate(f[9], parsed.longitude) || !Number(f[10], parsed.altitude) ||
        !Number(f[20], parsed.stdDevNorth) || !Number(f[22], parsed.stdDevEast) ||
        !Number(f[24], parsed.stdDevAltitude))
        return false;
    // Quality is never a reason to reject a line: LeadingInteger's result is cut to its low byte,
    // so "262" gives 6.
    parsed.quality = static_cast<std::uint8_t>(Importers_Text::LeadingInteger(f[2]) & 0xFF);
    record = parsed;
    return true;
}

bool CNovatelRecordParser::ParseTabRecord(std::string_view line, SNovatelRecord& record) const
{
    // The tab layout needs exactly 13 fields and reads fields 0 to 10; fields 11 and 12 are
    // ignored.
    std::array<std::string_view, 13> f;
    if (!Split(line, '\t', f))
        return false;
    SNovatelRecord parsed;
    if (!ParseDate(f[0], f[1], parsed) || !m_position.Latitude().ParseCoordinate(f[2], parsed.latitude) ||
        !m_position.Longitude().ParseCoordinate(f[3], parsed.longitude) || !Number(f[4], parsed.altitude) ||
        !Number(f[5], parsed.stdDevNorth) || !Number(f[6], parsed.stdDevEast) ||
        !Number(f[7], parsed.stdDevAltitude) || !Number(f[8], parsed.covarianceXY) ||
        !Number(f[10], parsed.geoidalSeparation))
        return false;
    parsed.quality = static_cast<std::uint8_t>(Importers_Text::LeadingInteger(f[9]) & 0xFF);
    record = parsed;
    return true;
}

}  // namespace Application_Novatel2Velin
