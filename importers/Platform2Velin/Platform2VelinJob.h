#pragma once

#include "importers/Platform2Velin/Platform2VelinSettings.h"
#include "importers/Platform2Velin/PlatformRecord.h"
#include "importers/framework/SimpleImporter.h"
#include "importers/framework/converter/ProgressClock.h"

#include <functional>

namespace Application_Platform2Velin
{

// One conversion of a platform orientation file into a new input file: "PLATFORM_ORIENT"
// packets in chronological order, and a UTC packet for the first record of a dated file.
class CPlatform2VelinJob
{
public:
    CPlatform2VelinJob(const SPlatform2VelinSettings& settings,
                       Communication_Interfaces::IConverterNotification& notifier, std::function<bool()> stopRequested);

    void SetTicks(Application::TickSource ticks) { m_ticks = std::move(ticks); }
    Application::EJobResult Run();

private:
    const SPlatform2VelinSettings& m_settings;
    Communication_Interfaces::IConverterNotification& m_notifier;
    std::function<bool()> m_stopRequested;
    Application::TickSource m_ticks = Application::SteadyMilliseconds;
    CPlatformRecordParser m_parser;
};

}  // namespace Application_Platform2Velin
