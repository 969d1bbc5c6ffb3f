/*
 * Parses the TAB-separated lines of a platform orientation file. Recognise looks at one line and
 * decides whether the file is relative (seconds, then three angles) or dated (date, time, then
 * three angles); the matching record parser then reads each line of that kind. Both parsers split
 * the line with Fields and parse into a local record, copying it to the caller only when every
 * field is valid, so a rejected line leaves the caller's record unchanged. Dates go through one
 * date adaptor set to year-month-day notation, and numbers go through one numeric adaptor.
 */
#include "importers/Platform2Velin/PlatformRecord.h"

#include "common/types/NumberParsers.h"

#include <cmath>
#include <string>
#include <vector>

namespace Application_Platform2Velin
{
namespace
{
// The TAB-separated fields, at most `limit` + 1 of them (one more tells "too many").
std::vector<std::string_view> Fields(std::string_view line, std::size_t limit)
{
    std::vector<std::string_view> fields;
    std::size_t begin = 0;
    // Stops after limit + 1 fields even if more tabs follow: limit 4 on "a\tb\tc\td\te\tf" gives
    // five fields, the last being "e". An empty line gives one empty field.
    while (fields.size() <= limit)
    {
        const std::size_t end = line.find('\t', begin);
        fields.push_back(line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos)
            break;
        begin = end + 1;
    }
    return fields;
}
}  // namespace

CPlatformRecordParser::CPlatformRecordParser()
{
    m_date.SetNotation(Metier_UserInterface_Text::DateNotation::YearMonthDay);
}

bool CPlatformRecordParser::ParseDate(std::string_view date, std::string_view time,
                                      Outils_Temps::CDateTime& value) const
{
    std::string text(date);
    text += ' ';
    text += time;
    return m_date.Parse(text, value);
}

EPlatformKind CPlatformRecordParser::Recognise(std::string_view line) const
{
    const auto fields = Fields(line, 5);
    double seconds = 0.0;
    if (fields.size() == 4 && ParseDouble(fields[0], seconds))
        return EPlatformKind::relative;
    Outils_Temps::CDateTime date;
    if (fields.size() == 5 && ParseDate(fields[0], fields[1], date))
        return EPlatformKind::dated;
    return EPlatformKind::open;
}

bool CPlatformRecordParser::ParseAngles(std::string_view heading, std::string_view roll, std::string_view pitch,
                                        SPlatformRecord& record) const
{
    std::size_t stop = 0;
    return m_number.Parse(heading, record.heading) && m_number.Parse(roll, record.roll) &&
           m_number.Parse(pitch, record.pitch, &stop);
}

bool CPlatformRecordParser::ParseDatedRecord(std::string_view line, SPlatformRecord& record) const
{
    const auto fields = Fields(line, 5);
    SPlatformRecord parsed;
    if (fields.size() != 5 || !ParseDate(fields[0], fields[1], parsed.date) ||
        !ParseAngles(fields[2], fields[3], fields[4], parsed))
        return false;
    record = parsed;
    return true;
}

bool CPlatformRecordParser::ParseRelativeRecord(std::string_view line, SPlatformRecord& record) const
{
    const auto fields = Fields(line, 4);
    SPlatformRecord parsed;
    double seconds = 0.0;
    if (fields.size() != 4 || !m_number.Parse(fields[0], seconds) || !ParseAngles(fields[1], fields[2], fields[3], parsed))
        return false;
    // Seconds become 100-ns ticks, truncated toward zero: 12.5 gives 125000000.
    const double ticks = std::trunc(seconds * 1e7);
    // A time beyond the date range cannot be a packet date.
    if (!(std::fabs(ticks) < 9e18))
        return false;
    parsed.ticks = static_cast<std::int64_t>(ticks);
    record = parsed;
    return true;
}

}  // namespace Application_Platform2Velin
