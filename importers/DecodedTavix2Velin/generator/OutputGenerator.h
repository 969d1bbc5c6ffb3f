#pragma once

#include "common/time/DateTime.h"
#include "importers/DecodedTavix2Velin/file/DecodedTavixFile.h"
#include "importers/DecodedTavix2Velin/parser/DecodedTavixParser.h"

#include <string>

namespace Application_DecodedTavix2Velin
{

// A parser that writes an output file from the frames it decodes.
class COutputGenerator : public Communication_Protocole_DecodedTavix::CDecodedTavixParser
{
public:
    // Scans the input's first lines, creates the output and sets up the dating; the line
    // loop runs only after it answered true.
    virtual bool Init(Persistance_DecodedTavix::CDecodedTavixFile& input, const std::string& outputPath,
                      const Outils_Temps::CDateTime& startDate, double cycleSeconds) = 0;
};

}  // namespace Application_DecodedTavix2Velin
