/*
 * Maps export dialog indexes to the channel names, program keys, colours and target extensions
 * used when building and naming an export; each mapping gives a fixed default for values outside
 * its known range.
 */
#include "gui/tools/ExporterOptions.h"

#include <algorithm>
#include <cctype>

namespace Application_Velmar {

const char* ExportChannelName(int channelIndex)
{
    static const char* const names[] = {"GPS_1", "GPS_2", "GPS_3", "USBL_1", "USBL_2", "USBL_3"};
    // Indexes 0 to 5 pick from the table; 6, negatives and larger values all give "TAVIX_NAV".
    return channelIndex >= 0 && channelIndex < 6 ? names[channelIndex] : "TAVIX_NAV";
}

const char* ExporterProgramKey(int format, bool sourceIsResult)
{
    switch (format) {
    case kExportKml:
        return sourceIsResult ? "velout2Kml" : "velin2Kml";
    case kExportGeographic:
        return sourceIsResult ? "velout2Geo" : "velin2Geo";
    case kExportTemplate:
        // Template and SBET ignore sourceIsResult and name one program each.
        return "Kvf2Template";
    case kExportSbet:
        return "velout2Sbet";
    default:
        return sourceIsResult ? "velout2Txt" : "velin2Txt";
    }
}

std::string ExportColorText(const std::string& text, const std::string& fallback)
{
    // Exactly eight characters, each a hex digit in either case; the unsigned char cast keeps
    // isxdigit defined for bytes above 127.
    const bool hex = text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
    return hex ? text : fallback;
}

std::string ExportFormatExtension(int format, int geoFileFormat, const std::string& templateExtension)
{
    switch (format) {
    case kExportKml:
        return ".kml";
    case kExportGeographic:
        return geoFileFormat == 1 ? ".kml" : geoFileFormat == 2 ? ".gml" : ".shp";
    case kExportTemplate:
        return templateExtension;
    case kExportSbet:
        return ".out";
    default:
        return ".txt";
    }
}

} // namespace Application_Velmar
