/*
 * Declares the Nmea2Velin application on top of the common converter app, overriding its name,
 * help, option parse and manager hooks; m_settings keeps what the option parse found.
 */
#pragma once

#include "importers/Nmea2Velin/Nmea2VelinSettings.h"
#include "importers/framework/SimpleImporter.h"

namespace Application_Nmea2Velin
{

// Command line: the common options, "/verifyChecksum {yes|no}", input, output.
class CNmea2VelinApp : public Application::CConverterApp
{
public:
    using CConverterApp::CConverterApp;

    const SNmea2VelinSettings& GetSettings() const { return m_settings; }

protected:
    std::string_view ProgramName() const override { return "Nmea2Velin"; }
    std::vector<std::string> UsageLines() const override;
    std::vector<std::string> OptionLines() const override;
    bool ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err) override;
    std::unique_ptr<Application::CConverterManager> CreateManager(
        Communication_Interfaces::IConverterNotification& notifier) override;

private:
    // Holds only the checksum choice; the remote flag and the paths are filled into a copy in
    // CreateManager.
    SNmea2VelinSettings m_settings;
};

}  // namespace Application_Nmea2Velin
