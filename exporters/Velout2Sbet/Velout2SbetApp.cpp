/*
 * Command-line front end of Velout2Sbet: help text, the four program options (decimation, lever
 * arm, from, to) parsed into m_settings, and a factory that gives the manager a copy of those
 * settings with the input and output paths added.
 */
#include "exporters/Velout2Sbet/Velout2SbetApp.h"

#include "exporters/Velout2Sbet/Velout2SbetManager.h"
#include "exporters/framework/options/ExporterOptions.h"

namespace Application_Velout2Sbet
{

std::vector<std::string> CVelout2SbetApp::UsageLines() const
{
    return {"Usage : Velout2Sbet [/remote] [/autostart {off|on}] [/dec 100]",
            "                   [/lv 0] [/from time] [/to time] input output"};
}

std::vector<std::string> CVelout2SbetApp::OptionLines() const
{
    return {"  /dec value : decimate output points.", "  /lv : lever arm to get the position from (0 to 3).",
            "  /from : time of the first frame to be exported", "  /to : time of the last frame to be exported"};
}

// Options are taken in this order and parsing stops at the first helper that returns false.
bool CVelout2SbetApp::ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err)
{
    return Application::TakeDecimationOption(line, m_settings.decimation, err) &&
           Application::TakeLeverArmOption(line, m_settings.outputPoint, err) &&
           Application::TakeFromOption(line, m_settings.from, err) && Application::TakeToOption(line, m_settings.to, err);
}

std::unique_ptr<Application::CConverterManager> CVelout2SbetApp::CreateManager(
    Communication_Interfaces::IConverterNotification& notifier)
{
    auto manager = std::make_unique<CVelout2SbetManager>(notifier);
    // The copy gets the paths the base class parsed; m_settings itself keeps none.
    SVelout2SbetSettings settings = m_settings;
    settings.inputPath = m_inputPath;
    settings.outputPath = m_outputPath;
    manager->SetSettings(settings);
    return manager;
}

}  // namespace Application_Velout2Sbet
