/*
 * Declares the export job and the texts of the messages it reports. The job holds references to
 * the settings, the configuration and the notifier, plus a stop predicate and a tick source. All
 * its work happens in one Run call, which returns the job's result.
 */
#pragma once

#include "exporters/Velin2Kml/Velin2KmlConfigFile.h"
#include "exporters/Velin2Kml/Velin2KmlSettings.h"
#include "exporters/framework/SimpleExporter.h"
#include "importers/framework/converter/ProgressClock.h"

#include <functional>

namespace Application_Velin2Kml
{

// Message texts reported through the notifier. The tests compare the recorded messages against
// kNoUtcText.
extern const char* const kUnsupportedVersionText;  // 1001
extern const char* const kNoUtcText;               // 1002
extern const char* const kFailedOpenInputText;     // 1003
extern const char* const kFailedCreateOutputText;  // 1004
extern const char* const kMissingChannelText;      // 1005

// Writes the positions of one positioning channel of an input packet file as a KML document.
class CVelin2KmlExport
{
public:
    // The settings and the configuration are held by reference, so both must outlive the job. The
    // tick source defaults to steady milliseconds.
    CVelin2KmlExport(const SVelin2KmlSettings& settings,
                     const Application_Velin2Kml_Configuration::CVelin2KmlCnfConfigFile& configuration,
                     Communication_Interfaces::IConverterNotification& notifier, std::function<bool()> stopRequested,
                     Application::TickSource ticks = Application::SteadyMilliseconds);

    Application::EJobResult Run();

private:
    const SVelin2KmlSettings& m_settings;
    const Application_Velin2Kml_Configuration::CVelin2KmlCnfConfigFile& m_configuration;
    Communication_Interfaces::IConverterNotification& m_notifier;
    std::function<bool()> m_stopRequested;
    Application::TickSource m_ticks;
};

}  // namespace Application_Velin2Kml
