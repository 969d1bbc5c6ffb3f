#pragma once

#include "adaptors/coordinates/GeographicPositionAdaptor.h"
#include "adaptors/numeric/NumericValueAdaptor.h"
#include "adaptors/time/DateTimeAdaptor.h"
#include "common/time/DateTime.h"

#include <cstdint>
#include <string_view>

namespace Application_Novatel2Velin
{

// One position of a trajectory export.
struct SNovatelRecord
{
    Outils_Temps::CDateTime date;
    std::uint8_t quality = 0;  // low byte of the solution quality
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
    double stdDevNorth = 0.0;
    double stdDevEast = 0.0;
    double stdDevAltitude = 0.0;
    double covarianceXY = 0.0;
    double geoidalSeparation = 0.0;
};

// Reads the records of both export layouts with the value text adaptors.
class CNovatelRecordParser
{
public:
    CNovatelRecordParser();

    // '/' at positions 4 and 7, ',' or TAB at 10, at least 11 characters besides the line break.
    static bool HasDataShape(std::string_view line);
    // False when the field count is wrong or a used field (but the quality) does not parse.
    bool ParseCommaRecord(std::string_view line, SNovatelRecord& record) const;
    bool ParseTabRecord(std::string_view line, SNovatelRecord& record) const;

    // "GPS mode" of a solution quality.
    static std::uint8_t GpsMode(std::uint8_t quality);

private:
    bool ParseDate(std::string_view date, std::string_view time, SNovatelRecord& record) const;
    bool Number(std::string_view field, double& value) const;

    Metier_UserInterface_Text::CDateTimeAdaptor m_date;
    Metier_UserInterface_Text::CGeographicPositionAdaptor m_position;
    Metier_UserInterface_Text::CNumericValueAdaptor m_number;
};

}  // namespace Application_Novatel2Velin
