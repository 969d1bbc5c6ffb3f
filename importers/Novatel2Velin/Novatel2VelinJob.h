#pragma once

#include "importers/Novatel2Velin/Novatel2VelinSettings.h"
#include "importers/Novatel2Velin/NovatelRecord.h"
#include "importers/framework/SimpleImporter.h"
#include "importers/framework/converter/ProgressClock.h"

#include <cstdint>
#include <string>

namespace Application_Novatel2Velin
{

// One conversion of a post-processed trajectory export into a new input file: a UTC packet
// for the first position, then a GPS packet per position.
class CNovatel2VelinJob
{
public:
    CNovatel2VelinJob(const SNovatel2VelinSettings& settings,
                      Communication_Interfaces::IConverterNotification& notifier);

    void SetTicks(Application::TickSource ticks) { m_ticks = std::move(ticks); }
    Application::EJobResult Run();

private:
    enum class ELayout
    {
        comma,
        tab,
    };

    const SNovatel2VelinSettings& m_settings;
    Communication_Interfaces::IConverterNotification& m_notifier;
    Application::TickSource m_ticks = Application::SteadyMilliseconds;
    CNovatelRecordParser m_parser;
};

// Error 102 with the count of lines read.
std::string UnknownFileTypeText(std::uint32_t lines);

}  // namespace Application_Novatel2Velin
