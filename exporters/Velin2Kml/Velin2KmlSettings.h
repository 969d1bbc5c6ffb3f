#pragma once

#include "common/time/DateTime.h"
#include "common/time/DateTimeSpan.h"

#include <string>

namespace Application_Velin2Kml
{

// The options of one export.
struct SVelin2KmlSettings
{
    std::string channel;  // upper case
    int decimation = 0;
    bool showTime = true;
    bool track = false;
    std::string trackColor;  // empty: the configuration's
    bool fixedPointColor = false;
    std::string pointColor = "fff0f0f0";
    bool clampToGround = true;
    float altitudeScale = 1.0f;
    float altitudeOffset = 0.0f;
    Outils_Temps::CDateTimeSpan from{0, Outils_Temps::CDateTimeSpan::kInvalid};  // invalid: not given
    Outils_Temps::CDateTimeSpan to{0, Outils_Temps::CDateTimeSpan::kInvalid};
    Outils_Temps::CDateTimeSpan timeOffset{0};
    Outils_Temps::CDateTime utcOrigin;  // invalid: not given; holds at file time 0
    std::string inputPath;
    std::string outputPath;
};

}  // namespace Application_Velin2Kml
