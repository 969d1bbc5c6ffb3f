#pragma once

#include "common/time/DateTime.h"
#include "common/time/DateTimeSpan.h"
#include "gui/tools/ExporterOptions.h"

#include <string>
#include <vector>

namespace Metier_Velmar {
class CVlmSimulationParameters;
class CVlmDataFile;
}

namespace Application_Velmar {

// The data file a source index names: 0 the main input file, 1 the result file, 2 + n the
// n-th aiding data file; an index beyond them names the main input file. Null when missing.
const Metier_Velmar::CVlmDataFile* ExportSourceFile(const Metier_Velmar::CVlmSimulationParameters& parameters,
                                                    int sourceIndex);

// Simulation time minus file time for the export: the source file's time offset, plus the
// time offset of the sensor bound to the exported channel of that file (KML and geographic:
// the Channel option; user defined: the template's primary channel) when the source is not
// the result file.
Outils_Temps::CDateTimeSpan ExportTimeOffset(const Metier_Velmar::CVlmSimulationParameters& parameters,
                                             const SExporterOptions& options,
                                             const std::string& templatePrimaryChannel);

// The exporter's argument vector: the program, "/remote", the format's options, the period
// in file time (the bounds given, minus `timeOffset`), the source and the target.
// `startDate` is the project's date of simulation time 0 (invalid when unknown). Numbers are
// written with '.' whatever the locale.
std::vector<std::string> BuildExporterArguments(const std::string& program, const SExporterOptions& options,
                                                const Outils_Temps::CDateTimeSpan& timeOffset,
                                                const Outils_Temps::CDateTime& startDate,
                                                const std::string& source, const std::string& target);

// "yyyy-mm-ddThh:mm:ss.fffffff".
std::string ExportUtcText(const Outils_Temps::CDateTime& date);

} // namespace Application_Velmar
