/*
 * Runs one Velin-to-geodata export. It opens the input, chooses the channel's position source and
 * checks that the time window has a packet to export. It then settles the UTC origin, creates the
 * OGR point output and makes one filtered pass. That pass writes one point per packet that has a
 * position, and progress follows the file offset.
 */
#include "exporters/Velin2Geo/Velin2GeoExport.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "exporters/Velin2Geo/OgrPointOutput.h"
#include "exporters/Velin2Kml/FilteredPass.h"
#include "exporters/Velin2Kml/KmlText.h"
#include "exporters/Velin2Kml/VelinPositionSource.h"
#include "exporters/framework/job/ExportInput.h"
#include "exporters/framework/job/NothingExported.h"
#include "exporters/framework/utc/FindUtcOrigin.h"

namespace Application_Velin2Geo
{
using Application::EJobResult;
using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;

const char* const kUnsupportedVersionText = "Unsupported file version, please use Marvo INS to upgrade this file: %1";
const char* const kFailedOpenInputText = "Fail to open input file";
const char* const kUnhandledChannelText = "Unhandled channel";

// stopRequested may be empty; the stop check tests it before calling it.
CVelin2GeoExport::CVelin2GeoExport(const SVelin2GeoSettings& settings,
                                   Communication_Interfaces::IConverterNotification& notifier,
                                   std::function<bool()> stopRequested, Application::TickSource ticks)
    : m_settings(settings), m_notifier(notifier), m_stopRequested(std::move(stopRequested)), m_ticks(std::move(ticks))
{
}

EJobResult CVelin2GeoExport::Run()
{
    Application::CProgressClock progress(Application::kExporterProgressIntervalMs, m_ticks);
    // Reported before the input is opened.
    m_notifier.OnProgress(0.0f);

    Persistance_Kvf_Velin::CKvfVelinFileV3 input;
    std::int64_t fileSize = 0;
    if (!Application::OpenExportInput(input, m_settings.inputPath, m_notifier, kUnsupportedVersionText,
                                      kFailedOpenInputText, fileSize))
        return EJobResult::failed;

    Application_Velin2Kml::CVelinPositionSource source;
    if (!source.Choose(input, m_settings.channel))
    {
        // Sent at level 2.
        m_notifier.OnMessage(2, kUnhandledChannelText);
        return EJobResult::failed;
    }
    Application::CExportWindow window(m_settings.from, m_settings.to, m_settings.decimation);
    // Holds the result HasPacketToExport chooses when there is nothing to export.
    EJobResult nothing = EJobResult::failed;
    if (!Application::HasPacketToExport(
            source.Channel(), source.Packet(), window, [&source] { return source.HasPosition(); }, m_stopRequested,
            m_notifier, m_settings.outputPath, nothing))
        return nothing;

    CDateTime origin;
    CDateTimeSpan originFileTime(0);
    // An explicit /utc origin wins, and its file time stays 0. Otherwise the origin is searched
    // for in the file; if none is found it stays invalid and points get no date.
    if (m_settings.utcOrigin.IsValid())
        origin = m_settings.utcOrigin;
    else if (!Application::FindUtcOrigin(input, origin, originFileTime))
        origin = CDateTime();

    COgrPointOutput output;
    if (!output.Create(m_settings.format, m_settings.outputPath, m_notifier))
        return EJobResult::failed;

    // An empty or unknown size becomes 1 so the division below cannot be by zero. At offset 500000
    // of 2000000 the progress is 25.
    const double size = static_cast<double>(fileSize > 0 ? fileSize : 1);
    bool writeFailed = false;
    std::uint64_t exported = 0;
    Application_Velin2Kml::SVelinPosition position;
    // A failed write ends the pass the same way a stop request does.
    const auto end = Application_Velin2Kml::RunFilteredPass(
        source.Channel(), source.Packet(), window, progress, m_notifier,
        [this, &writeFailed] { return writeFailed || (m_stopRequested && m_stopRequested()); },
        [size](std::int64_t at) { return static_cast<float>(static_cast<double>(at) * 100.0 / size); },
        [&source] { return source.HasPosition(); },
        [&](const Persistance_Kvf::S_kvfPacketHead& head) {
            source.Read(position);
            SGeoPoint point;
            point.id = head.index;
            if (origin.IsValid())
            {
                const CDateTime utc = Application::UtcOfFileTime(origin, originFileTime, position.date);
                // Points whose UTC is invalid or before year 0 keep the default dateTime.
                if (utc.IsValid() && utc.GetYear() >= 0)
                    point.dateTime =
                        FormatGeoDateTime(utc.GetYear(), utc.GetMonth(), utc.GetDay(), Application_Velin2Kml::HourOf(utc),
                                          Application_Velin2Kml::MinuteOf(utc), utc.GetSecond());
            }
            // East maps to X and north to Y.
            point.stdDevX = position.stdDevEast;
            point.stdDevY = position.stdDevNorth;
            point.stdDevZ = position.stdDevAltitude;
            point.covXY = position.covarianceXY;
            point.longitude = position.longitude;
            point.latitude = position.latitude;
            point.altitude = position.altitude;
            // A failed write does not return here; the flag ends the pass at its next stop check.
            if (!output.Write(point))
                writeFailed = true;
        },
        exported);

    // Tells FinishPointExport whether the pass was stopped or a write failed, and how many points
    // were exported.
    return Application_Velin2Geo::FinishPointExport(output, end == Application::CExportPass::EEnd::stopped, writeFailed,
                                                    exported, m_notifier, m_settings.outputPath);
}

}  // namespace Application_Velin2Geo
