/*
 * Beacon number, input file and output file of one Vexa2Velin conversion.
 */
#pragma once

#include <string>

namespace Application_Vexa2Velin
{

struct SVexa2VelinSettings
{
    int beacon = 0;  // 1 to 127
    std::string inputPath;
    std::string outputPath;
};

}  // namespace Application_Vexa2Velin
