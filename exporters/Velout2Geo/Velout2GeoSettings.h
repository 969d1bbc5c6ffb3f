#pragma once

#include "common/time/DateTimeSpan.h"

#include <string>

namespace Application_Velout2Geo
{

// The options of one export.
struct SVelout2GeoSettings
{
    std::string format = "KML";  // OGR driver name
    int decimation = 0;
    int outputPoint = 0;  // 0 main point, 1 to 3 lever-arm points A to C
    Outils_Temps::CDateTimeSpan from{0, Outils_Temps::CDateTimeSpan::kInvalid};  // invalid: not given
    Outils_Temps::CDateTimeSpan to{0, Outils_Temps::CDateTimeSpan::kInvalid};
    std::string inputPath;
    std::string outputPath;
};

}  // namespace Application_Velout2Geo
