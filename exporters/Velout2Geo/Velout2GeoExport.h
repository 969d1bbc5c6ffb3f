/*
 * Declares the velout-to-geo export job and the message texts it reports, which tests compare
 * against.
 */
#pragma once

#include "exporters/Velout2Geo/Velout2GeoSettings.h"
#include "exporters/framework/SimpleExporter.h"
#include "importers/framework/converter/ProgressClock.h"

#include <functional>

namespace Application_Velout2Geo
{

extern const char* const kUnsupportedVersionText;  // 1001
extern const char* const kFailedOpenInputText;
extern const char* const kMissingStandardChannelText;

// Writes the results of an output packet file at one output point as a point layer.
class CVelout2GeoExport
{
public:
    // ticks drives the progress clock; tests can pass a fake counter.
    CVelout2GeoExport(const SVelout2GeoSettings& settings, Communication_Interfaces::IConverterNotification& notifier,
                     std::function<bool()> stopRequested, Application::TickSource ticks = Application::SteadyMilliseconds);

    Application::EJobResult Run();

private:
    // Held by reference, so the settings passed in must outlive the export.
    const SVelout2GeoSettings& m_settings;
    Communication_Interfaces::IConverterNotification& m_notifier;
    std::function<bool()> m_stopRequested;
    Application::TickSource m_ticks;
};

}  // namespace Application_Velout2Geo
