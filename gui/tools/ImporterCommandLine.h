#pragma once

#include "common/time/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Application_Velmar {

// Options of the import dialog, as the importer kinds use them.
struct SImporterOptions {
    int kind = 0;                 // E_importerKind, 0 to 9
    bool expertMode = false;
    int verifyChecksum = 1;       // kind 0; always verified outside expert mode
    int beaconNumber = 1;         // kind 1, 1 to 127
    std::uint32_t skip = 0;       // kind 3, 0: not given
    std::uint32_t stopAt = 0;     // kind 3, 0: not given
    Outils_Temps::CDateTime rawLogDate; // kind 3
    int decipher = 1;             // kind 3
    int equipmentType = 9;        // kind 5, 1 to 16
    Outils_Temps::CDateTime decodedLogDate; // kind 5
    int clockCycle = 86400;       // kind 5, seconds
};

// The "process" setting naming a kind's importer ("nmea2Velin" for a kind outside 0-9).
const char* ImporterProgramKey(int kind);
// String id of a kind's Format text (715 for a kind outside 0-9).
int ImporterFormatTextId(int kind);

// The importer's argument vector: the program, "/remote", the kind's options, the source
// and the target. A kind outside 0-9 is taken as 0.
std::vector<std::string> BuildImporterArguments(const std::string& program, const SImporterOptions& options,
                                                const std::string& source, const std::string& target);

} // namespace Application_Velmar
