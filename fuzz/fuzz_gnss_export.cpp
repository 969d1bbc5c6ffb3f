/*
 * Each input line goes through the Novatel record parser's shape test and both its comma and tab
 * record parsers, each parser into its own default record.
 */
#include "fuzz/FuzzInput.h"
#include "importers/Novatel2Velin/NovatelRecord.h"

using namespace Application_Novatel2Velin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CNovatelRecordParser parser;
    for (std::string_view line : fuzz::SplitLines(data, size))
    {
        // One std::string copy of the line serves all three calls.
        std::string copy(line);
        (void)CNovatelRecordParser::HasDataShape(copy);
        SNovatelRecord record;
        parser.ParseCommaRecord(copy, record);
        SNovatelRecord tab;
        parser.ParseTabRecord(copy, tab);
    }
    return 0;
}
