#pragma once

#include "adaptors/numeric/NumericValueAdaptor.h"
#include "adaptors/time/DateTimeAdaptor.h"
#include "common/time/DateTime.h"

#include <cstdint>
#include <string_view>

namespace Application_Platform2Velin
{

enum class EPlatformKind
{
    open,      // not recognised yet
    relative,  // seconds, heading, roll, pitch
    dated,     // date, time, heading, roll, pitch
};

struct SPlatformRecord
{
    Outils_Temps::CDateTime date;  // dated kind
    std::int64_t ticks = 0;        // relative kind: the time in 100-ns ticks
    double heading = 0.0;
    double roll = 0.0;
    double pitch = 0.0;
};

// Reads the TAB-separated lines of a platform orientation file.
class CPlatformRecordParser
{
public:
    CPlatformRecordParser();

    EPlatformKind Recognise(std::string_view line) const;
    bool ParseDatedRecord(std::string_view line, SPlatformRecord& record) const;
    bool ParseRelativeRecord(std::string_view line, SPlatformRecord& record) const;

private:
    bool ParseDate(std::string_view date, std::string_view time, Outils_Temps::CDateTime& value) const;
    // The last field may carry text after its number.
    bool ParseAngles(std::string_view heading, std::string_view roll, std::string_view pitch,
                     SPlatformRecord& record) const;

    Metier_UserInterface_Text::CDateTimeAdaptor m_date;
    Metier_UserInterface_Text::CNumericValueAdaptor m_number;
};

}  // namespace Application_Platform2Velin
