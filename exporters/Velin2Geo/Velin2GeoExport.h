/*
 * Declares the job that writes one channel's positions from an input packet file as a point layer,
 * and three of its message texts. Run does the whole export, reporting through the notifier,
 * polling the stop predicate and timing with the tick source.
 */
#pragma once

#include "exporters/Velin2Geo/Velin2GeoSettings.h"
#include "exporters/framework/SimpleExporter.h"
#include "importers/framework/converter/ProgressClock.h"

#include <functional>

namespace Application_Velin2Geo
{

extern const char* const kUnsupportedVersionText;  // 1001
extern const char* const kFailedOpenInputText;
extern const char* const kUnhandledChannelText;

// Writes the positions of one positioning channel of an input packet file as a point layer.
class CVelin2GeoExport
{
public:
    CVelin2GeoExport(const SVelin2GeoSettings& settings, Communication_Interfaces::IConverterNotification& notifier,
                     std::function<bool()> stopRequested, Application::TickSource ticks = Application::SteadyMilliseconds);

    Application::EJobResult Run();

private:
    // Held by reference, so the settings must outlive the job; the worker thread passes its own
    // copy.
    const SVelin2GeoSettings& m_settings;
    Communication_Interfaces::IConverterNotification& m_notifier;
    std::function<bool()> m_stopRequested;
    Application::TickSource m_ticks;
};

}  // namespace Application_Velin2Geo
