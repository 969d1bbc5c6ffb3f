/*
 * Defines the Velin2Kml application on the converter framework. It overrides the program name,
 * help text, option parsing and manager creation. It keeps the parsed options in m_settings, which
 * GetSettings exposes for the command-line tests.
 */
#pragma once

#include "exporters/Velin2Kml/Velin2KmlSettings.h"
#include "exporters/framework/SimpleExporter.h"

namespace Application_Velin2Kml
{

class CVelin2KmlApp : public Application::CConverterApp
{
public:
    using CConverterApp::CConverterApp;

    const SVelin2KmlSettings& GetSettings() const { return m_settings; }

protected:
    std::string_view ProgramName() const override { return "Velin2Kml"; }
    std::vector<std::string> UsageLines() const override;
    std::vector<std::string> OptionLines() const override;
    bool ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err) override;
    std::unique_ptr<Application::CConverterManager> CreateManager(
        Communication_Interfaces::IConverterNotification& notifier) override;

private:
    SVelin2KmlSettings m_settings;
};

}  // namespace Application_Velin2Kml
