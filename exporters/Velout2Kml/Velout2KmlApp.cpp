/*
 * Implements the Velout2Kml command-line front end: the usage and option help text, the parsing of
 * program-specific options into an SVelout2KmlSettings, and the creation of the manager that runs
 * the export. ParseProgramOptions fills m_settings from the command line. CreateManager later
 * copies those settings, adds the input and output paths held by the base application, and hands
 * the copy to a new CVelout2KmlManager, which stores its own copy.
 */
#include "exporters/Velout2Kml/Velout2KmlApp.h"

#include "exporters/Velin2Kml/KmlOptions.h"
#include "exporters/Velout2Kml/Velout2KmlManager.h"
#include "exporters/framework/options/ExporterOptions.h"

namespace Application_Velout2Kml
{
using namespace Application_Velin2Kml;

std::vector<std::string> CVelout2KmlApp::UsageLines() const
{
    return {"Usage : Velout2Kml [/remote] [/autostart {off|on}] [/dec 100]",
            "                   [/showTime {on|off}] [/track {on|off}] [/trackColor aabbggrr",
            "                   [/lv 0] [/clampToGround {on|off}] [/asf 2.2] [/ao 12.7]",
            "                   [/from time] [/to time] [/pointColor aabbggrr] input output"};
}

std::vector<std::string> CVelout2KmlApp::OptionLines() const
{
    return {"  /dec value : decimate output points.",
            "  /showTime : add simulation time to each feature.",
            "  /track : used to output the track (default: off).",
            "  /trackColor :color of the track in kml color format (default: ffffffff).",
            "  /pointColor : color of the points in kml color format, if not specified",
            "                the color depends on the navigation mode.",
            "  /lv : lever arm to get the position from (0 to 3).",
            "  /clampToGround : clamp the track to the ground or uses altitude",
            "                   informations (default: on)",
            "  /asf : altitude scale factor (if not clamped to ground)",
            "  /ao : altitude offset in meters (if not clamped to ground)",
            "  /from : time of the first frame to be exported",
            "  /to : time of the last frame to be exported"};
}

// The && chains stop at the first helper that returns false, so the options after a bad one are
// not examined; options not given leave their fields as they were.
bool CVelout2KmlApp::ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err)
{
    SVelout2KmlSettings& s = m_settings;
    if (!Application::TakeDecimationOption(line, s.decimation, err) ||
        !TakeSwitchOption(line, "/showTime", s.showTime, err) || !TakeSwitchOption(line, "/track", s.track, err) ||
        !TakeColorOption(line, "/trackColor", s.trackColor, err))
        return false;
    // Presence is tested here because pointColor already has a non-empty default, so the field
    // alone cannot tell whether the option was on the line.
    const bool pointColorGiven = line.Find("/pointColor") >= 0;
    if (!TakeColorOption(line, "/pointColor", s.pointColor, err))
        return false;
    // fixedPointColor only ever turns on here; once true, for example from an earlier value, it
    // stays true even without /pointColor.
    s.fixedPointColor = s.fixedPointColor || pointColorGiven;
    return Application::TakeLeverArmOption(line, s.outputPoint, err) &&
           TakeSwitchOption(line, "/clampToGround", s.clampToGround, err) &&
           TakeFloatOption(line, "/asf", s.altitudeScale, "Error : altitude scale factor is missing !", err) &&
           TakeFloatOption(line, "/ao", s.altitudeOffset, "Error : altitude offset is missing !", err) &&
           Application::TakeFromOption(line, s.from, err) && Application::TakeToOption(line, s.to, err);
}

// The paths are taken from the base class at this point rather than during option parsing, and are
// merged into a copy so m_settings itself keeps no paths.
std::unique_ptr<Application::CConverterManager> CVelout2KmlApp::CreateManager(
    Communication_Interfaces::IConverterNotification& notifier)
{
    auto manager = std::make_unique<CVelout2KmlManager>(notifier);
    SVelout2KmlSettings settings = m_settings;
    settings.inputPath = m_inputPath;
    settings.outputPath = m_outputPath;
    manager->SetSettings(settings);
    return manager;
}

}  // namespace Application_Velout2Kml
