/*
 * Supplies the Velout2Geo usage and option text, reads the program's options into the settings,
 * and builds the manager that runs the export with those settings and the input and output paths.
 */
#include "exporters/Velout2Geo/Velout2GeoApp.h"

#include "exporters/Velin2Geo/GeoOptions.h"
#include "exporters/Velin2Geo/OgrPointOutput.h"
#include "exporters/Velout2Geo/Velout2GeoManager.h"
#include "exporters/framework/options/ExporterOptions.h"

namespace Application_Velout2Geo
{

std::vector<std::string> CVelout2GeoApp::UsageLines() const
{
    return {"Usage : Velout2Geo [/remote] [/autostart {off|on}] [/f format] [/dec 100]",
            "        [/lv 0] [/from time] [/to time] input output"};
}

std::vector<std::string> CVelout2GeoApp::OptionLines() const
{
    return {"  /f format : format to use for the output file. Uses standard OGR format.",
            "  /dec value : decimate output points.",
            "  /lv : lever arm to get the position from (0 to 3).",
            "  /from : time of the first frame to be exported",
            "  /to : time of the last frame to be exported"};
}

bool CVelout2GeoApp::ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err)
{
    SVelout2GeoSettings& s = m_settings;
    // Options are taken in this order. && stops at the first one that fails, and the rest keep
    // their defaults.
    return Application_Velin2Geo::TakeFormatOption(line, s.format, err) &&
           Application::TakeDecimationOption(line, s.decimation, err) &&
           Application::TakeLeverArmOption(line, s.outputPoint, err) &&
           Application::TakeFromOption(line, s.from, err) && Application::TakeToOption(line, s.to, err);
}

std::unique_ptr<Application::CConverterManager> CVelout2GeoApp::CreateManager(
    Communication_Interfaces::IConverterNotification& notifier)
{
    // Sets the GDAL data folder before any output is created.
    Application_Velin2Geo::SetGdalDataFolder();
    auto manager = std::make_unique<CVelout2GeoManager>(notifier);
    // The input and output paths are added to a copy, so m_settings keeps only the parsed options.
    SVelout2GeoSettings settings = m_settings;
    settings.inputPath = m_inputPath;
    settings.outputPath = m_outputPath;
    manager->SetSettings(settings);
    return manager;
}

}  // namespace Application_Velout2Geo
