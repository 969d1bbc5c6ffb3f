/*
 * Turns the export dialog options into the exporter's command line. ExportSourceFile picks the
 * data file a source index names, ExportTimeOffset adds that file's offset and the offset of the
 * sensor bound to the exported channel, and BuildExporterArguments uses the offset both for
 * /toffset and to shift the period bounds from simulation time to file time. ExportUtcText writes
 * the absolute time sent with /utc. The anonymous helpers append option pairs in place, so the
 * order of calls in BuildExporterArguments is the order of options on the command line.
 */
#include "gui/tools/ExporterCommandLine.h"

#include "adaptors/text/NumberText.h"
#include "model/parameters/SimulationParameters.h"

#include <cstdio>

namespace Application_Velmar {

namespace {

using Metier_UserInterface_Text::FormatFixed;
using Outils_Temps::CDateTimeSpan;

// The 24LL operand makes the whole product 64-bit, so the day's tick count is not computed in int.
constexpr std::int64_t kTicksPerDay = 24LL * 3600 * CDateTimeSpan::kTicksPerSecond;

const Metier_Velmar::CVlmDataFileChannel* FindChannelByName(const Metier_Velmar::CVlmDataFile& file,
                                                            const std::string& name)
{
    // The first channel with exactly this name wins; null entries are skipped, and null is
    // returned when none matches.
    for (const auto& channel : file.m_channels) {
        if (channel && channel->m_name == name)
            return channel.get();
    }
    return nullptr;
}

const Metier_Velmar::CVlmSensor* FindSensorByChannel(const Metier_Velmar::CVlmSimulationParameters& parameters,
                                                     const Metier_Velmar::CVlmDataFileChannel* channel)
{
    // Matches by pointer identity, so the channel must be the object held by the source file
    // itself; the first bound sensor wins.
    for (const auto& sensor : parameters.m_sensors) {
        if (sensor && sensor->m_channel == channel)
            return sensor.get();
    }
    return nullptr;
}

// The lever-arm option: "/lv" and 0 to 3.
void AddLeverArm(std::vector<std::string>& argv, int leverArm)
{
    argv.insert(argv.end(), {"/lv", std::to_string(leverArm >= 0 && leverArm <= 3 ? leverArm : 0)});
}

void AddDecimation(std::vector<std::string>& argv, int decimate, int value)
{
    // `decimate` is a yes/no index, so 0 (yes) adds /dec and any other value adds nothing.
    if (decimate == 0)
        argv.insert(argv.end(), {"/dec", std::to_string(value)});
}

void AddOnOff(std::vector<std::string>& argv, const char* option, int yesNo)
{
    // Index 0 (yes) gives "on", every other value "off".
    argv.insert(argv.end(), {option, yesNo == 0 ? "on" : "off"});
}

// "/toffset" and, with a known start date, "/utc": when simulation time is asked for a file
// other than the result file.
void AddSimulationTime(std::vector<std::string>& argv, const CDateTimeSpan& timeOffset,
                       const Outils_Temps::CDateTime& startDate)
{
    argv.insert(argv.end(), {"/toffset", Outils_Temps::SpanTicksToString(timeOffset.GetTicks())});
    if (startDate.IsValid()) {
        // The UTC time is the project start date plus the offset; when the start date or the sum
        // is invalid, /utc is left out while /toffset stays.
        const Outils_Temps::CDateTime utc = startDate + timeOffset;
        if (utc.IsValid())
            argv.insert(argv.end(), {"/utc", ExportUtcText(utc)});
    }
}

} // namespace

const Metier_Velmar::CVlmDataFile* ExportSourceFile(const Metier_Velmar::CVlmSimulationParameters& parameters,
                                                    int sourceIndex)
{
    if (sourceIndex == kExportSourceResult)
        return parameters.m_outputDataFile.get();
    // Index 2 is aiding file 0; with 3 aiding files, index 5 gives aiding 3, which fails the bound
    // and falls back to the main input file, as do index 0 and negative indexes.
    const int aiding = sourceIndex - kExportSourceFirstAiding;
    if (aiding >= 0 && aiding < static_cast<int>(parameters.m_externalDataFiles.size()))
        return parameters.m_externalDataFiles[static_cast<std::size_t>(aiding)].get();
    return parameters.m_inputDataFile.get();
}

CDateTimeSpan ExportTimeOffset(const Metier_Velmar::CVlmSimulationParameters& parameters,
                               const SExporterOptions& options, const std::string& templatePrimaryChannel)
{
    const Metier_Velmar::CVlmDataFile* source = ExportSourceFile(parameters, options.sourceIndex);
    if (source == nullptr)
        return CDateTimeSpan(0);
    CDateTimeSpan offset = source->m_timeOffset;
    // The result file carries only its own offset; no sensor offset is added.
    if (options.SourceIsResult())
        return offset;
    std::string channelName;
    if (options.format == kExportKml)
        channelName = ExportChannelName(options.kmlChannel);
    else if (options.format == kExportGeographic)
        channelName = ExportChannelName(options.geoChannel);
    else if (options.format == kExportTemplate)
        channelName = templatePrimaryChannel;
    // Text and SBET formats, and a template without a primary channel, keep the file offset alone.
    if (channelName.empty())
        return offset;
    const Metier_Velmar::CVlmDataFileChannel* channel = FindChannelByName(*source, channelName);
    if (channel == nullptr)
        return offset;
    if (const Metier_Velmar::CVlmSensor* sensor = FindSensorByChannel(parameters, channel))
        offset += sensor->m_timeOffset;
    return offset;
}

std::vector<std::string> BuildExporterArguments(const std::string& program, const SExporterOptions& options,
                                                const CDateTimeSpan& timeOffset,
                                                const Outils_Temps::CDateTime& startDate, const std::string& source,
                                                const std::string& target)
{
    const bool result = options.SourceIsResult();
    std::vector<std::string> argv{program, "/remote"};
    switch (options.format) {
    case kExportKml:
        if (!result)
            argv.insert(argv.end(), {"/c", ExportChannelName(options.kmlChannel)});
        AddOnOff(argv, "/showTime", options.kmlShowTime);
        // Simulation-time options go out only for a source other than the result file and time
        // reference 1 (simulation).
        if (!result && options.kmlTimeReference == 1)
            AddSimulationTime(argv, timeOffset, startDate);
        if (options.drawTrack == 0)
            argv.insert(argv.end(), {"/track", "on", "/trackColor", options.trackColor});
        else
            argv.insert(argv.end(), {"/track", "off"});
        if (options.pointColorMode == 1)
            argv.insert(argv.end(), {"/pointColor", options.pointColor});
        if (result)
            AddLeverArm(argv, options.kmlLeverArm);
        // Absolute altitude turns clamping off and sends the scale factor and offset with six
        // decimals each.
        if (options.altitudeMode == 1)
            argv.insert(argv.end(), {"/clampToGround", "off", "/asf", FormatFixed(options.altitudeScaleFactor, 6),
                                     "/ao", FormatFixed(options.altitudeOffset, 6)});
        AddDecimation(argv, options.kmlDecimate, options.kmlDecimation);
        break;
    case kExportGeographic:
        if (!result)
            argv.insert(argv.end(), {"/c", ExportChannelName(options.geoChannel)});
        else
            AddLeverArm(argv, options.geoLeverArm);
        // Index 1 gives KML, 2 GML, and any other value ESRI Shapefile, the same split
        // ExportFormatExtension uses for the extension.
        argv.insert(argv.end(), {"/f", options.geoFileFormat == 1   ? "KML"
                                       : options.geoFileFormat == 2 ? "GML"
                                                                    : "ESRI Shapefile"});
        if (!result && options.geoTimeReference == 1)
            AddSimulationTime(argv, timeOffset, startDate);
        AddDecimation(argv, options.geoDecimate, options.geoDecimation);
        break;
    case kExportTemplate:
        argv.insert(argv.end(), {"/t", options.templatePath});
        break;
    case kExportSbet:
        AddLeverArm(argv, options.sbetLeverArm);
        AddDecimation(argv, options.sbetDecimate, options.sbetDecimation);
        break;
    default:
        // The text format and any unknown format value land here; the IMU option is sent only for
        // the main input file.
        AddOnOff(argv, "/header", options.printHeader);
        if (options.sourceIndex == kExportSourceInput)
            AddOnOff(argv, "/imu", options.includeImuFrames);
        break;
    }
    // Bounds are in simulation time and the exporter takes file time: from 100 s with a 30 s
    // offset sends "/from" 70 s, written with three decimals.
    if (options.from.IsValid())
        argv.insert(argv.end(), {"/from", FormatFixed((options.from - timeOffset).GetTotalSeconds(), 3)});
    if (options.to.IsValid())
        argv.insert(argv.end(), {"/to", FormatFixed((options.to - timeOffset).GetTotalSeconds(), 3)});
    // Source and target always end the vector, after every option.
    argv.push_back(source);
    argv.push_back(target);
    return argv;
}

std::string ExportUtcText(const Outils_Temps::CDateTime& date)
{
    // The remainder of the tick count by one day's ticks is taken as the time of day; the date
    // part comes from GetYear, GetMonth and GetDay.
    const std::int64_t ofDay = static_cast<std::int64_t>(date.GetTicks() % static_cast<std::uint64_t>(kTicksPerDay));
    const std::int64_t seconds = ofDay / CDateTimeSpan::kTicksPerSecond;
    const std::int64_t fraction = ofDay % CDateTimeSpan::kTicksPerSecond;
    char text[64];
    // For 3725 whole seconds, hours 3725/3600 = 1, minutes 3725/60%60 = 2, seconds 5, giving
    // "01:02:05"; the sub-second ticks are zero-padded to seven digits.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02lld:%02lld:%02lld.%07lld", date.GetYear(), date.GetMonth(),
                  date.GetDay(), static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60), static_cast<long long>(fraction));
    return text;
}

} // namespace Application_Velmar
