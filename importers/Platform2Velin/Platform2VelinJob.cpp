/*
 * Converts a platform orientation text file into an output file of orientation packets. Run
 * requires the header on the first line, creates the output, then reads one record per line. The
 * first line after the header that the parser recognises decides whether records carry calendar
 * dates or relative times. Dated records are made relative to the first accepted one, which also
 * writes a UTC packet. An accepted record may not be earlier than the previous one. A stop
 * request, checked before each line, ends the loop early, and FinishImport reports the outcome.
 */
#include "importers/Platform2Velin/Platform2VelinJob.h"

#include "importers/framework/output/ImporterOutput.h"
#include "importers/textlog/CalendarUtcPacket.h"
#include "importers/textlog/TextLineReader.h"

#include <filesystem>

namespace Application_Platform2Velin
{
using Application::EJobResult;
using Persistance_Kvf_Velin::CKvfPlatformOrientationPacketV1;

namespace
{
// The input's first line must start with this text; any other first line fails the run before an
// output exists.
constexpr const char* kHeader = "PLATFORM ORIENTATION TO MARVO INS EXTERNAL DATA";

std::string UnknownFileTypeText(unsigned lines)
{
    return "Error while attemping to verify the file type. Can not identify the file type after reading " +
           std::to_string(lines) + " lines.";
}
}  // namespace

// stopRequested may be empty, in which case Run never stops early.
CPlatform2VelinJob::CPlatform2VelinJob(const SPlatform2VelinSettings& settings,
                                       Communication_Interfaces::IConverterNotification& notifier,
                                       std::function<bool()> stopRequested)
    : m_settings(settings), m_notifier(notifier), m_stopRequested(std::move(stopRequested))
{
}

EJobResult CPlatform2VelinJob::Run()
{
    Application::CProgressClock progress(Application::kImporterProgressIntervalMs, m_ticks);
    Importers_Text::CTextLineReader reader;
    std::string error;
    if (!reader.Open(m_settings.inputPath, error))
    {
        // An open failure gives a single level 2 message with the reader's reason appended.
        m_notifier.OnMessage(2, ("Failed to open input file: " + error).c_str());
        return EJobResult::failed;
    }
    std::string line;
    if (!reader.ReadLine(line))
    {
        // An empty input is reported as 0 lines read; a wrong first line is reported as 1.
        m_notifier.OnMessage(2, UnknownFileTypeText(0).c_str());
        return EJobResult::failed;
    }
    if (!line.starts_with(kHeader))
    {
        m_notifier.OnMessage(2, UnknownFileTypeText(1).c_str());
        return EJobResult::failed;
    }

    Application::CImporterOutput output;
    const std::string fileName = std::filesystem::path(m_settings.outputPath).filename().string();
    if (!output.Create(m_settings.outputPath, "Platform2Velin", fileName))
    {
        output.Close();
        m_notifier.OnMessage(2, output.Reason().c_str());
        m_notifier.OnMessage(2, "Failed to open output file");
        return EJobResult::failed;
    }

    EJobResult result = EJobResult::completed;
    EPlatformKind kind = EPlatformKind::open;
    int lineNumber = 1;
    std::uint32_t seen = 0;
    std::uint32_t accepted = 0;
    bool first = true;
    Outils_Temps::CDateTime origin;
    std::int64_t lastDate = 0;
    SPlatformRecord record;
    CKvfPlatformOrientationPacketV1 packet;
    Persistance_Kvf_Velin::CKvfVelinUtcPacketV2 utcPacket;
    while (reader.ReadLine(line) && !output.HasFailed())
    {
        ++lineNumber;
        // The check comes before the line is counted, so a stopped run's counts cover only the
        // lines handled before the request.
        if (m_stopRequested && m_stopRequested())
        {
            result = EJobResult::stopped;
            break;
        }
        // Every line after the header is counted, so blank or unrecognised lines count as
        // rejected.
        ++seen;
        // While the kind is still open, each line is offered to Recognise. Once it returns another
        // kind, that kind holds for the rest of the file.
        if (kind == EPlatformKind::open)
            kind = m_parser.Recognise(line);
        // A line is parsed only by the parser of the recognised kind. While the kind is still open
        // nothing parses, and the line is rejected.
        const bool parsed = (kind == EPlatformKind::dated && m_parser.ParseDatedRecord(line, record)) ||
                            (kind == EPlatformKind::relative && m_parser.ParseRelativeRecord(line, record));
        if (parsed)
        {
            // Relative records use their own ticks as the date and write no UTC packet.
            std::int64_t date = record.ticks;
            if (kind == EPlatformKind::dated)
            {
                // The first dated record sets the origin and writes the UTC packet before any
                // orientation packet. It is always accepted because first is still true.
                if (first)
                {
                    origin = record.date;
                    Importers_Text::FillOriginUtcPacket(record.date, utcPacket);
                    output.Append(Persistance_Kvf_Velin::E_velinUtc, utcPacket.GetData(), utcPacket.GetSize());
                }
                date = (record.date - origin).GetTicks();
            }
            // Equal dates are accepted, while an earlier one is warned at level 1 and rejected.
            // For example, after a record at 2 s, a record at 1 s is dropped and lastDate stays 2
            // s.
            if (!first && date < lastDate)
            {
                m_notifier.OnMessage(1, ("Line " + std::to_string(lineNumber) +
                                         " rejected, time stamping must be chronological")
                                            .c_str());
            }
            else
            {
                // first is cleared only here, so the chronology check begins with the second
                // accepted record.
                first = false;
                packet.Clear();
                packet.SetDateValue(CKvfPlatformOrientationPacketV1::E_date, Outils_Temps::CDateTimeSpan(date));
                packet.SetFloatValue(CKvfPlatformOrientationPacketV1::E_driftHeading, static_cast<float>(record.heading));
                packet.SetFloatValue(CKvfPlatformOrientationPacketV1::E_roll, static_cast<float>(record.roll));
                packet.SetFloatValue(CKvfPlatformOrientationPacketV1::E_pitch, static_cast<float>(record.pitch));
                output.Append(Persistance_Kvf_Velin::E_velinPlatformOrientation, packet.GetData(), packet.GetSize());
                lastDate = date;
                ++accepted;
            }
        }
        if (progress.Due())
            m_notifier.OnProgress(Application::InputPercentage(static_cast<std::uint64_t>(reader.GetPosition()),
                                                               static_cast<std::uint64_t>(reader.GetLength())));
    }

    // A read error fails the run even after a stop request or a clean finish.
    if (reader.HasFailed())
    {
        m_notifier.OnMessage(2, Application::InputReadFailedText(m_settings.inputPath).c_str());
        result = EJobResult::failed;
    }
    std::optional<Application::SRecordCounts> counts;
    // Counts are passed only when at least one line followed the header. Rejected is every counted
    // line that was not accepted.
    if (seen != 0)
        counts = Application::SRecordCounts{accepted, seen - accepted};
    return Application::FinishImport(m_notifier, output, m_settings.outputPath, result, counts);
}

}  // namespace Application_Platform2Velin
