/*
 * Sets each input line on an NMEA reader and skips lines with no recognised sentence type. It
 * parses GGA, GST and ZDA sentences into fresh frames.
 */
#include "fuzz/FuzzInput.h"
#include "importers/Nmea2Velin/reader/NmeaFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Persistance::CNmeaFile file;
    for (std::string_view line : fuzz::SplitLines(data, size))
    {
        file.SetCurrentLine(line);
        if (!file.GetSentenceType())
            continue;
        // Each sentence is parsed twice, once with verify on and once with it off.
        for (bool verify : {true, false})
        {
            switch (file.GetType())
            {
            case Persistance::E_nmeaGga: { Persistance::CGgaFrame f; file.ParseGga(f, verify); break; }
            case Persistance::E_nmeaGst: { Persistance::CGstFrame f; file.ParseGst(f, verify); break; }
            case Persistance::E_nmeaZda: { Persistance::CZdaFrame f; file.ParseZda(f, verify); break; }
            // Other recognised types are not parsed here.
            default: break;
            }
        }
    }
    return 0;
}
