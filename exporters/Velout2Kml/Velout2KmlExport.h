#pragma once

#include "exporters/Velout2Kml/Velout2KmlConfigFile.h"
#include "exporters/Velout2Kml/Velout2KmlSettings.h"
#include "exporters/framework/SimpleExporter.h"
#include "importers/framework/converter/ProgressClock.h"

#include <functional>

namespace Application_Velout2Kml
{

extern const char* const kUnsupportedVersionText;  // 1004
extern const char* const kNoUtcText;               // 1005
extern const char* const kFailedOpenInputText;     // 1006
extern const char* const kFailedCreateOutputText;  // 1007
extern const char* const kMissingStandardChannelText;

// Name of an output point in the document's name: "Primary", "Secondary - A" to "- C".
const char* OutputPointName(int point);

// Writes the standard result channel of an output packet file as a KML document.
class CVelout2KmlExport
{
public:
    CVelout2KmlExport(const SVelout2KmlSettings& settings,
                      const Application_Velout2Kml_Configuration::CVelout2KmlCnfConfigFile& configuration,
                      Communication_Interfaces::IConverterNotification& notifier, std::function<bool()> stopRequested,
                      Application::TickSource ticks = Application::SteadyMilliseconds);

    Application::EJobResult Run();

private:
    const SVelout2KmlSettings& m_settings;
    const Application_Velout2Kml_Configuration::CVelout2KmlCnfConfigFile& m_configuration;
    Communication_Interfaces::IConverterNotification& m_notifier;
    std::function<bool()> m_stopRequested;
    Application::TickSource m_ticks;
};

}  // namespace Application_Velout2Kml
