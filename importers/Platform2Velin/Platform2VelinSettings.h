/*
 * Input file to read and output file to create for one Platform2Velin conversion.
 */
#pragma once

#include <string>

namespace Application_Platform2Velin
{

struct SPlatform2VelinSettings
{
    std::string inputPath;
    std::string outputPath;
};

}  // namespace Application_Platform2Velin
