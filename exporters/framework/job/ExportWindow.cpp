/*
 * Decides, per packet, whether an export keeps it. Packets before the from time are skipped, and
 * one after the to time ends the pass. Of the packets inside the range, decimation keeps one in
 * every n by counting the packets since the last one kept.
 */
#include "exporters/framework/job/ExportWindow.h"

namespace Application
{
using Outils_Temps::CDateTimeSpan;

CExportWindow::CExportWindow(const CDateTimeSpan& from, const CDateTimeSpan& to, int decimation)
    : m_from(from), m_to(to), m_decimation(static_cast<std::uint32_t>(decimation))
{
}

CExportWindow::EDecision CExportWindow::ClassifyDate(const CDateTimeSpan& date) const
{
    if (!NeedsDate())
        return EDecision::exportPacket;
    // Comparisons with a span that is not given are false.
    if (date < m_from)
        return EDecision::skip;
    // A packet past the to time ends the pass instead of being skipped, so later packets are not
    // read.
    if (date > m_to)
        return EDecision::endPass;
    return EDecision::exportPacket;
}

CExportWindow::EDecision CExportWindow::Classify(const CDateTimeSpan& date)
{
    const EDecision inWindow = ClassifyDate(date);
    if (inWindow != EDecision::exportPacket)
        return inWindow;
    // After an export the counter is 1. With decimation 3, the next two packets are skipped as the
    // counter goes to 2, then 3, and the one after that is exported. A decimation of 0 or 1 keeps
    // every packet.
    if (m_decimation != 0 && m_counter % m_decimation != 0)
    {
        ++m_counter;
        return EDecision::skip;
    }
    m_counter = 1;
    return EDecision::exportPacket;
}

}  // namespace Application
