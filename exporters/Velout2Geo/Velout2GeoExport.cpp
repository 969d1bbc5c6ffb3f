/*
 * Exports one point per result packet of a velout file to an OGR vector layer. Run opens the input
 * and takes its standard channel. It checks that some packet falls in the time window before it
 * creates the output, so an early failure leaves no file. A filtered pass then turns each packet
 * into an SGeoPoint and writes it. A stop request or a failed write ends the pass, and
 * FinishPointExport gives the final result from the stop flag, the write flag and the count
 * exported.
 */
#include "exporters/Velout2Geo/Velout2GeoExport.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "exporters/Velin2Geo/OgrPointOutput.h"
#include "exporters/Velin2Kml/FilteredPass.h"
#include "exporters/framework/job/ExportInput.h"
#include "exporters/framework/job/NothingExported.h"

namespace Application_Velout2Geo
{
using Application::EJobResult;
using Application_Velin2Geo::SGeoPoint;
using Outils_Temps::CDateTimeSpan;
using Std = Persistance_Kvf_Velout::CKvfVeloutKalfusStdPacketV2;

const char* const kUnsupportedVersionText = "Unsupported file version, please use Marvo INS to upgrade this file: %1";
const char* const kFailedOpenInputText = "Fail to open input file";
const char* const kMissingStandardChannelText = "KalfusStd channel is missing in the input file";

CVelout2GeoExport::CVelout2GeoExport(const SVelout2GeoSettings& settings,
                                     Communication_Interfaces::IConverterNotification& notifier,
                                     std::function<bool()> stopRequested, Application::TickSource ticks)
    : m_settings(settings), m_notifier(notifier), m_stopRequested(std::move(stopRequested)), m_ticks(std::move(ticks))
{
}

EJobResult CVelout2GeoExport::Run()
{
    Application::CProgressClock progress(Application::kExporterProgressIntervalMs, m_ticks);
    // Reported before the input is opened.
    m_notifier.OnProgress(0.0f);

    Persistance_Kvf_Velout::CKvfVeloutFileV2 input;
    std::int64_t fileSize = 0;
    if (!Application::OpenExportInput(input, m_settings.inputPath, m_notifier, kUnsupportedVersionText,
                                      kFailedOpenInputText, fileSize))
        return EJobResult::failed;
    Persistance_Kvf::CKvfChannel* channel = input.GetStandardChannel();
    if (!channel)
    {
        m_notifier.OnMessage(2, kMissingStandardChannelText);
        return EJobResult::failed;
    }
    Application::CExportWindow window(m_settings.from, m_settings.to, m_settings.decimation);
    Std packet;
    // Used when HasPacketToExport returns false without setting it; in that case Run returns
    // before any output file exists.
    EJobResult nothing = EJobResult::failed;
    if (!Application::HasPacketToExport(*channel, packet, window, {}, m_stopRequested, m_notifier,
                                        m_settings.outputPath, nothing))
        return nothing;

    Application_Velin2Geo::COgrPointOutput output;
    if (!output.Create(m_settings.format, m_settings.outputPath, m_notifier))
        return EJobResult::failed;

    // Any choice outside 0 to 3 falls back to the main point 0.
    const int point = (m_settings.outputPoint >= 0 && m_settings.outputPoint <= 3) ? m_settings.outputPoint : 0;
    // Each point has three consecutive fields: latitude, longitude, then altitude. Point 2 reads
    // fields E_latitude0 + 6 to E_latitude0 + 8.
    const int latitudeField = Std::E_latitude0 + 3 * point;
    // A zero or negative size is replaced by 1, so the progress division never divides by zero.
    const double size = static_cast<double>(fileSize > 0 ? fileSize : 1);
    bool writeFailed = false;
    std::uint64_t exported = 0;
    // The stop lambda also ends the pass once a write has failed. Progress is the read position as
    // a percent of the file size, e.g. 512 of 2048 bytes gives 25.
    const auto end = Application_Velin2Kml::RunFilteredPass(
        *channel, packet, window, progress, m_notifier,
        [this, &writeFailed] { return writeFailed || (m_stopRequested && m_stopRequested()); },
        [size](std::int64_t at) { return static_cast<float>(static_cast<double>(at) * 100.0 / size); }, {},
        [&](const Persistance_Kvf::S_kvfPacketHead& head) {
            SGeoPoint p;
            // The packet's index becomes the feature id.
            p.id = head.index;
            std::uint16_t year = 0;
            std::uint8_t month = 0, day = 0, hour = 0, minute = 0;
            float second = 0.0f;
            // Fields that cannot be read keep zero.
            packet.GetUShortValue(Std::E_utcYear, year);
            packet.GetUCharValue(Std::E_utcMonth, month);
            packet.GetUCharValue(Std::E_utcDay, day);
            packet.GetUCharValue(Std::E_utcHour, hour);
            packet.GetUCharValue(Std::E_utcMinute, minute);
            packet.GetFloatValue(Std::E_utcSecond, second);
            // A result without a UTC date gets no date text rather than a zero date.
            if (year != 0 || month != 0 || day != 0)
                p.dateTime = Application_Velin2Geo::FormatGeoDateTime(year, month, day, hour, minute, second);
            double value = 0.0;
            // X takes the east deviation and Y the north one; deviations the packet lacks keep
            // SGeoPoint's defaults.
            if (packet.GetDoubleValue(Std::E_stdDevEast, value))
                p.stdDevX = value;
            if (packet.GetDoubleValue(Std::E_stdDevNorth, value))
                p.stdDevY = value;
            if (packet.GetDoubleValue(Std::E_stdDevAltitude, value))
                p.stdDevZ = value;
            if (packet.GetDoubleValue(Std::E_covarianceXY, value))
                p.covXY = value;
            float altitude = 0.0f;
            packet.GetDoubleValue(latitudeField, p.latitude);
            packet.GetDoubleValue(latitudeField + 1, p.longitude);
            // Altitude is a float field in the packet and is widened to double.
            packet.GetFloatValue(latitudeField + 2, altitude);
            p.altitude = altitude;
            // A failed write is only flagged here; the stop lambda then ends the pass at its next
            // check.
            if (!output.Write(p))
                writeFailed = true;
        },
        exported);

    return Application_Velin2Geo::FinishPointExport(output, end == Application::CExportPass::EEnd::stopped, writeFailed,
                                                    exported, m_notifier, m_settings.outputPath);
}

}  // namespace Application_Velout2Geo
