#pragma once

#include "common/time/DateTimeSpan.h"

#include <string>

namespace Application_Velmar {

// Export formats (the Format row's index).
enum E_exportFormat : int {
    kExportText = 0,
    kExportKml = 1,
    kExportGeographic = 2,
    kExportTemplate = 3,
    kExportSbet = 4,
};

// Source indexes: the main input file, the result file, then the aiding data files.
inline constexpr int kExportSourceInput = 0;
inline constexpr int kExportSourceResult = 1;
inline constexpr int kExportSourceFirstAiding = 2;

// Options of the export dialog. Yes/no choices are list indexes: 0 yes, 1 no.
struct SExporterOptions {
    int sourceIndex = kExportSourceInput;
    int format = kExportText;
    // Text.
    int printHeader = 0;
    int includeImuFrames = 0;
    // KML.
    int kmlChannel = 0;          // 0-6, see ExportChannelName
    int kmlShowTime = 0;
    int kmlTimeReference = 0;    // 0 file, 1 simulation
    int drawTrack = 0;
    std::string trackColor = "ffffffff";
    int pointColorMode = 0;      // 0 automatic, 1 user defined
    std::string pointColor = "ffffaa55";
    int kmlLeverArm = 0;         // 0-3
    int altitudeMode = 0;        // 0 clamp to ground, 1 absolute
    double altitudeScaleFactor = 1.0;
    double altitudeOffset = 0.0;
    int kmlDecimate = 1;
    int kmlDecimation = 100;
    // Geographic.
    int geoFileFormat = 0;       // 0 shapefile, 1 KML, 2 GML
    int geoChannel = 0;
    int geoLeverArm = 0;
    int geoTimeReference = 0;
    int geoDecimate = 1;
    int geoDecimation = 100;
    // User defined.
    std::string templatePath;
    // SBET.
    int sbetLeverArm = 0;
    int sbetDecimate = 1;
    int sbetDecimation = 100;
    // Export period in simulation time; invalid spans are bounds not given.
    Outils_Temps::CDateTimeSpan from{0, Outils_Temps::CDateTimeSpan::kInvalid};
    Outils_Temps::CDateTimeSpan to{0, Outils_Temps::CDateTimeSpan::kInvalid};

    bool SourceIsResult() const { return sourceIndex == kExportSourceResult; }
};

// Packet-file channel of a Channel index: "GPS_1" to "GPS_3", "USBL_1" to "USBL_3", and
// "TAVIX_NAV" for 6 and any other value.
const char* ExportChannelName(int channelIndex);

// The "process" setting naming the exporter of a format and source kind.
const char* ExporterProgramKey(int format, bool sourceIsResult);

// A KML colour as the configuration gives it: eight hexadecimal digits (AABBGGRR); any other
// text gives `fallback`.
std::string ExportColorText(const std::string& text, const std::string& fallback);

// The target extension of a format (with its dot); `templateExtension` for user defined.
std::string ExportFormatExtension(int format, int geoFileFormat, const std::string& templateExtension);

} // namespace Application_Velmar
