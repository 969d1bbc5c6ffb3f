#pragma once

#include <string>

namespace Application_Nmea2Velin
{

struct SNmea2VelinSettings
{
    bool verifyChecksum = true;
    bool remote = false;  // standard output then carries protocol lines only
    std::string inputPath;
    std::string outputPath;
};

}  // namespace Application_Nmea2Velin
