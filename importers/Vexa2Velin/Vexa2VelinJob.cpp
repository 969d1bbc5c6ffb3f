/*
 * Runs one Vexa2Velin conversion. It opens the input, creates the output and checks that the
 * requested beacon occurs in the file. It then reads lines from the first sentence onward and
 * appends a USBL packet for each sentence of that beacon, trying one UTC packet with the first of
 * them. Begin and end messages bracket every outcome, and FinishImport turns the outcome and the
 * counts into the final result.
 */
#include "importers/Vexa2Velin/Vexa2VelinJob.h"

#include "importers/Vexa2Velin/reader/VexaFile.h"
#include "importers/framework/output/ImporterOutput.h"

namespace Application_Vexa2Velin
{
using Application::EJobResult;

const char* const kVexaBeginText = "Vexa2Velin - Begining of process...";
const char* const kVexaInputErrorText = "Vexa2velin - Error while trying to open input file. Please check its name";
const char* const kVexaBeaconAbsentText = "Vexa2Velin - Queried beacon is not present in input file.";
const char* const kVexaConversionErrorText =
    "Vexa2Velin - An error has been detected during conversion process (checksum, number of input parameters in one line)";
const char* const kVexaEndText = "Vexa2Velin - End of process.";

CVexa2VelinJob::CVexa2VelinJob(const SVexa2VelinSettings& settings,
                               Communication_Interfaces::IConverterNotification& notifier,
                               std::function<bool()> stopRequested)
    : m_settings(settings), m_notifier(notifier), m_stopRequested(std::move(stopRequested))
{
}

EJobResult CVexa2VelinJob::Run()
{
    Application::CProgressClock progress(Application::kImporterFastProgressIntervalMs, m_ticks);
    m_notifier.OnMessage(0, kVexaBeginText);

    Persistance::CVexaFile file;
    std::string error;
    // A failure here returns before the output is created, so no output file is produced.
    if (!file.Open(m_settings.inputPath, error))
    {
        m_notifier.OnMessage(2, kVexaInputErrorText);
        m_notifier.OnMessage(0, kVexaEndText);
        return EJobResult::failed;
    }
    file.FindFirstSentence();
    file.MeasureLength();

    Application::CImporterOutput output;
    if (!output.Create(m_settings.outputPath, "Vexa2Velin", m_settings.outputPath.substr(0, 64)))
    {
        output.Close();
        m_notifier.OnMessage(2, output.Reason().c_str());
        m_notifier.OnMessage(2, Application::OutputCreateFailedText(m_settings.outputPath).c_str());
        m_notifier.OnMessage(0, kVexaEndText);
        return EJobResult::failed;
    }

    file.CollectBeacons();
    EJobResult result = EJobResult::completed;
    std::optional<Application::SRecordCounts> counts;
    // The beacon is between 1 and 127, so the 16-bit cast keeps its value.
    if (!file.ContainsBeacon(static_cast<std::uint16_t>(m_settings.beacon)))
    {
        m_notifier.OnMessage(2, kVexaBeaconAbsentText);
        result = EJobResult::failed;
    }
    else if (!file.SeekTo(file.GetFirstSentencePosition()))
    {
        m_notifier.OnMessage(2, Application::InputReadFailedText(m_settings.inputPath).c_str());
        result = EJobResult::failed;
    }
    else
    {
        std::uint32_t lines = 0;
        std::uint32_t accepted = 0;
        bool utcWritten = false;
        std::string line;
        Persistance::SVexaUsblRecord usbl;
        Persistance::SVexaUtcRecord utc;
        Persistance_Kvf_Velin::CKvfVelinUsblPacketV1 usblPacket;
        Persistance_Kvf_Velin::CKvfVelinUtcPacketV2 utcPacket;
        for (;;)
        {
            // The stop request is checked before each read, so a stop keeps the packets written so
            // far and still reports their counts.
            if (m_stopRequested && m_stopRequested())
            {
                result = EJobResult::stopped;
                break;
            }
            if (!file.ReadLine(line))
                break;
            if (line.empty())
                continue;
            // Empty lines are neither counted nor rejected. Every other line is counted, so
            // non-sentences, unparsable sentences and sentences of other beacons all end up
            // rejected: 10 lines containing 6 sentences of the beacon give 6 accepted and 4
            // rejected.
            ++lines;
            if (!Persistance::CVexaFile::IsSentence(line))
                continue;
            if (!file.ParseUsbl(line, usbl))
            {
                m_notifier.OnMessage(1, kVexaConversionErrorText);
                continue;
            }
            if (usbl.beacon != m_settings.beacon)
                continue;
            file.FillUsblPacket(usbl, usblPacket);
            // The record is counted before the append; a failed append ends the loop with the
            // current result.
            ++accepted;
            if (!output.Append(Persistance_Kvf_Velin::E_velinUsbl1, usblPacket.GetData(), usblPacket.GetSize()))
                break;
            if (!utcWritten)
            {
                utcWritten = true;
                // The UTC packet is tried once, with the first sentence of the beacon.
                if (file.ParseUtc(line, utc))
                {
                    file.FillUtcPacket(utc, utcPacket);
                    if (!output.Append(Persistance_Kvf_Velin::E_velinUtc, utcPacket.GetData(), utcPacket.GetSize()))
                        break;
                }
            }
            // Progress is sent only when the length is non-zero, and at most as often as the
            // progress clock allows.
            if (file.GetLength() != 0 && progress.Due())
                m_notifier.OnProgress(Application::InputPercentage(static_cast<std::uint64_t>(file.GetReadPosition()),
                                                                   static_cast<std::uint64_t>(file.GetLength())));
        }
        counts = Application::SRecordCounts{accepted, lines - accepted};
        // No counts are passed when no line was read, nor when the beacon was absent or the seek
        // failed.
        if (lines == 0)
            counts.reset();
    }

    result = Application::FinishImport(m_notifier, output, m_settings.outputPath, result, counts);
    file.Close();
    m_notifier.OnMessage(0, kVexaEndText);
    return result;
}

}  // namespace Application_Vexa2Velin
