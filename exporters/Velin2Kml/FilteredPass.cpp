/*
 * Runs one export pass over a channel and reports why it ended. Each packet read is first checked
 * against the stop request, then against the accept filter, then against the export window's
 * classification of its date; only then is it handed to exportPacket. Progress is sent when the
 * clock says it is due. StartPass resets the window before the loop. The pass ends at the first
 * stop request, at the window's end, or when the channel has no packet left.
 */
#include "exporters/Velin2Kml/FilteredPass.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfFile.h"
#include "common/kvf/KvfPacket.h"

namespace Application_Velin2Kml
{

Application::CExportPass::EEnd RunFilteredPass(Persistance_Kvf::CKvfChannel& channel, Persistance_Kvf::CKvfPacket& packet,
                                               Application::CExportWindow& window, Application::CProgressClock& progress,
                                               Communication_Interfaces::IConverterNotification& notifier,
                                               const std::function<bool()>& stopRequested,
                                               const std::function<float(std::int64_t)>& percent,
                                               const std::function<bool()>& accept,
                                               const std::function<void(const Persistance_Kvf::S_kvfPacketHead&)>& exportPacket,
                                               std::uint64_t& exported)
{
    using EEnd = Application::CExportPass::EEnd;
    using EDecision = Application::CExportWindow::EDecision;
    window.StartPass();
    // exported counts only packets handed to exportPacket in this pass, so it restarts at zero and
    // holds the partial count when the pass ends early.
    exported = 0;
    // Asked once per pass: when the window needs no date, GetDateValue is never called and
    // Classify gets a default-constructed date.
    const bool needsDate = window.NeedsDate();
    Persistance_Kvf::S_kvfPacketHead head;
    while (channel.ReadNext(packet, &head))
    {
        if (stopRequested && stopRequested())
            return EEnd::stopped;
        // A refused packet is dropped before Classify, so the window never counts it.
        if (accept && !accept())
            continue;
        Outils_Temps::CDateTimeSpan date;
        if (needsDate)
            packet.GetDateValue(0, date);
        const EDecision decision = window.Classify(date);
        if (decision == EDecision::skip)
            continue;
        if (decision == EDecision::endPass)
            return EEnd::windowEnd;
        exportPacket(head);
        ++exported;
        if (progress.Due() && percent)
            notifier.OnProgress(percent(channel.GetFile() ? channel.GetFile()->GetPointer() : 0));
    }
    return EEnd::channelEnd;
}

}  // namespace Application_Velin2Kml
