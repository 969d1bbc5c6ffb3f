/*
 * Declares the export job that reads a packet file and writes trajectory records, plus the message
 * texts it reports. The job keeps references to the settings and the notifier, so both must
 * outlive it. Run does the whole export in one call.
 */
#pragma once

#include "exporters/Velout2Sbet/Velout2SbetSettings.h"
#include "exporters/framework/SimpleExporter.h"
#include "importers/framework/converter/ProgressClock.h"

#include <functional>

namespace Application_Velout2Sbet
{

extern const char* const kUnsupportedVersionText;    // 1004
extern const char* const kFailedOpenInputText;       // 1005
extern const char* const kFailedOpenOutputText;      // 1006
extern const char* const kFailedWriteText;           // 1007
extern const char* const kBadUtcText;                // 1008
extern const char* const kMissingStandardChannelText;

// Writes the standard result channel of an output packet file as trajectory records.
class CVelout2SbetExport
{
public:
    CVelout2SbetExport(const SVelout2SbetSettings& settings, Communication_Interfaces::IConverterNotification& notifier,
                       std::function<bool()> stopRequested,
                       Application::TickSource ticks = Application::SteadyMilliseconds);

    // Returns completed, stopped once some records are written, cancelled when the stop comes
    // before the first record, or failed when the input or output cannot be opened.
    Application::EJobResult Run();

private:
    const SVelout2SbetSettings& m_settings;
    Communication_Interfaces::IConverterNotification& m_notifier;
    std::function<bool()> m_stopRequested;
    Application::TickSource m_ticks;
};

}  // namespace Application_Velout2Sbet
