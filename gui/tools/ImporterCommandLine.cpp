/*
 * Builds importer command lines from the import dialog options. One table of ten kinds gives each
 * kind's program key and format text id, and every lookup passes the kind through ValidKind first,
 * so an out-of-range kind behaves as kind 0 everywhere. Only kinds 0, 1, 3 and 5 add options; the
 * others pass just the source and target after "/remote".
 */
#include "gui/tools/ImporterCommandLine.h"

#include <array>
#include <cstdio>

namespace Application_Velmar {

namespace {

struct SImporterKind {
    const char* programKey;
    int formatTextId;
};

// Indexed by kind, so the entry order must follow the kind numbering.
constexpr std::array<SImporterKind, 10> kKinds = {{
    {"nmea2Velin", 715},
    {"vexa2Velin", 716},
    {"novatel2Velin", 717},
    {"postProTavixDecode", 718},
    {"pd6Rdi2Velin", 719},
    {"decodedTavix2Velin", 720},
    {"synchro2Velin", 721},
    {"range2Velin", 722},
    {"usbl2Velin", 723},
    {"platform2Velin", 758},
}};

int ValidKind(int kind)
{
    // A kind outside 0 to 9, e.g. -1 or 10, maps to 0.
    return kind >= 0 && kind < static_cast<int>(kKinds.size()) ? kind : 0;
}

// "yyyy-mm-dd".
std::string DateText(const Outils_Temps::CDateTime& date)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay());
    return text;
}

} // namespace

const char* ImporterProgramKey(int kind)
{
    return kKinds[static_cast<std::size_t>(ValidKind(kind))].programKey;
}

int ImporterFormatTextId(int kind)
{
    return kKinds[static_cast<std::size_t>(ValidKind(kind))].formatTextId;
}

std::vector<std::string> BuildImporterArguments(const std::string& program, const SImporterOptions& options,
                                                const std::string& source, const std::string& target)
{
    std::vector<std::string> argv{program, "/remote"};
    switch (ValidKind(options.kind)) {
    case 0:
        // Checksums are verified when the option is set or expert mode is off, so "no" is sent
        // only in expert mode with the option cleared.
        argv.insert(argv.end(), {"/verifyChecksum",
                                 options.verifyChecksum != 0 || !options.expertMode ? "yes" : "no"});
        break;
    case 1:
        argv.insert(argv.end(), {"/beacon", std::to_string(options.beaconNumber)});
        break;
    case 3:
        argv.insert(argv.end(), {"/f", "velin", "/utc", DateText(options.rawLogDate)});
        // Zero means the bound was not given, so the option is left out.
        if (options.skip != 0)
            argv.insert(argv.end(), {"/skip", std::to_string(options.skip)});
        if (options.stopAt != 0)
            argv.insert(argv.end(), {"/stop", std::to_string(options.stopAt)});
        argv.insert(argv.end(), {"/decipher", options.decipher != 0 ? "yes" : "no"});
        break;
    case 5:
        argv.insert(argv.end(), {"/e", std::to_string(options.equipmentType), "/utc", DateText(options.decodedLogDate),
                                 "/cycle", std::to_string(options.clockCycle)});
        break;
    default:
        break;
    }
    argv.push_back(source);
    argv.push_back(target);
    return argv;
}

} // namespace Application_Velmar
