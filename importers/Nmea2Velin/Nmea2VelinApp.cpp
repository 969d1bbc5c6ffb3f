/*
 * Fills in the Nmea2Velin hooks of the common converter application: the help text, the parse of
 * the /verifyChecksum option into m_settings, and the creation of the manager. The parse must run
 * before CreateManager, which copies the parsed settings and adds the remote flag and both paths
 * held by the base application.
 */
#include "importers/Nmea2Velin/Nmea2VelinApp.h"

#include "importers/Nmea2Velin/Nmea2VelinManager.h"

#include <ostream>

namespace Application_Nmea2Velin
{

std::vector<std::string> CNmea2VelinApp::UsageLines() const
{
    return {"Usage : Nmea2Velin [/remote] [/autostart {off|on}] [/verifyChecksum {yes/no}]", "        input output"};
}

std::vector<std::string> CNmea2VelinApp::OptionLines() const
{
    return {"  /verifyChecksum : if this option is set to yes (default) the frame with a bad",
            "                    checksum are rejected."};
}

bool CNmea2VelinApp::ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err)
{
    std::string value;
    // An absent option keeps the default of true. Yes or no, in any case, sets the flag, while any
    // other value or a missing one falls through to the syntax error and a false return.
    switch (line.TakeValue("/verifyChecksum", value))
    {
    case Application::CConverterCommandLine::EValue::absent:
        return true;
    case Application::CConverterCommandLine::EValue::taken:
        if (Application::EqualsNoCase(value, "yes"))
        {
            m_settings.verifyChecksum = true;
            return true;
        }
        if (Application::EqualsNoCase(value, "no"))
        {
            m_settings.verifyChecksum = false;
            return true;
        }
        break;
    case Application::CConverterCommandLine::EValue::missing:
        break;
    }
    err << Application::kSyntaxError << '\n' << std::flush;
    return false;
}

std::unique_ptr<Application::CConverterManager> CNmea2VelinApp::CreateManager(
    Communication_Interfaces::IConverterNotification& notifier)
{
    auto manager = std::make_unique<CNmea2VelinManager>(notifier);
    SNmea2VelinSettings settings = m_settings;
    settings.remote = IsRemote();
    settings.inputPath = m_inputPath;
    settings.outputPath = m_outputPath;
    manager->SetSettings(settings);
    return manager;
}

}  // namespace Application_Nmea2Velin
