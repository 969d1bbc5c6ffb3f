/*
 * Each input line goes through the platform record parser's recognition step and both its dated
 * and relative record parsers, each parser into its own default record.
 */
#include "fuzz/FuzzInput.h"
#include "importers/Platform2Velin/PlatformRecord.h"

using namespace Application_Platform2Velin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CPlatformRecordParser parser;
    for (std::string_view line : fuzz::SplitLines(data, size))
    {
        std::string copy(line);
        (void)parser.Recognise(copy);
        SPlatformRecord dated;
        parser.ParseDatedRecord(copy, dated);
        SPlatformRecord relative;
        parser.ParseRelativeRecord(copy, relative);
    }
    return 0;
}
