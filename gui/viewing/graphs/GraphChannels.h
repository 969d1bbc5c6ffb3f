#pragma once

#include "gui/viewing/graphs/Vlm1DCurve.h"
#include "gui/viewing/graphs/Vlm1DGraphEnum.h"
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"

#include <cstdint>

namespace Metier_Velmar_Graphics {

// Calls visit(dataFile, channelId) for each curve of a measure graph, or once for an enum
// graph, in order; stops at the first call that answers true and answers true then.
template <class Visit>
bool AnyGraphChannel(const CVlm1DGraph* graph, Visit&& visit)
{
    if (const auto* measure = dynamic_cast<const CVlm1DGraphMeasure*>(graph)) {
        for (const auto& curve : measure->m_curves)
            if (visit(curve->m_dataFile, curve->m_channelId))
                return true;
        return false;
    }
    if (const auto* enumGraph = dynamic_cast<const CVlm1DGraphEnum*>(graph))
        return visit(enumGraph->m_dataFile, enumGraph->m_channelId);
    return false;
}

// Calls visit(dataFile, channelId) for every channel the graph shows (see AnyGraphChannel).
template <class Visit>
void ForEachGraphChannel(const CVlm1DGraph* graph, Visit&& visit)
{
    AnyGraphChannel(graph, [&visit](CVlmDataFile* dataFile, std::uint16_t channelId) {
        visit(dataFile, channelId);
        return false;
    });
}

} // namespace Metier_Velmar_Graphics
