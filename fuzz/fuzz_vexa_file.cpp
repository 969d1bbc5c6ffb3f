// The whole-file scans of a "$PTSAG" log: first sentence, beacon list, reading lines back.
// Each run opens a file, so inputs are kept small for speed; the sentences themselves are
// fuzzed in memory by fuzz_vexa.
#include "fuzz/FuzzInput.h"
#include "importers/Vexa2Velin/reader/VexaFile.h"

using namespace Persistance;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    fuzz::CTempInput input(data, size);
    if (!input.IsValid())
        return 0;
    CVexaFile file;
    std::string error;
    if (!file.Open(input.Path(), error))
        return 0;
    file.MeasureLength();
    if (!file.FindFirstSentence())
        return 0;
    file.CollectBeacons();
    std::vector<std::uint16_t> beacons;
    file.GetBeacons(beacons);
    if (file.SeekTo(file.GetFirstSentencePosition()))
    {
        std::string line;
        SVexaUsblRecord record;
        while (file.ReadLine(line))
            file.ParseUsbl(line, record);
    }
    return 0;
}
