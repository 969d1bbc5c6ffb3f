/*
 * The Velin2Geo command-line application. It supplies its usage and option text, reads its own
 * options into m_settings, and builds the export manager from those settings plus the input and
 * output paths.
 */
#include "exporters/Velin2Geo/Velin2GeoApp.h"

#include "exporters/Velin2Geo/GeoOptions.h"
#include "exporters/Velin2Geo/OgrPointOutput.h"
#include "exporters/Velin2Geo/Velin2GeoManager.h"
#include "exporters/framework/options/ExporterOptions.h"

namespace Application_Velin2Geo
{

std::vector<std::string> CVelin2GeoApp::UsageLines() const
{
    return {"Usage : Velin2Geo [/remote] [/autostart {off|on}] [/f format] [/dec 100]",
            "        [/from time] [/to time] [/toffset time] [/utc yyyy-mm-ddThh:mm:ss.sss]",
            "        /c GPS1 input output"};
}

std::vector<std::string> CVelin2GeoApp::OptionLines() const
{
    return {"  /f format : format to use for the output file. Uses standard OGR format.",
            "  /dec value : decimate output points.",
            "  /c : indicates channel to extract the data from. Valid values are GPS_1, GPS_2,",
            "       GPS_3, USBL_1, USBL_2, USBL_3, TAVIX_NAV.",
            "  /from : time of the first frame to be exported",
            "  /to : time of the last frame to be exported",
            "  /toffset : offset to apply on the file time for display (seconds)",
            "  /utc : UTC time corresponding to the origin of the file time"};
}

// Options are taken in this order and stop at the first one that fails. Options read before the
// failure stay set in m_settings.
bool CVelin2GeoApp::ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err)
{
    SVelin2GeoSettings& s = m_settings;
    Application::SUtcOrigin origin;
    if (!TakeFormatOption(line, s.format, err) || !Application::TakeChannelOption(line, s.channel, err) ||
        !Application::TakeDecimationOption(line, s.decimation, err) || !Application::TakeFromOption(line, s.from, err) ||
        !Application::TakeToOption(line, s.to, err) || !Application::TakeTimeOffsetOption(line, s.timeOffset, err) ||
        !Application::TakeUtcOption(line, origin, err))
        return false;
    // Only the UTC instant of the parsed origin is kept.
    s.utcOrigin = origin.utc;
    return true;
}

std::unique_ptr<Application::CConverterManager> CVelin2GeoApp::CreateManager(
    Communication_Interfaces::IConverterNotification& notifier)
{
    // Set before the manager exists, so all of the manager's GDAL work comes after it.
    SetGdalDataFolder();
    auto manager = std::make_unique<CVelin2GeoManager>(notifier);
    // A copy, so the paths are added to the manager's settings only and m_settings stays as
    // parsed.
    SVelin2GeoSettings settings = m_settings;
    settings.inputPath = m_inputPath;
    settings.outputPath = m_outputPath;
    manager->SetSettings(settings);
    return manager;
}

}  // namespace Application_Velin2Geo
