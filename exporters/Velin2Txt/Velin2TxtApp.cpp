/*
 * Fills the converter framework's hooks for the text dump. It supplies the usage and option help
 * text and parses the four program options into an SVelin2TxtSettings. It also creates a manager
 * that carries those settings together with the input and output paths. /remote, /autostart and
 * the two paths are parsed by the base class.
 */
#include "exporters/Velin2Txt/Velin2TxtApp.h"

#include "exporters/Velin2Txt/Velin2TxtManager.h"
#include "exporters/framework/options/ExporterOptions.h"

#include <ostream>

namespace Application_Velin2Txt
{

std::vector<std::string> CVelin2TxtApp::UsageLines() const
{
    return {"Usage : Velin2Txt [/remote] [/autostart {off|on}] [/header {off|on}]",
            "        [/imu {off/on}] [/from time] [/to time] input output"};
}

std::vector<std::string> CVelin2TxtApp::OptionLines() const
{
    return {"  /header : if header is on (default) header is included on top of the file.",
            "  /imu : if imu is off (default) imu frames will be excluded.",
            "  /from : time of the first frame to be exported",
            "  /to : time of the last frame to be exported"};
}

// /header is parsed first, then /imu, then /from and /to. A bad on/off value writes the generic
// syntax error here, while the time helpers write their own messages. Because of the &&, /to is
// not read once /from has failed.
bool CVelin2TxtApp::ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err)
{
    if (!line.TakeOnOff("/header", m_settings.header) || !line.TakeOnOff("/imu", m_settings.imu))
    {
        err << Application::kSyntaxError << '\n' << std::flush;
        return false;
    }
    return Application::TakeFromOption(line, m_settings.from, err) && Application::TakeToOption(line, m_settings.to, err);
}

std::unique_ptr<Application::CConverterManager> CVelin2TxtApp::CreateManager(
    Communication_Interfaces::IConverterNotification& notifier)
{
    auto manager = std::make_unique<CVelin2TxtManager>(notifier);
    // The settings are copied, so the app's own settings keep empty paths. Only the manager's copy
    // gets the paths taken by the base command line.
    SVelin2TxtSettings settings = m_settings;
    settings.inputPath = m_inputPath;
    settings.outputPath = m_outputPath;
    manager->SetSettings(settings);
    return manager;
}

}  // namespace Application_Velin2Txt
