/*
 * Converts a text trajectory export into an output file of packets. Run first scans up to 100
 * lines for a header that picks the comma or tab layout; the lines read there are used up and
 * never parsed as data. It then creates the output and keeps only lines shaped like data. Each one
 * is parsed with the parser for the chosen layout. The first accepted record writes a UTC packet,
 * and every accepted record then writes a GPS packet dated relative to that first record. Counts
 * and the result go to FinishImport at the end.
 */
#include "importers/Novatel2Velin/Novatel2VelinJob.h"

#include "importers/framework/output/ImporterOutput.h"
#include "importers/textlog/CalendarUtcPacket.h"
#include "importers/textlog/TextLineReader.h"

#include <filesystem>

namespace Application_Novatel2Velin
{
using Application::EJobResult;
using Persistance_Kvf_Velin::CKvfVelinGpsPacketV2;
using Persistance_Kvf_Velin::CKvfVelinUtcPacketV2;

namespace
{
// The header search gives up once this many lines have been read, and the unknown-file-type
// message quotes this count.
constexpr std::uint32_t kRecognitionLines = 100;
// Lines longer than this are cut to this length before any test or parse, so no text past
// character 1023 is ever examined.
constexpr std::size_t kMaxLine = 1023;

// The same packet object is reused for every record, so Clear resets it first. Delay and both
// rejections are fixed values. Covariance and geoidal separation stay 0 for the comma layout
// because its parser never sets them.
void FillGpsPacket(const SNovatelRecord& record, const Outils_Temps::CDateTimeSpan& date, CKvfVelinGpsPacketV2& packet)
{
    packet.Clear();
    packet.SetDateValue(CKvfVelinGpsPacketV2::E_date, date);
    packet.SetFloatValue(CKvfVelinGpsPacketV2::E_delay, 0.0f);
    packet.SetUCharValue(CKvfVelinGpsPacketV2::E_horizontalRejection, 3);
    packet.SetUCharValue(CKvfVelinGpsPacketV2::E_verticalRejection, 3);
    // The quality byte is mapped to a mode number: for example quality 1 gives 4, and quality 7
    // falls to the default 1.
    packet.SetUCharValue(CKvfVelinGpsPacketV2::E_gpsMode, CNovatelRecordParser::GpsMode(record.quality));
    packet.SetDoubleValue(CKvfVelinGpsPacketV2::E_latitude, record.latitude);
    packet.SetDoubleValue(CKvfVelinGpsPacketV2::E_longitude, record.longitude);
    packet.SetFloatValue(CKvfVelinGpsPacketV2::E_altitude, static_cast<float>(record.altitude));
    packet.SetFloatValue(CKvfVelinGpsPacketV2::E_stdDevNorth, static_cast<float>(record.stdDevNorth));
    packet.SetFloatValue(CKvfVelinGpsPacketV2::E_stdDevEast, static_cast<float>(record.stdDevEast));
    packet.SetFloatValue(CKvfVelinGpsPacketV2::E_stdDevAltitude, static_cast<float>(record.stdDevAltitude));
    packet.SetFloatValue(CKvfVelinGpsPacketV2::E_covarianceXY, static_cast<float>(record.covarianceXY));
    packet.SetFloatValue(CKvfVelinGpsPacketV2::E_geoidalSeparation, static_cast<float>(record.geoidalSeparation));
}

// The line as a 1023-character reader gives it.
bool ReadLine(Importers_Text::CTextLineReader& reader, std::string& line)
{
    if (!reader.ReadLine(line))
        return false;
    if (line.size() > kMaxLine)
        line.resize(kMaxLine);
    return true;
}
}  // namespace

// Also used when the input ends before a header is found: meeting end of file after 2 lines gives
// "after reading 2 lines".
std::string UnknownFileTypeText(std::uint32_t lines)
{
    return "Error while attemping to verify the file type. Can not identify the file type after reading " +
           std::to_string(lines) + " lines.";
}

CNovatel2VelinJob::CNovatel2VelinJob(const SNovatel2VelinSettings& settings,
                                     Communication_Interfaces::IConverterNotification& notifier)
    : m_settings(settings), m_notifier(notifier)
{
}

EJobResult CNovatel2VelinJob::Run()
{
    // Progress is throttled by this clock, which reads time from m_ticks so that a caller can
    // replace the time source through SetTicks.
    Application::CProgressClock progress(Application::kImporterProgressIntervalMs, m_ticks);
    Importers_Text::CTextLineReader reader;
    std::string error;
    // On an open failure no output is created. The two level 2 messages give the fixed text first
    // and then the reader's reason.
    if (!reader.Open(m_settings.inputPath, error))
    {
        m_notifier.OnMessage(2, "Can't open input file");
        m_notifier.OnMessage(2, error.c_str());
        return EJobResult::failed;
    }
    // Reports the read position as a percentage of the file length, at most once per progress
    // interval.
    const auto reportProgress = [&] {
        if (progress.Due())
            m_notifier.OnProgress(Application::InputPercentage(static_cast<std::uint64_t>(reader.GetPosition()),
                                                               static_cast<std::uint64_t>(reader.GetLength())));
    };

    // Comma is the default. It stays when a GrafNav, Inertial Explorer or POSGNSS header is found,
    // and also when no header is found at all.
    ELayout layout = ELayout::comma;
    bool recognised = true;
    std::string line;
    // read counts the lines already used up, so it is the number quoted when the search stops.
    for (std::uint32_t read = 0;; ++read)
    {
        // Stops after 100 lines or at end of file. The run then goes on with the comma layout from
        // the next line but is marked unrecognised; for example, a two-line file with no header
        // stops with read = 2.
        if (read == kRecognitionLines || !ReadLine(reader, line))
        {
            m_notifier.OnMessage(2, UnknownFileTypeText(read).c_str());
            recognised = false;
            break;
        }
        if (line.starts_with("Program:     GrafNav") || line.starts_with("Program:     Inertial Explorer") ||
            line.starts_with("Program:     POSGNSS"))
            break;
        // This header selects the tab layout. Any header line matched in this loop is used up here
        // and never reaches the data loop.
        if (line.starts_with("GRAFNAV TO MARVO INS POST-PROCESSED GPS DATA"))
        {
            layout = ELayout::tab;
            break;
        }
        reportProgress();
    }

    Application::CImporterOutput output;
    const std::string fileName = std::filesystem::path(m_settings.outputPath).filename().string();
    // The output is created only after the layout is known, and takes the output file name. On
    // failure it is closed before its reason is read and reported.
    if (!output.Create(m_settings.outputPath, "Novatel2Velin", fileName))
    {
        output.Close();
        m_notifier.OnMessage(2, output.Reason().c_str());
        m_notifier.OnMessage(2, "Can't open output file");
        return EJobResult::failed;
    }

    // seen counts lines shaped like data, and accepted counts those that also parse; the
    // difference is the rejected count.
    std::uint32_t seen = 0;
    std::uint32_t accepted = 0;
    // The first accepted record sets the origin that all later dates are measured from.
    bool first = true;
    Outils_Temps::CDateTime origin;
    SNovatelRecord record;
    CKvfVelinGpsPacketV2 gpsPacket;
    CKvfVelinUtcPacketV2 utcPacket;
    // Stops at end of input, or as soon as a write to the output fails.
    while (ReadLine(reader, line) && !output.HasFailed())
    {
        // Lines without the date shape, such as column titles, are skipped and do not count as
        // rejected.
        if (CNovatelRecordParser::HasDataShape(line))
        {
            ++seen;
            // The parser fills record only on success, so a rejected line leaves the previous
            // values in place.
            const bool parsed = layout == ELayout::comma ? m_parser.ParseCommaRecord(line, record)
                                                         : m_parser.ParseTabRecord(line, record);
            if (parsed)
            {
                // The UTC packet with the calendar time of the first record is written once,
                // before that record's GPS packet.
                if (first)
                {
                    first = false;
                    origin = record.date;
                    Importers_Text::FillOriginUtcPacket(record.date, utcPacket);
                    output.Append(Persistance_Kvf_Velin::E_velinUtc, utcPacket.GetData(), utcPacket.GetSize());
                }
                // Dates are offsets from the first record and their order is not checked: a record
                // one second earlier than the first gets -1 s.
                FillGpsPacket(record, record.date - origin, gpsPacket);
                output.Append(Persistance_Kvf_Velin::E_velinGps1, gpsPacket.GetData(), gpsPacket.GetSize());
                ++accepted;
            }
        }
        reportProgress();
    }

    // An input of no known type is converted as far as it goes, but never counts as a success.
    EJobResult result = recognised ? EJobResult::completed : EJobResult::failed;
    // A read error fails the run even if every line read so far was converted.
    if (reader.HasFailed())
    {
        m_notifier.OnMessage(2, Application::InputReadFailedText(m_settings.inputPath).c_str());
        result = EJobResult::failed;
    }
    std::optional<Application::SRecordCounts> counts;
    // Counts stay empty when no data-shaped line was met. Otherwise rejected is seen minus
    // accepted: 3 seen and 2 accepted give 2 accepted and 1 rejected.
    if (seen != 0)
        counts = Application::SRecordCounts{accepted, seen - accepted};
    return Application::FinishImport(m_notifier, output, m_settings.outputPath, result, counts);
}

}  // namespace Application_Novatel2Velin
