#pragma once

#include <cstdint>
#include <string>

namespace Application_DecodedTavix2Velin
{

// A calendar date as typed after "/utc"; it may name no real day.
struct SUtcDate
{
    std::int32_t year = 2000;
    std::int32_t month = 1;
    std::int32_t day = 1;
};

struct SDecodedTavix2VelinSettings
{
    std::string inputPath;
    std::string outputPath;
    int equipmentCode = 0;
    SUtcDate firstUtcDate;
    bool firstUtcDateGiven = false;  // "/utc" was given; otherwise firstUtcDate is the default
    std::uint32_t cycleSeconds = 86400;
};

}  // namespace Application_DecodedTavix2Velin
