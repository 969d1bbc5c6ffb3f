#pragma once

#include "common/time/DateTimeSpan.h"

#include <string>

namespace Application_Velin2Txt
{

// The options of one dump.
struct SVelin2TxtSettings
{
    bool header = true;  // header rows first
    bool imu = false;    // IMU packets and their header row
    Outils_Temps::CDateTimeSpan from{0, Outils_Temps::CDateTimeSpan::kInvalid};  // invalid: not given
    Outils_Temps::CDateTimeSpan to{0, Outils_Temps::CDateTimeSpan::kInvalid};
    std::string inputPath;
    std::string outputPath;
};

}  // namespace Application_Velin2Txt
