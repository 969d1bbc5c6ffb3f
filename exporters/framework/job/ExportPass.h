#pragma once

#include "exporters/framework/job/ExportWindow.h"
#include "importers/framework/converter/ConverterInterfaces.h"
#include "importers/framework/converter/ProgressClock.h"

#include <cstdint>
#include <functional>

namespace Persistance_Kvf
{
class CKvfChannel;
class CKvfPacket;
}  // namespace Persistance_Kvf

namespace Application
{

// One pass of an exporter over one channel, in file order through the channel's links.
class CExportPass
{
public:
    enum class EEnd
    {
        channelEnd,  // no packet left (or a damaged one)
        stopped,     // the stop request ended it
        windowEnd,   // a packet after the to time
    };

    // percent maps the file position after a packet to the progress reported (two-pass jobs
    // scale it); exportPacket writes one packet.
    CExportPass(CExportWindow& window, CProgressClock& progress,
                Communication_Interfaces::IConverterNotification& notifier, std::function<bool()> stopRequested,
                std::function<float(std::int64_t position)> percent);

    // Reads from the channel's cursor (its first packet for a fresh channel; call Rewind for a
    // second pass) into `packet`.
    EEnd Run(Persistance_Kvf::CKvfChannel& channel, Persistance_Kvf::CKvfPacket& packet,
             const std::function<void(Persistance_Kvf::CKvfPacket&)>& exportPacket);
    // Packets the last Run exported.
    std::uint64_t Exported() const { return m_exported; }

    // Position × 100 / size, the percentage of a single pass.
    static float FilePercent(std::int64_t position, std::int64_t fileSize);

private:
    CExportWindow& m_window;
    CProgressClock& m_progress;
    Communication_Interfaces::IConverterNotification& m_notifier;
    std::function<bool()> m_stopRequested;
    std::function<float(std::int64_t)> m_percent;
    std::uint64_t m_exported = 0;
};

}  // namespace Application
