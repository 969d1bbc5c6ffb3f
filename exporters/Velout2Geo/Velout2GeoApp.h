/*
 * Velout2Geo command-line application: overrides the program name, usage and option text, option
 * parsing and manager creation of CConverterApp, and keeps the parsed options in m_settings.
 */
#pragma once

#include "exporters/Velout2Geo/Velout2GeoSettings.h"
#include "exporters/framework/SimpleExporter.h"

namespace Application_Velout2Geo
{

class CVelout2GeoApp : public Application::CConverterApp
{
public:
    using CConverterApp::CConverterApp;

    // Lets tests read what ParseProgramOptions stored.
    const SVelout2GeoSettings& GetSettings() const { return m_settings; }

protected:
    std::string_view ProgramName() const override { return "Velout2Geo"; }
    std::vector<std::string> UsageLines() const override;
    std::vector<std::string> OptionLines() const override;
    bool ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err) override;
    std::unique_ptr<Application::CConverterManager> CreateManager(
        Communication_Interfaces::IConverterNotification& notifier) override;

private:
    SVelout2GeoSettings m_settings;
};

}  // namespace Application_Velout2Geo
