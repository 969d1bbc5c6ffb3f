/*
 * Declares the command-line application for this converter. It takes only the common options plus
 * an input and an output path, so it shows no option lines and has no program options of its own
 * to parse. CreateManager is the hook that turns the parsed paths into a manager.
 */
#pragma once

#include "importers/Novatel2Velin/Novatel2VelinSettings.h"
#include "importers/framework/SimpleImporter.h"

namespace Application_Novatel2Velin
{

// Command line: the common options, input, output.
class CNovatel2VelinApp : public Application::CConverterApp
{
public:
    using CConverterApp::CConverterApp;

protected:
    std::string_view ProgramName() const override { return "Novatel2Velin"; }
    std::vector<std::string> UsageLines() const override
    {
        return {"Usage : Novatel2Velin [/remote] [/autostart {off|on}] input output"};
    }
    std::vector<std::string> OptionLines() const override { return {}; }
    bool ParseProgramOptions(Application::CConverterCommandLine&, std::ostream&) override { return true; }
    std::unique_ptr<Application::CConverterManager> CreateManager(
        Communication_Interfaces::IConverterNotification& notifier) override;
};

}  // namespace Application_Novatel2Velin
