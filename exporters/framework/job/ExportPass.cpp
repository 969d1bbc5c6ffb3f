/*
 * Runs one pass of an exporter over a channel's packets. For each packet read, it checks the stop
 * request and lets the window skip it, end the pass, or export it. Exported packets go to the
 * callback and are counted. Progress, as the percent function maps the file position, is sent only
 * when the progress clock is due. Run starts the window's pass afresh and resets the count each
 * time.
 */
#include "exporters/framework/job/ExportPass.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfFile.h"
#include "common/kvf/KvfPacket.h"

namespace Application
{
using Outils_Temps::CDateTimeSpan;

CExportPass::CExportPass(CExportWindow& window, CProgressClock& progress,
                         Communication_Interfaces::IConverterNotification& notifier,
                         std::function<bool()> stopRequested, std::function<float(std::int64_t)> percent)
    : m_window(window),
      m_progress(progress),
      m_notifier(notifier),
      m_stopRequested(std::move(stopRequested)),
      m_percent(std::move(percent))
{
}

float CExportPass::FilePercent(std::int64_t position, std::int64_t fileSize)
{
    // An empty or unknown size gives 0 instead of a division by zero.
    if (fileSize <= 0)
        return 0.0f;
    // Computed in double so position×100 cannot overflow; position 250 of 1000 gives 25.0.
    return static_cast<float>(static_cast<double>(position) * 100.0 / static_cast<double>(fileSize));
}

CExportPass::EEnd CExportPass::Run(Persistance_Kvf::CKvfChannel& channel, Persistance_Kvf::CKvfPacket& packet,
                                   const std::function<void(Persistance_Kvf::CKvfPacket&)>& exportPacket)
{
    m_window.StartPass();
    m_exported = 0;
    // The date is read only when the window uses one. Otherwise it stays default and the window
    // never compares it.
    const bool needsDate = m_window.NeedsDate();
    while (channel.ReadNext(packet))
    {
        // The stop is checked after a read and before any export, so a stop at the first packet
        // exports nothing.
        if (m_stopRequested && m_stopRequested())
            return EEnd::stopped;
        CDateTimeSpan date;
        if (needsDate)
            packet.GetDateValue(0, date);
        switch (m_window.Classify(date))
        {
        case CExportWindow::EDecision::skip:
            continue;
        case CExportWindow::EDecision::endPass:
            return EEnd::windowEnd;
        case CExportWindow::EDecision::exportPacket:
            break;
        }
        exportPacket(packet);
        ++m_exported;
        // Progress is sent only after an exported packet, and never without a percent function.
        if (m_progress.Due() && m_percent)
            m_notifier.OnProgress(m_percent(channel.GetFile() ? channel.GetFile()->GetPointer() : 0));
    }
    return EEnd::channelEnd;
}

}  // namespace Application
