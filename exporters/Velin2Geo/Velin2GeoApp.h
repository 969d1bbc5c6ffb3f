/*
 * The Velin2Geo application class. It overrides the converter application's name, usage text,
 * option parsing and manager creation, and keeps the settings its option parsing fills in.
 */
#pragma once

#include "exporters/Velin2Geo/Velin2GeoSettings.h"
#include "exporters/framework/SimpleExporter.h"

namespace Application_Velin2Geo
{

class CVelin2GeoApp : public Application::CConverterApp
{
public:
    using CConverterApp::CConverterApp;

    // The settings as parsed; the paths are not among them.
    const SVelin2GeoSettings& GetSettings() const { return m_settings; }

protected:
    std::string_view ProgramName() const override { return "Velin2Geo"; }
    std::vector<std::string> UsageLines() const override;
    std::vector<std::string> OptionLines() const override;
    bool ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err) override;
    std::unique_ptr<Application::CConverterManager> CreateManager(
        Communication_Interfaces::IConverterNotification& notifier) override;

private:
    SVelin2GeoSettings m_settings;
};

}  // namespace Application_Velin2Geo
