#pragma once

#include "common/time/DateTime.h"
#include "common/time/DateTimeSpan.h"

#include <string>

namespace Application_Velin2Geo
{

// The options of one export.
struct SVelin2GeoSettings
{
    std::string format = "KML";  // OGR driver name
    std::string channel;         // upper case
    int decimation = 0;
    Outils_Temps::CDateTimeSpan from{0, Outils_Temps::CDateTimeSpan::kInvalid};  // invalid: not given
    Outils_Temps::CDateTimeSpan to{0, Outils_Temps::CDateTimeSpan::kInvalid};
    Outils_Temps::CDateTimeSpan timeOffset{0};
    Outils_Temps::CDateTime utcOrigin;  // invalid: not given; holds at file time 0
    std::string inputPath;
    std::string outputPath;
};

}  // namespace Application_Velin2Geo
