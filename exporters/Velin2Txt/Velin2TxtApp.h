/*
 * Declares the app class, which keeps the parsed dump options and lets callers read them after
 * parsing.
 */
#pragma once

#include "exporters/Velin2Txt/Velin2TxtSettings.h"
#include "exporters/framework/SimpleExporter.h"

namespace Application_Velin2Txt
{

// Command line of the text dump: "/header", "/imu", "/from", "/to", input, output.
class CVelin2TxtApp : public Application::CConverterApp
{
public:
    using CConverterApp::CConverterApp;

    // Returns the defaults until ParseProgramOptions runs. inputPath and outputPath are always
    // empty here, because only CreateManager adds them.
    const SVelin2TxtSettings& GetSettings() const { return m_settings; }

protected:
    std::string_view ProgramName() const override { return "Velin2Txt"; }
    std::vector<std::string> UsageLines() const override;
    std::vector<std::string> OptionLines() const override;
    bool ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err) override;
    std::unique_ptr<Application::CConverterManager> CreateManager(
        Communication_Interfaces::IConverterNotification& notifier) override;

private:
    SVelin2TxtSettings m_settings;
};

}  // namespace Application_Velin2Txt
