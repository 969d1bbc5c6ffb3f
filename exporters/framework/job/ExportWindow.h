#pragma once

#include "common/time/DateTimeSpan.h"

#include <cstdint>

namespace Application
{

// The time window and decimation of an export pass. Packets exactly at the from or the to
// time are inside; a packet after the to time ends the pass. Decimation n exports the
// first packet of the window and then every n-th one; 0 and 1 export every packet.
class CExportWindow
{
public:
    enum class EDecision
    {
        skip,
        exportPacket,
        endPass,
    };

    CExportWindow() = default;
    // A span that is not valid means "not given".
    CExportWindow(const Outils_Temps::CDateTimeSpan& from, const Outils_Temps::CDateTimeSpan& to, int decimation);

    // True when the decision needs the packet's date.
    bool NeedsDate() const { return m_from.IsValid() || m_to.IsValid(); }
    void StartPass() { m_counter = 0; }
    EDecision Classify(const Outils_Temps::CDateTimeSpan& date);
    // The window test alone, without decimation.
    EDecision ClassifyDate(const Outils_Temps::CDateTimeSpan& date) const;

    // The bounds; not valid when not given.
    const Outils_Temps::CDateTimeSpan& From() const { return m_from; }
    const Outils_Temps::CDateTimeSpan& To() const { return m_to; }

private:
    Outils_Temps::CDateTimeSpan m_from{0, Outils_Temps::CDateTimeSpan::kInvalid};
    Outils_Temps::CDateTimeSpan m_to{0, Outils_Temps::CDateTimeSpan::kInvalid};
    std::uint32_t m_decimation = 0;
    std::uint32_t m_counter = 0;
};

}  // namespace Application
