/*
 * Command-line part of Vexa2Velin. It supplies the usage and option text, parses the required
 * /beacon option, and creates a manager that carries the beacon together with the input and output
 * paths.
 */
#include "importers/Vexa2Velin/Vexa2VelinApp.h"

#include "importers/Vexa2Velin/Vexa2VelinManager.h"
#include "importers/textlog/LeadingNumber.h"

#include <ostream>

namespace Application_Vexa2Velin
{

std::vector<std::string> CVexa2VelinApp::UsageLines() const
{
    return {"Usage : Vexa2Velin [/remote] [/autostart {off|on}] /beacon number input output"};
}

std::vector<std::string> CVexa2VelinApp::OptionLines() const
{
    return {"  number : number of the beacon to extract (between 1 and 127)."};
}

bool CVexa2VelinApp::ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err)
{
    std::string value;
    // Any outcome other than a taken value ends in the syntax error, including an absent option.
    // So does any beacon outside 1 to 127: "/beacon 200" is refused.
    if (line.TakeValue("/beacon", value) == Application::CConverterCommandLine::EValue::taken)
    {
        const int beacon = Importers_Text::LeadingInteger(value);
        if (beacon >= 1 && beacon <= 127)
        {
            m_settings.beacon = beacon;
            return true;
        }
    }
    err << Application::kSyntaxError << '\n' << std::flush;
    return false;
}

std::unique_ptr<Application::CConverterManager> CVexa2VelinApp::CreateManager(
    Communication_Interfaces::IConverterNotification& notifier)
{
    auto manager = std::make_unique<CVexa2VelinManager>(notifier);
    // The paths are filled in on a copy; m_settings is left as parsed.
    SVexa2VelinSettings settings = m_settings;
    settings.inputPath = m_inputPath;
    settings.outputPath = m_outputPath;
    manager->SetSettings(settings);
    return manager;
}

}  // namespace Application_Vexa2Velin
