#pragma once

#include "common/time/DateTimeSpan.h"

#include <string>

namespace Application_Velout2Kml
{

// The options of one export.
struct SVelout2KmlSettings
{
    int decimation = 0;
    bool showTime = true;
    bool track = false;
    std::string trackColor;  // empty: the configuration's
    bool fixedPointColor = false;
    std::string pointColor = "fff0f0f0";
    int outputPoint = 0;  // 0 main point, 1 to 3 lever-arm points A to C
    std::string inputPath;
    std::string outputPath;
    bool clampToGround = true;
    float altitudeScale = 1.0f;
    float altitudeOffset = 0.0f;
    Outils_Temps::CDateTimeSpan from{0, Outils_Temps::CDateTimeSpan::kInvalid};  // invalid: not given
    Outils_Temps::CDateTimeSpan to{0, Outils_Temps::CDateTimeSpan::kInvalid};
};

}  // namespace Application_Velout2Kml
