/*
 * Input and output file paths for one conversion.
 */
#pragma once

#include <string>

namespace Application_Novatel2Velin
{

struct SNovatel2VelinSettings
{
    std::string inputPath;
    std::string outputPath;
};

}  // namespace Application_Novatel2Velin
