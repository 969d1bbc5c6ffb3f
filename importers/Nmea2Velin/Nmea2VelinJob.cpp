/*
 * Converts an NMEA log into a new output file: CNmeaFile reads it line by line and parses GGA, GST
 * and ZDA sentences, CNmeaPosition pairs GGA and GST into GPS packets, and the first ZDA that can
 * date the file becomes one UTC packet. Run reports begin and end texts, errors and throttled
 * progress through the notifier, polls the stop callback before each line, and hands the final
 * result and line counts to FinishImport. Unknown sentences are noted on an optional stream that
 * is flushed only with progress reports and at the end.
 */
#include "importers/Nmea2Velin/Nmea2VelinJob.h"

#include "common/time/Calendar.h"
#include "importers/Nmea2Velin/NmeaPosition.h"
#include "importers/Nmea2Velin/reader/NmeaFile.h"
#include "importers/framework/output/ImporterOutput.h"

#include <filesystem>
#include <ostream>

namespace Application_Nmea2Velin
{
using Application::EJobResult;
using Persistance_Kvf_Velin::CKvfVelinUtcPacketV2;

const char* const kNmeaBeginText = "Nmea2Velin - Beginig of process...";
const char* const kNmeaInputErrorText = "Nmea2velin - Error while trying to open input file. Please check its name";
const char* const kNmeaConversionErrorText =
    "Nmea2Velin - An error has been detected during conversion process (checksum, number of input parameters in one line)";
const char* const kNmeaEndText = "Nmea2Velin - End of process";

namespace
{
// A ZDA that can date the file: it holds a time and a real date of the GPS era (receivers
// send empty ones before they know them).
bool CanDate(const Persistance::CZdaFrame& zda)
{
    // The year range is checked here and the rest of the calendar check is left to
    // CalendarToTicks; a ZDA without a time, or with a zero day or month, never dates the file.
    Outils_Temps::SCalendarFields fields;
    fields.year = static_cast<std::uint16_t>(zda.m_year);
    fields.month = static_cast<std::uint16_t>(zda.m_month);
    fields.day = static_cast<std::uint16_t>(zda.m_day);
    std::uint64_t ticks = 0;
    return zda.m_hasTime && zda.m_year >= 1980 && zda.m_year <= 9999 && zda.m_month >= 1 && zda.m_day >= 1 &&
           Outils_Temps::CalendarToTicks(fields, ticks);
}

void FillUtcPacket(const Persistance::CZdaFrame& zda, CKvfVelinUtcPacketV2& packet)
{
    // Ticks run at 1e7 per second, so the divisors give hours and minutes: 13:45:30.25 is
    // 495302500000 ticks, giving hour 13, minute 45 and second 30.25, and the modulos drop any
    // whole days in the count.
    const std::int64_t t = zda.GetTime().GetTicks();
    packet.Clear();
    packet.SetDateValue(CKvfVelinUtcPacketV2::E_date, zda.GetTime());
    packet.SetFloatValue(CKvfVelinUtcPacketV2::E_delay, 0.0f);
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_rejection, 3);
    packet.SetUShortValue(CKvfVelinUtcPacketV2::E_utcYear, static_cast<std::uint16_t>(zda.m_year));
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcMonth, static_cast<std::uint8_t>(zda.m_month));
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcDay, static_cast<std::uint8_t>(zda.m_day));
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcHour, static_cast<std::uint8_t>((t / 36000000000LL) % 24));
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcMinute, static_cast<std::uint8_t>((t / 600000000LL) % 60));
    const double seconds = static_cast<double>((t / 10000000LL) % 60) + static_cast<double>(t % 10000000LL) / 1e7;
    packet.SetFloatValue(CKvfVelinUtcPacketV2::E_utcSecond, static_cast<float>(seconds));
    packet.SetDoubleValue(CKvfVelinUtcPacketV2::E_realtimeDrift, 0.0);
}
}  // namespace

CNmea2VelinJob::CNmea2VelinJob(const SNmea2VelinSettings& settings,
                               Communication_Interfaces::IConverterNotification& notifier,
                               std::function<bool()> stopRequested, std::ostream* unknownOutput)
    : m_settings(settings), m_notifier(notifier), m_stopRequested(std::move(stopRequested)),
      m_unknownOutput(unknownOutput)
{
}

EJobResult CNmea2VelinJob::Run()
{
    // Progress reports go out only when this clock, read from the injected tick source, says one
    // is due.
    Application::CProgressClock progress(Application::kImporterFastProgressIntervalMs, m_ticks);
    m_notifier.OnMessage(0, kNmeaBeginText);

    Persistance::CNmeaFile reader;
    std::string error;
    // A failed open creates no output file and ends with the end text.
    if (!reader.Open(m_settings.inputPath, error))
    {
        m_notifier.OnMessage(2, kNmeaInputErrorText);
        m_notifier.OnMessage(0, kNmeaEndText);
        return EJobResult::failed;
    }
    reader.Rewind();
    const std::int64_t length = reader.GetLength();

    Application::CImporterOutput output;
    // The output is tagged with the converter name and the bare file name of the output path.
    const std::string fileName = std::filesystem::path(m_settings.outputPath).filename().string();
    if (!output.Create(m_settings.outputPath, "Nmea2Velin", fileName))
    {
        output.Close();
        m_notifier.OnMessage(2, output.Reason().c_str());
        m_notifier.OnMessage(2, Application::OutputCreateFailedText(m_settings.outputPath).c_str());
        m_notifier.OnMessage(0, kNmeaEndText);
        return EJobResult::failed;
    }

    Persistance::CGgaFrame gga;
    Persistance::CGstFrame gst;
    Persistance::CZdaFrame zda;
    CNmeaPosition position;
    Persistance_Kvf_Velin::CKvfVelinGpsPacketV2 gpsPacket;
    CKvfVelinUtcPacketV2 utcPacket;

    const auto flushUnknown = [this] {
        if (m_unknownOutput)
            m_unknownOutput->flush();
    };
    const auto ReportProgress = [&](float percent) {
        flushUnknown();
        m_notifier.OnProgress(percent);
    };

    EJobResult result = EJobResult::completed;
    std::uint32_t lines = 0;
    std::uint32_t accepted = 0;
    // When the seek to the start fails, the loop is skipped and the job finishes as completed with
    // no counts.
    if (reader.Seek(reader.GetStart()))
    {
        for (;;)
        {
            // This is checked before each read, so a stop leaves the result as stopped and keeps
            // the read-failure check below from firing.
            if (m_stopRequested && m_stopRequested())
            {
                result = EJobResult::stopped;
                break;
            }
            if (!reader.ReadLine())
                break;
            // Blank lines separate nothing in a log: they are skipped, not counted.
            if (reader.GetCurrentLine().empty())
                continue;
            ++lines;
            // Returns true for an unrecognized sentence and sets the type that the switch and
            // later tests read, so it must come first.
            const bool unknown = reader.GetSentenceType();
            // Unknown sentences stay parsed: they count as lines but never append, so they end up
            // in the rejected count.
            bool parsed = true;
            switch (reader.GetType())
            {
            case Persistance::E_nmeaGga:
                parsed = reader.ParseGga(gga, m_settings.verifyChecksum);
                break;
            case Persistance::E_nmeaGst:
                parsed = reader.ParseGst(gst, m_settings.verifyChecksum);
                break;
            case Persistance::E_nmeaZda:
                parsed = reader.ParseZda(zda, m_settings.verifyChecksum);
                break;
            default:
                break;
            }
            // Written, not flushed, line by line: the progress reports and the end flush it.
            if (unknown && m_unknownOutput && !m_settings.remote)
                *m_unknownOutput << "UNKNOWN Frame\n";
            // A checksum mismatch, when verification is on, leaves the frame as it was, reports
            // the error and skips the line.
            if (!parsed)
            {
                m_notifier.OnMessage(2, kNmeaConversionErrorText);
                continue;
            }

            bool appended = false;
            bool failed = false;
            if (reader.GetType() == Persistance::E_nmeaZda)
            {
                // Only the first datable ZDA gives a UTC packet, because ParseZda carries m_used
                // over into each later ZDA.
                if (!zda.m_used && CanDate(zda))
                {
                    FillUtcPacket(zda, utcPacket);
                    zda.m_used = true;
                    ++accepted;
                    appended = true;
                    failed = !output.Append(Persistance_Kvf_Velin::E_velinUtc, utcPacket.GetData(), utcPacket.GetSize());
                }
            }
            else
            {
                if (reader.GetType() == Persistance::E_nmeaGga)
                    position.SetGga(gga);
                else if (reader.GetType() == Persistance::E_nmeaGst)
                    position.SetGst(gst);
                // A GGA and a GST of the same time are one accepted line: a log of just that pair
                // ends with one accepted and one rejected.
                if (position.FillGpsPacket(gpsPacket) == CNmeaPosition::EPair::packet)
                {
                    ++accepted;
                    appended = true;
                    failed = !output.Append(Persistance_Kvf_Velin::E_velinGps1, gpsPacket.GetData(), gpsPacket.GetSize());
                }
            }
            if (failed)
                break;
            // Progress needs an appended packet, a non-zero input length for the percentage, and a
            // due clock.
            if (appended && length != 0 && progress.Due())
                ReportProgress(Application::InputPercentage(static_cast<std::uint64_t>(reader.GetPosition()),
                                                            static_cast<std::uint64_t>(length)));
        }
        // The HasFailed test keeps this read error out when the output reports a failure.
        if (reader.GetPosition() < length && result == EJobResult::completed && !output.HasFailed())
        {
            // Only a read error ends the loop before the end of the input.
            m_notifier.OnMessage(2, Application::InputReadFailedText(m_settings.inputPath).c_str());
            result = EJobResult::failed;
        }
    }

    flushUnknown();
    std::optional<Application::SRecordCounts> counts;
    // An input with no non-blank line passes no counts to FinishImport.
    if (lines != 0)
        counts = Application::SRecordCounts{accepted, lines - accepted};
    // The result returned is the one FinishImport gives back for the loop's result, the output and
    // the counts.
    result = Application::FinishImport(m_notifier, output, m_settings.outputPath, result, counts);
    reader.Close();
    m_notifier.OnMessage(0, kNmeaEndText);
    return result;
}

}  // namespace Application_Nmea2Velin
