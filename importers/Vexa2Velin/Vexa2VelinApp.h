/*
 * Declares the Vexa2Velin application. It adds to the common converter application the program
 * name, the usage and option text, the /beacon parsing and the manager factory. GetSettings gives
 * read-only access to the beacon parsed from the command line.
 */
#pragma once

#include "importers/Vexa2Velin/Vexa2VelinSettings.h"
#include "importers/framework/SimpleImporter.h"

namespace Application_Vexa2Velin
{

// Command line: the common options, "/beacon number", input, output.
class CVexa2VelinApp : public Application::CConverterApp
{
public:
    using CConverterApp::CConverterApp;

    const SVexa2VelinSettings& GetSettings() const { return m_settings; }

protected:
    std::string_view ProgramName() const override { return "Vexa2Velin"; }
    std::vector<std::string> UsageLines() const override;
    std::vector<std::string> OptionLines() const override;
    bool ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err) override;
    std::unique_ptr<Application::CConverterManager> CreateManager(
        Communication_Interfaces::IConverterNotification& notifier) override;

private:
    SVexa2VelinSettings m_settings;
};

}  // namespace Application_Vexa2Velin
