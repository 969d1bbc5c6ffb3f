// "$PTSAG" sentences, line by line in memory (the file scans are in fuzz_vexa_file).
#include "fuzz/FuzzInput.h"
#include "importers/Vexa2Velin/reader/VexaFile.h"

using namespace Persistance;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CVexaFile parser;
    // Every line is tried as both a UTC and a USBL sentence; a packet is filled only from a record
    // that parsed.
    for (std::string_view line : fuzz::SplitLines(data, size))
    {
        std::string copy(line);
        SVexaUtcRecord utc;
        if (parser.ParseUtc(copy, utc))
        {
            // A fresh packet for each line, so no earlier fill carries over.
            Persistance_Kvf_Velin::CKvfVelinUtcPacketV2 packet;
            parser.FillUtcPacket(utc, packet);
        }
        SVexaUsblRecord usbl;
        if (parser.ParseUsbl(copy, usbl))
        {
            Persistance_Kvf_Velin::CKvfVelinUsblPacketV1 packet;
            parser.FillUsblPacket(usbl, packet);
        }
    }
    return 0;
}
