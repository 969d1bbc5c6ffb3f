#pragma once

#include "importers/DecodedTavix2Velin/app/DecodedTavix2VelinSettings.h"
#include "importers/framework/SimpleImporter.h"

namespace Application_DecodedTavix2Velin
{

// Command line of the decoded log importer: "/e", "/utc", "/cycle", input, output.
class CDecodedTavix2VelinApp : public Application::CSimpleImporterApp
{
public:
    using CConverterApp::CConverterApp;

    const SDecodedTavix2VelinSettings& GetSettings() const { return m_settings; }

protected:
    std::string_view ProgramName() const override { return "DecodedTavix2Velin"; }
    std::vector<std::string> UsageLines() const override;
    std::vector<std::string> OptionLines() const override;
    bool ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err) override;
    std::unique_ptr<Application::CConverterManager> CreateManager(
        Communication_Interfaces::IConverterNotification& notifier) override;

private:
    SDecodedTavix2VelinSettings m_settings;
};

// The "/e" reading: leading blanks and a sign, then digits up to the first other character;
// no digits give 0. Out-of-range values saturate.
int ReadEquipmentCode(const std::string& text);
// The "/utc" reading; false when the text is no yyyy-mm-dd of the accepted form.
bool ReadUtcDate(const std::string& text, SUtcDate& date);

}  // namespace Application_DecodedTavix2Velin
