/*
 * Decides, before an export writes anything, whether its pass would export at least one packet of
 * a channel, and builds the message for when none would. HasPacketToExport reads the channel the
 * way the pass does, stops at the first packet the window exports or at the one that ends the
 * window, and rewinds in every case. When nothing would be exported, it reports either the stop or
 * the NothingExportedText message.
 */
#include "exporters/framework/job/NothingExported.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfPacket.h"
#include "importers/framework/converter/StopReport.h"

#include <charconv>

namespace Application
{
using Outils_Temps::CDateTimeSpan;

namespace
{
// Ticks are 100 ns, so dividing by 1e7 gives seconds, printed with three decimals: 32500000 ticks
// gives "3.250 s".
std::string Seconds(const CDateTimeSpan& span)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(span.GetTicks()) / 1e7,
                                   std::chars_format::fixed, 3);
    return std::string(text, end.ptr) + " s";
}
}  // namespace

std::string NothingExportedText(const std::string& subject, const CDateTimeSpan& from, const CDateTimeSpan& to)
{
    std::string span;
    if (from.IsValid() && to.IsValid())
    {
        span = " from " + Seconds(from) + " to " + Seconds(to);
        if (to < from)
            span += " (the span ends before it starts)";
    }
    else if (from.IsValid())
        span = " from " + Seconds(from) + " on";
    else if (to.IsValid())
        span = " up to " + Seconds(to);
    return "No record was exported: " + subject + " holds none to export" + span + ". No output file was written.";
}

bool HasPacketToExport(Persistance_Kvf::CKvfChannel& channel, Persistance_Kvf::CKvfPacket& packet,
                       const CExportWindow& window, const std::function<bool()>& accept,
                       const std::function<bool()>& stopRequested,
                       Communication_Interfaces::IConverterNotification& notifier, const std::string& outputPath,
                       EJobResult& result)
{
    bool found = false;
    bool stopped = false;
    while (channel.ReadNext(packet))
    {
        // A packet that accept rejects keeps the skip decision, so it is passed over without any
        // window test.
        auto decision = CExportWindow::EDecision::skip;
        if (!accept || accept())
        {
            CDateTimeSpan date;
            if (window.NeedsDate())
                packet.GetDateValue(0, date);
            // ClassifyDate leaves decimation out because the pass always exports the first packet
            // inside the window. The date is read only when a bound is given; otherwise a default
            // date is classified.
            decision = window.ClassifyDate(date);
        }
        if (decision != CExportWindow::EDecision::skip)
        {
            // endPass also breaks the loop, but with found false, because the pass would stop at
            // that packet.
            found = decision == CExportWindow::EDecision::exportPacket;
            break;
        }
        // A long search stays stoppable; the pass itself tests the request before its packets.
        if (stopRequested && stopRequested())
        {
            stopped = true;
            break;
        }
    }
    // The channel is rewound whatever the outcome, so the pass that follows starts again at the
    // first packet.
    channel.Rewind();
    if (found)
        return true;
    if (stopped)
    {
        result = ReportStop(notifier, outputPath, 0);
        return false;
    }
    notifier.OnMessage(2, NothingExportedText("the channel " + channel.GetName(), window.From(), window.To()).c_str());
    result = EJobResult::failed;
    return false;
}

}  // namespace Application
