/*
 * Declares the Velout2Kml application, a CConverterApp that supplies its program name, help text,
 * option parsing and manager factory through the overridden virtuals. The parsed options live in
 * m_settings, which GetSettings exposes read-only, as the command-line test uses.
 */
#pragma once

#include "exporters/Velout2Kml/Velout2KmlSettings.h"
#include "exporters/framework/SimpleExporter.h"

namespace Application_Velout2Kml
{

class CVelout2KmlApp : public Application::CConverterApp
{
public:
    using CConverterApp::CConverterApp;

    const SVelout2KmlSettings& GetSettings() const { return m_settings; }

protected:
    std::string_view ProgramName() const override { return "Velout2Kml"; }
    std::vector<std::string> UsageLines() const override;
    std::vector<std::string> OptionLines() const override;
    bool ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err) override;
    std::unique_ptr<Application::CConverterManager> CreateManager(
        Communication_Interfaces::IConverterNotification& notifier) override;

private:
    SVelout2KmlSettings m_settings;
};

}  // namespace Application_Velout2Kml
