/*
 * Writes a packet file as tab-separated text. It opens and checks the input, collects the known
 * channels present in the file, then walks the packets twice with one shared pass routine. The
 * first pass only looks for one packet that would be written, so no output is made when the result
 * would be empty. The second pass fills a buffered staged output with optional header rows and one
 * line per kept packet. Both passes apply the time window and the IMU setting the same way, and
 * the stop request can end either of them.
 */
#include "exporters/Velin2Txt/Velin2TxtDump.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfPacket.h"
#include "common/kvf/KvfRecords.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "exporters/framework/job/ExportInput.h"
#include "exporters/framework/job/ExportWindow.h"
#include "exporters/framework/job/NothingExported.h"
#include "importers/framework/converter/NotificationText.h"
#include "importers/framework/converter/StopReport.h"
#include "platform/StagedFile.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Application_Velin2Txt
{
using Application::EJobResult;
using Outils_Temps::CDateTimeSpan;
using Persistance_Kvf::CKvfChannel;
using Persistance_Kvf::CKvfPacket;
using Persistance_Kvf::S_kvfPacketHead;

const char* const kUnsupportedVersionText = "Unsupported file version, please use Marvo INS to upgrade this file: %1";

namespace
{
// The channels of the dump, in the order of the header rows and of the channel look-up.
const char* const kChannelOrder[] = {
    "IMU",      "DVL_BT", "DVL_WT",   "EM_LOG_1",  "EM_LOG_2",  "GPS_1",     "GPS_2",     "GPS_3",
    "DEPTH",    "USBL_1", "USBL_2",   "USBL_3",    "LBL",       "UTC",       "ODOMETER",  "SYNCHRO_1",
    "SYNCHRO_2", "SYNCHRO_3", "SYNCHRO_4", "TAVIX_NAV", "TEMPERATURE", "PLATFORM_ORIENT",
};

// One channel of the dump: the file's channel, one packet that each read of that channel fills in
// turn, and whether it is the IMU channel that the imu setting filters.
struct SDumpChannel
{
    CKvfChannel* channel = nullptr;
    std::unique_ptr<CKvfPacket> packet;
    bool imu = false;
};

// Buffered text output, made beside its name and put in place whole (platform::CStagedFile).
class COutput
{
public:
    bool Create(const std::string& path, std::string& reason) { return m_file.Create(path, reason); }
    std::string& Buffer() { return m_buffer; }
    // Flushes only once the buffer reaches kFlushSize, 1 << 20 = 1,048,576 bytes, so the buffer
    // stays bounded while each write stays large.
    void Commit()
    {
        if (m_buffer.size() >= kFlushSize)
            Flush();
    }
    // False with the reason when a write or the renaming failed.
    bool Close(std::string& reason)
    {
        Flush();
        return m_file.PutInPlace(reason);
    }

private:
    static constexpr std::size_t kFlushSize = 1 << 20;
    void Flush()
    {
        m_file.Write(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }
    platform::CStagedFile m_file;
    std::string m_buffer;
};
}  // namespace

CVelin2TxtDump::CVelin2TxtDump(const SVelin2TxtSettings& settings,
                               Communication_Interfaces::IConverterNotification& notifier,
                               std::function<bool()> stopRequested, Application::TickSource ticks)
    : m_settings(settings), m_notifier(notifier), m_stopRequested(std::move(stopRequested)), m_ticks(std::move(ticks))
{
}

EJobResult CVelin2TxtDump::Run()
{
    // Only the writing pass asks Due(), so progress is reported from that pass alone.
    Application::CProgressClock progress(Application::kExporterProgressIntervalMs, m_ticks);

    Persistance_Kvf_Velin::CKvfVelinFileV3 input;
    bool unsupported = false;
    Persistance_Kvf::S_kvfFileHeader header;
    // The flag set by ReadHeader tells an unsupported version apart from any other open or read
    // failure. In both cases nothing is written.
    if (!input.Open(m_settings.inputPath, false) || !input.ReadHeader(header, unsupported))
    {
        if (unsupported)
            m_notifier.OnMessage(2, Application::InsertPath(kUnsupportedVersionText, m_settings.inputPath).c_str());
        else
            m_notifier.OnMessage(2, Application::InputReadFailedText(m_settings.inputPath).c_str());
        return EJobResult::failed;
    }

    // End position of the input, used as the 100 % mark of the progress reports.
    const std::int64_t fileSize = input.GetEndPosition();
    // The dump writes a packet's line before it reads the trail.
    Application::WarnIfCutShort(input, m_settings.inputPath, m_notifier, true);

    // The file's channels in dump order, and a look-up from channel id to the first of them.
    std::vector<SDumpChannel> channels;
    // One slot for each id from 0 to 65535, where -1 marks an id with no dumped channel. An int8_t
    // slot is enough for the 22 names of kChannelOrder.
    std::vector<std::int8_t> byId(65536, -1);
    for (const char* name : kChannelOrder)
    {
        CKvfChannel* channel = input.GetChannelByName(name);
        if (!channel)
            continue;
        SDumpChannel entry;
        entry.channel = channel;
        entry.packet.reset(channel->CreatePacket());
        entry.imu = std::string_view(name) == "IMU";
        // A channel that yields no packet is left out of the header rows and the look-up, so its
        // packets are only stepped over.
        if (!entry.packet)
            continue;
        // If two names give the same channel id, the look-up keeps the first entry. The later
        // entry is still listed and gets a header row, but it never gets a data line.
        if (byId[channel->GetId()] < 0)
            byId[channel->GetId()] = static_cast<std::int8_t>(channels.size());
        channels.push_back(std::move(entry));
    }

    // One sequential pass over the packets; `dump` gets each packet to write and answers
    // whether the pass goes on. False when the stop request ended it.
    Application::CExportWindow window(m_settings.from, m_settings.to, 0);
    // When NeedsDate is false, no packet date is read and every packet of a dumped channel counts
    // as exportPacket.
    const bool needsDate = window.NeedsDate();
    const auto pass = [&](const std::function<bool(const SDumpChannel&)>& dump, bool reportProgress) {
        // Each pass restarts at the first packet, so both passes walk the same sequence.
        std::int64_t position = input.GetFirstPacketPosition();
        std::uint8_t bytes[S_kvfPacketHead::kSize];
        for (;;)
        {
            // Checked before every packet. This is the only exit that returns false; every other
            // end, including the end of the file, counts as a whole pass.
            if (m_stopRequested && m_stopRequested())
                return false;
            if (!input.ReadExactAt(position, bytes, sizeof bytes))
                break;
            S_kvfPacketHead head;
            head.Decode(bytes);
            // A damaged head has no length to go on with: the dump ends there.
            if (!head.HasMark() || head.totalLength < Persistance_Kvf::kPacketOverhead)
                break;
            // The totalLength check just above keeps this unsigned subtraction from wrapping below
            // zero.
            const std::uint32_t payloadSize = head.totalLength - Persistance_Kvf::kPacketOverhead;

            // Packets of channels outside the dump are not read, only stepped over by their
            // length.
            const int slot = byId[head.channelId];
            if (slot >= 0)
            {
                SDumpChannel& entry = channels[static_cast<std::size_t>(slot)];
                CKvfPacket& packet = *entry.packet;
                // Reads the smaller of the packet's size and the payload size, so the extra bytes
                // of a longer payload are skipped. When the payload is shorter, Clear runs on the
                // packet before the read.
                const std::uint32_t size = std::min(packet.GetSize(), payloadSize);
                if (size < packet.GetSize())
                    packet.Clear();
                if (!input.ReadExactAt(position + S_kvfPacketHead::kSize, packet.GetData(), size))
                    break;
                auto decision = Application::CExportWindow::EDecision::exportPacket;
                if (needsDate)
                {
                    CDateTimeSpan date;
                    // The window classifies each packet by the date held in its value 0.
                    packet.GetDateValue(0, date);
                    decision = window.ClassifyDate(date);
                    // endPass stops the pass as the end of the file would. Any other decision
                    // besides exportPacket only skips this one packet.
                    if (decision == Application::CExportWindow::EDecision::endPass)
                        break;
                }
                // IMU packets pass only when the imu setting is on. A dump callback that answers
                // false ends the pass, which is how the first pass stops at its first hit.
                if (decision == Application::CExportWindow::EDecision::exportPacket && (!entry.imu || m_settings.imu) &&
                    !dump(entry))
                    break;
            }
            // The trail is read only to confirm the packet is complete. A missing trail ends the
            // pass, but this packet's line has already been handed to dump.
            std::uint8_t trail[Persistance_Kvf::S_kvfPacketTrail::kSize];
            if (!input.ReadExactAt(position + head.totalLength - sizeof trail, trail, sizeof trail))
                break;
            position += head.totalLength;
            // Reports the percent of the file passed; for example, position 5,000,000 in a
            // 20,000,000-byte file gives 25. The fileSize check avoids a division by zero.
            if (reportProgress && progress.Due() && fileSize > 0)
                m_notifier.OnProgress(
                    static_cast<float>(static_cast<double>(position) * 100.0 / static_cast<double>(fileSize)));
        }
        return true;
    };

    // Nothing is made for a dump without a data line.
    bool any = false;
    // Records that one packet would be written and answers false, so the first pass reads no
    // further than that packet.
    const auto first = [&any](const SDumpChannel&) {
        any = true;
        return false;
    };
    // A stop during the first pass reports zero lines, and no output file has been made yet.
    if (!pass(first, false))
        return Application::ReportStop(m_notifier, m_settings.outputPath, 0);
    if (!any)
    {
        // When IMU records were filtered out, the message says so, since they could have been the
        // only data.
        const std::string subject = m_settings.imu ? "the input file" : "the input file, IMU records aside,";
        m_notifier.OnMessage(2, Application::NothingExportedText(subject, m_settings.from, m_settings.to).c_str());
        return EJobResult::failed;
    }

    // The output is created only after the first pass has found a line to write.
    COutput output;
    std::string reason;
    if (!output.Create(m_settings.outputPath, reason))
    {
        m_notifier.OnMessage(2, reason.c_str());
        m_notifier.OnMessage(2, Application::OutputCreateFailedText(m_settings.outputPath).c_str());
        return EJobResult::failed;
    }
    // Adds one header row per dumped channel in kChannelOrder order, skipping IMU when imu is off.
    // The rows stay in the buffer, so they reach the file only together with the data.
    if (m_settings.header)
    {
        for (const SDumpChannel& entry : channels)
        {
            if (entry.imu && !m_settings.imu)
                continue;
            output.Buffer() += entry.channel->GetName();
            output.Buffer() += '\t';
            output.Buffer() += entry.packet->GetHeaderString("\t");
            output.Buffer() += '\n';
        }
    }

    std::uint64_t lines = 0;
    // The writing pass adds one line per kept packet: the channel name, a tab, then the packet's
    // tab-separated values. Commit may flush, and lines counts what went into the buffer.
    const bool whole = pass(
        [&output, &lines](const SDumpChannel& entry) {
            std::string& text = output.Buffer();
            text += entry.channel->GetName();
            text += '\t';
            text += entry.packet->ToString("\t");
            text += '\n';
            output.Commit();
            ++lines;
            return true;
        },
        true);
    // Stopped before its first line: the output, never closed, goes.
    if (!whole && lines == 0)
        return Application::ReportStop(m_notifier, m_settings.outputPath, 0);

    // Flushes what is left and puts the file in place. A pass that was stopped after writing some
    // lines still keeps its partial output.
    if (!output.Close(reason))
    {
        m_notifier.OnMessage(2, reason.c_str());
        m_notifier.OnMessage(2, Application::OutputWriteFailedText(m_settings.outputPath).c_str());
        return EJobResult::failed;
    }
    // A stop after some lines is reported with their count, once the partial file is in place.
    return whole ? EJobResult::completed : Application::ReportStop(m_notifier, m_settings.outputPath, lines);
}

}  // namespace Application_Velin2Txt
