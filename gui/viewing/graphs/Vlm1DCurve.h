#pragma once

#include "gui/core/Colors.h"
#include "model/base/VlmObject.h"

#include <cstdint>
#include <string>

namespace Metier_Velmar {
class CVlmDataFile;
}

namespace Metier_Velmar_Graphics {

using Metier_Velmar::CArchive;
using Metier_Velmar::CVlmDataFile;
using Metier_Velmar::CVlmObject;
using Presentation::ColorRef;

class CVlm1DGraphMeasure;

// The colour of the next curve made in the process, from a table of 11 that the counter walks
// round. The table holds ARGB words that are used as colour references, so the first one
// shows blue-red swapped. User-interface thread only.
ColorRef NextCurveColor();
// The colour a curve has before an archive gives it its own: the table's first.
ColorRef FirstCurveColor();

// One numeric field of one channel of a data file, drawn in a measure graph.
class CVlm1DCurve : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlm1DCurve)
public:
    // For an archive: no graph or data file, the first palette colour (the counter stays).
    CVlm1DCurve();
    // The palette's next colour, scale 1.
    CVlm1DCurve(CVlm1DGraphMeasure* graph, CVlmDataFile* dataFile, std::uint16_t channelId, std::uint32_t fieldIndex,
                std::string title);

    // Version 4: graph, data file, channel id, field index, title, colour, scale. Older
    // versions lack the title ("unknown"), the colour (kept) and the scale (1).
    void Serialize(CArchive& ar) override;

    // Project time minus the time written in the packets of the curve's channel.
    Outils_Temps::CDateTimeSpan GetTimeOffset() const;

    CVlm1DGraphMeasure* m_graph = nullptr; // owner, not owned
    CVlmDataFile* m_dataFile = nullptr;    // the project's, not owned
    std::uint16_t m_channelId = 0;
    std::uint32_t m_fieldIndex = 0; // position of the field in its packet definition
    std::string m_title;            // shown in the legend
    ColorRef m_color;
    double m_scale = 1.0; // multiplies every value drawn; -1 shows depths as altitudes
};

} // namespace Metier_Velmar_Graphics
