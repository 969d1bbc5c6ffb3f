#include "fuzz/FuzzInput.h"
#include "importers/Vexa2Velin/reader/VexaFile.h"

using namespace Persistance;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CVexaFile parser;
    for (std::string_view line : fuzz::SplitLines(data, size))
    {
        std::string copy(line);
        SVexaUtcRecord utc;
        parser.ParseUtc(copy, utc);
        SVexaUsblRecord usbl;
        parser.ParseUsbl(copy, usbl);
    }
    // The whole-file scans as well.
    fuzz::CTempInput input(data, size);
    if (!input.IsValid())
        return 0;
    CVexaFile file;
    std::string error;
    if (file.Open(input.Path(), error))
    {
        file.MeasureLength();
        if (file.FindFirstSentence())
            file.CollectBeacons();
    }
    return 0;
}
