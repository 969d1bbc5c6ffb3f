/*
 * Adds the Velin2Kml program's own parts to the converter framework. It supplies the usage and
 * option text and parses the program's options into m_settings. It also builds the manager that
 * runs the export. Parsing fills m_settings in a fixed sequence of option readers. CreateManager
 * copies m_settings as they stand when it is called, adds the input and output paths kept by the
 * base class, and passes the copy to a new manager.
 */
#include "exporters/Velin2Kml/Velin2KmlApp.h"

#include "exporters/Velin2Kml/KmlOptions.h"
#include "exporters/Velin2Kml/Velin2KmlManager.h"
#include "exporters/framework/options/ExporterOptions.h"

namespace Application_Velin2Kml
{

std::vector<std::string> CVelin2KmlApp::UsageLines() const
{
    return {"Usage : Velin2Kml [/remote] [/autostart {off|on}] [/dec 100] /c GPS1",
            "        [/showTime {on|off}] [/track {on|off}] [/trackColor aabbggrr]",
            "        [/clampToGround {on|off}] [/asf 2.2] [/ao 12.7] [/from time]",
            "        [/to time] [/pointColor aabbggrr] [/toffset time]",
            "        [/utc yyyy-mm-ddThh:mm:ss.sss] input output"};
}

std::vector<std::string> CVelin2KmlApp::OptionLines() const
{
    // The channel names listed here are the ones the export's channel lookup compares against,
    // ignoring case; the parsed name is stored in upper case, as the tests show with "gps_2"
    // becoming "GPS_2".
    return {"  /dec value : decimate output points.",
            "  /c : indicates channel to extract the data from. Valid values are GPS_1, GPS_2,",
            "       GPS_3, USBL_1, USBL_2, USBL_3, TAVIX_NAV.",
            "  /showTime : add simulation time to each feature.",
            "  /track : used to output the track (default: off).",
            "  /trackColor : color of the track in kml color format (default: ffffffff).",
            "  /pointColor : color of the points in kml color format, if not specified",
            "                the color depends on the rejection mode.",
            "  /clampToGround : clamp the track to the ground or uses altitude",
            "                   informations (default: on)",
            "  /asf : altitude scale factor (if not clamped to ground)",
            "  /ao : altitude offset in meters (if not clamped to ground)",
            "  /from : time of the first frame to be exported",
            "  /to : time of the last frame to be exported",
            "  /toffset : offset to apply on the file time for display (seconds)",
            "  /utc : UTC time corresponding to the origin of the file time"};
}

bool CVelin2KmlApp::ParseProgramOptions(Application::CConverterCommandLine& line, std::ostream& err)
{
    SVelin2KmlSettings& s = m_settings;
    // The readers run in this order and the chain stops at the first failure. When an earlier
    // option is malformed, later options are not read and keep their defaults. The error text
    // written by that reader is the one the user sees.
    if (!Application::TakeChannelOption(line, s.channel, err) ||
        !Application::TakeDecimationOption(line, s.decimation, err) ||
        !TakeSwitchOption(line, "/showTime", s.showTime, err) || !TakeSwitchOption(line, "/track", s.track, err) ||
        !TakeColorOption(line, "/trackColor", s.trackColor, err))
        return false;
    // Whether /pointColor appears is recorded before the option is taken. Without the option,
    // pointColor keeps its default "fff0f0f0", so the value alone cannot tell a given colour from
    // the default.
    const bool pointColorGiven = line.Find("/pointColor") >= 0;
    if (!TakeColorOption(line, "/pointColor", s.pointColor, err))
        return false;
    // The OR keeps a fixedPointColor that was already true. A colour given on the command line
    // selects the fixed-colour style for every point, instead of a colour chosen per rejection
    // mode.
    s.fixedPointColor = s.fixedPointColor || pointColorGiven;
    // /utc is parsed into a separate origin structure, and only its utc member is kept in the
    // settings.
    Application::SUtcOrigin origin;
    if (!TakeSwitchOption(line, "/clampToGround", s.clampToGround, err) ||
        !TakeFloatOption(line, "/asf", s.altitudeScale, "Error : altitude scale factor is missing !", err) ||
        !TakeFloatOption(line, "/ao", s.altitudeOffset, "Error : altitude offset is missing !", err) ||
        !Application::TakeFromOption(line, s.from, err) || !Application::TakeToOption(line, s.to, err) ||
        !Application::TakeTimeOffsetOption(line, s.timeOffset, err) || !Application::TakeUtcOption(line, origin, err))
        return false;
    // When /utc is absent, utcOrigin stays invalid. An invalid value means no origin was given on
    // the command line.
    s.utcOrigin = origin.utc;
    return true;
}

std::unique_ptr<Application::CConverterManager> CVelin2KmlApp::CreateManager(
    Communication_Interfaces::IConverterNotification& notifier)
{
    // The manager receives its own copy of the settings. Changes made to m_settings after this
    // call do not reach it.
    auto manager = std::make_unique<CVelin2KmlManager>(notifier);
    SVelin2KmlSettings settings = m_settings;
    // The paths are kept by the base class apart from the program options and are merged only into
    // this copy.
    settings.inputPath = m_inputPath;
    settings.outputPath = m_outputPath;
    manager->SetSettings(settings);
    return manager;
}

}  // namespace Application_Velin2Kml
