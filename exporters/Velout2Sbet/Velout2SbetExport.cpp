/*
 * Runs one Velout2Sbet export: opens the input packet file, checks that it has a standard channel
 * and a packet inside the time window, then opens the SBET output and writes one record per packet
 * the export pass keeps. The first packet's UTC fields fix the week-time offset used for every
 * record time. Write failures and stop requests both end the pass through its stop predicate; the
 * end of Run tells them apart to choose between a failure message, a stop report and completion.
 */
#include "exporters/Velout2Sbet/Velout2SbetExport.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "exporters/Velout2Sbet/POSPacSbetFile.h"
#include "exporters/Velout2Sbet/SbetTime.h"
#include "exporters/framework/job/ExportInput.h"
#include "exporters/framework/job/ExportPass.h"
#include "exporters/framework/job/NothingExported.h"
#include "importers/framework/converter/StopReport.h"

namespace Application_Velout2Sbet
{
using Application::EJobResult;
using Outils_Temps::CDateTimeSpan;
using Persistance_Kvf_Velout::CKvfVeloutKalfusStdPacketV2;
using Std = CKvfVeloutKalfusStdPacketV2;

const char* const kUnsupportedVersionText = "Unsupported file version, please use MARVO INS to upgrade this file: %1";
const char* const kFailedOpenInputText = "Failed to open input file";
const char* const kFailedOpenOutputText = "Failed to open output file: %1";
const char* const kFailedWriteText = "Failed to write to the output file: %1";
const char* const kBadUtcText = "Bad or missing UTC date/time. Simulation time will be used.";
const char* const kMissingStandardChannelText = "KalfusStd channel is missing in the input file";

CVelout2SbetExport::CVelout2SbetExport(const SVelout2SbetSettings& settings,
                                       Communication_Interfaces::IConverterNotification& notifier,
                                       std::function<bool()> stopRequested, Application::TickSource ticks)
    : m_settings(settings), m_notifier(notifier), m_stopRequested(std::move(stopRequested)), m_ticks(std::move(ticks))
{
}

EJobResult CVelout2SbetExport::Run()
{
    Application::CProgressClock progress(Application::kExporterProgressIntervalMs, m_ticks);

    Persistance_Kvf_Velout::CKvfVeloutFileV2 input;
    std::int64_t fileSize = 0;
    // fileSize, set here, later turns the file position into a progress percent.
    if (!Application::OpenExportInput(input, m_settings.inputPath, m_notifier, kUnsupportedVersionText,
                                      kFailedOpenInputText, fileSize))
        return EJobResult::failed;

    // Every SBET field is read from this channel, so without it nothing can be exported.
    Persistance_Kvf::CKvfChannel* channel = input.GetStandardChannel();
    if (!channel)
    {
        m_notifier.OnMessage(2, kMissingStandardChannelText);
        return EJobResult::failed;
    }
    Application::CExportWindow window(m_settings.from, m_settings.to, m_settings.decimation);
    Std packet;
    EJobResult nothing = EJobResult::failed;
    // Checked before the output is opened, so no output file is staged when nothing would be
    // exported; nothing then holds the result to return.
    if (!Application::HasPacketToExport(*channel, packet, window, {}, m_stopRequested, m_notifier,
                                        m_settings.outputPath, nothing))
        return nothing;

    Persistance_POSPacSbet::CPOSPacSbetFile output;
    std::string error;
    if (!output.Open(m_settings.outputPath, error))
    {
        m_notifier.OnMessage(2, Application::InsertPath(kFailedOpenOutputText, error).c_str());
        return EJobResult::failed;
    }

    // An out-of-range lever arm falls back to the main point. Each point has three consecutive
    // fields from E_latitude0: point 2 reads latitude at E_latitude0 + 6, longitude at +7 and
    // altitude at +8.
    const int point = (m_settings.outputPoint >= 0 && m_settings.outputPoint <= 3) ? m_settings.outputPoint : 0;
    const int latitudeField = Std::E_latitude0 + 3 * point;

    // A failed write ends the pass like a stop request.
    bool writeFailed = false;
    // The stop predicate reads writeFailed by reference, so a failed write takes effect at the
    // pass's next check.
    Application::CExportPass pass(
        window, progress, m_notifier,
        [this, &writeFailed] { return writeFailed || (m_stopRequested && m_stopRequested()); },
        [fileSize](std::int64_t position) { return Application::CExportPass::FilePercent(position, fileSize); });

    bool first = true;
    CDateTimeSpan offset(0);
    const auto end = pass.Run(*channel, packet, [&](Persistance_Kvf::CKvfPacket&) {
        CDateTimeSpan date;
        double latitude = 0.0, longitude = 0.0;
        float altitude = 0.0f;
        double north = 0.0, east = 0.0, up = 0.0, heading = 0.0, roll = 0.0, pitch = 0.0;
        packet.GetDateValue(Std::E_date, date);
        packet.GetDoubleValue(latitudeField, latitude);
        packet.GetDoubleValue(latitudeField + 1, longitude);
        packet.GetFloatValue(latitudeField + 2, altitude);
        packet.GetDoubleValue(Std::E_speedNorth, north);
        packet.GetDoubleValue(Std::E_speedEast, east);
        packet.GetDoubleValue(Std::E_speedUp, up);
        packet.GetDoubleValue(Std::E_heading, heading);
        packet.GetDoubleValue(Std::E_roll, roll);
        packet.GetDoubleValue(Std::E_pitch, pitch);
        // Longitudes above 180 are moved into the -180 to 180 range before conversion to radians;
        // for example 350 becomes -10.
        if (longitude > 180.0)
            longitude -= 360.0;

        // Only the first exported packet sets the offset; if its UTC is unusable, the warning is
        // sent once and the offset stays 0, so record times are the packet dates wrapped to a
        // week.
        if (first)
        {
            first = false;
            SUtcFields utc;
            std::uint16_t year = 0;
            std::uint8_t month = 0, day = 0, hour = 0, minute = 0;
            packet.GetUShortValue(Std::E_utcYear, year);
            packet.GetUCharValue(Std::E_utcMonth, month);
            packet.GetUCharValue(Std::E_utcDay, day);
            packet.GetUCharValue(Std::E_utcHour, hour);
            packet.GetUCharValue(Std::E_utcMinute, minute);
            packet.GetFloatValue(Std::E_utcSecond, utc.second);
            utc.year = year;
            utc.month = month;
            utc.day = day;
            utc.hour = hour;
            utc.minute = minute;
            if (!WeekTimeOffset(utc, date, offset))
                m_notifier.OnMessage(1, kBadUtcText);
        }

        const SBodySpeeds body = RotateSpeedsToBody(heading, roll, pitch, north, east, up);
        // Only time, position, velocity and attitude are set; wander angle, specific forces and
        // angular rates keep their default 0, and pitch is written with its sign flipped.
        Persistance_POSPacSbet::S_sbetRecord record;
        record.time = SecondsOfWeek(date, offset);
        record.latitude = latitude * kPi / 180.0;
        record.longitude = longitude * kPi / 180.0;
        record.altitude = altitude;
        record.xVelocity = body.x;
        record.yVelocity = body.y;
        record.zVelocity = body.z;
        record.roll = roll * kPi / 180.0;
        record.pitch = -pitch * kPi / 180.0;
        record.heading = heading * kPi / 180.0;
        if (!output.WriteRecord(record, error))
            writeFailed = true;
    });

    // stopped counts only a real stop request, not a pass ended by a write failure.
    const bool stopped = end == Application::CExportPass::EEnd::stopped && !writeFailed;
    // Stopped before its first record: the output, never closed, goes.
    if (stopped && pass.Exported() == 0)
        return Application::ReportStop(m_notifier, m_settings.outputPath, 0);
    // Close is skipped after a write failure, so the staged output is never put in place and the
    // earlier file of that name stays as it was.
    if (!writeFailed && !output.Close(error))
        writeFailed = true;
    if (writeFailed)
    {
        m_notifier.OnMessage(2, Application::InsertPath(kFailedWriteText, error).c_str());
        return EJobResult::failed;
    }
    // A stop after some records still closes and keeps the partial output, then reports how many
    // records were exported.
    return stopped ? Application::ReportStop(m_notifier, m_settings.outputPath, pass.Exported())
                   : EJobResult::completed;
}

}  // namespace Application_Velout2Sbet
