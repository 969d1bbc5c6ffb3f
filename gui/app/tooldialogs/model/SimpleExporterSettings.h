#pragma once

#include "gui/tools/ExporterOptions.h"

#include <string>

namespace Application_Velmar_Configuration {
class CVlmCnfSimpleExporter;
}

namespace Application_Velmar {

// The export dialog's options as its settings (section "simpleExporter") keep them; yes/no
// choices are stored as booleans, true for "Yes".
struct SExporterSettings {
    SExporterOptions options;
    bool openAtEnd = true;
    bool closeAtEnd = true;
    std::string targetFolder;
};

// Reads every option. Lever arms outside 0-3, formats outside 0-4 and geographic file
// formats outside 0-2 become 0; colours that are not eight hexadecimal digits take their
// defaults; a period bound that does not read as seconds is not given.
SExporterSettings ReadExporterSettings(const Application_Velmar_Configuration::CVlmCnfSimpleExporter& section);
// Writes every option back; the period bounds as seconds with six decimals, empty when not given.
void WriteExporterSettings(Application_Velmar_Configuration::CVlmCnfSimpleExporter& section,
                           const SExporterSettings& settings);

} // namespace Application_Velmar
