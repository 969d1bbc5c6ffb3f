/*
 * Declares the Velout2Sbet application, which plugs its name, help text, option parsing and
 * manager factory into CConverterApp through the overridden virtuals. Parsed options live in
 * m_settings, and GetSettings gives read-only access to them after parsing.
 */
#pragma once

#include "exporters/Velout2Sbet/Velout2SbetSettings.h"
#include "exporters/framework/SimpleExporter.h"

namespace Application_Velout2Sbet
{

// Command line: "/dec", "/lv", "/from", "/to", input, output.
class CVelout2SbetApp : public Application::CConverterApp
{
public:
    using CConverterApp::CConverterApp;

    const SVelout2SbetSettings& GetSettings() const { return m_settings; }

protected:
    std::string_view ProgramName() const override { return "Velout2Sbet"; }
    std::vector<std::string> UsageLines() const override;
    std::vector<std::string> OptionLines() const override;
    bool ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err) override;
    std::unique_ptr<Application::CConverterManager> CreateManager(
        Communication_Interfaces::IConverterNotification& notifier) override;

private:
    SVelout2SbetSettings m_settings;
};

}  // namespace Application_Velout2Sbet
