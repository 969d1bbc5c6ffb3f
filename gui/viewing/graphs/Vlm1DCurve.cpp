/*
 * Keeps a process-wide palette cursor that gives each newly built curve the next colour, and
 * writes or reads a curve's graph, data file, channel, field, title, colour and scale through the
 * project archive. Loading fills locals first and assigns them together, so an older archive
 * simply defaults the fields it lacks.
 */
#include "gui/viewing/graphs/Vlm1DCurve.h"

#include "gui/viewing/graphs/ChannelTimeOffset.h"
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"
#include "gui/viewing/plot/Plot2DPalette.h"
#include "model/files/DataFile.h"

namespace Metier_Velmar_Graphics {

using Metier_Velmar::SerializeVersion;

IMPLEMENT_SERIAL_CLASS(CVlm1DCurve, CVlmObject, 1)

namespace {
std::size_t g_nextCurveColor = 0;
}

// Returns the entry under the cursor, then moves the cursor on modulo the table size: with n
// colours, the (n+1)th curve built gets the first colour again.
ColorRef NextCurveColor() {
    const auto& table = Outils_Plot2D::kCurveSeriePalette;
    const ColorRef color = table[g_nextCurveColor];
    g_nextCurveColor = (g_nextCurveColor + 1) % table.size();
    return color;
}

ColorRef FirstCurveColor() { return Outils_Plot2D::kCurveSeriePalette[0]; }

CVlm1DCurve::CVlm1DCurve() : m_color(FirstCurveColor()) {}

CVlm1DCurve::CVlm1DCurve(CVlm1DGraphMeasure* graph, CVlmDataFile* dataFile, std::uint16_t channelId,
                         std::uint32_t fieldIndex, std::string title)
    : m_graph(graph), m_dataFile(dataFile), m_channelId(channelId), m_fieldIndex(fieldIndex), m_title(std::move(title)),
      m_color(NextCurveColor()) {}

void CVlm1DCurve::Serialize(CArchive& ar) {
    const std::int32_t version = SerializeVersion<CVlmObject>(ar, *this, 4, 1);
    if (ar.IsStoring()) {
        ar.WriteObject(m_graph);
        ar.WriteObject(m_dataFile);
        ar.WriteWord(m_channelId);
        ar.WriteDWord(m_fieldIndex);
        ar.WriteString(m_title);
        ar.WriteDWord(m_color);
        ar.WriteDouble(m_scale);
        return;
    }
    // Every read comes before any member changes, so the members are assigned only once the whole
    // record has been read.
    CVlm1DGraphMeasure* graph = ar.ReadReference<CVlm1DGraphMeasure>();
    CVlmDataFile* dataFile = ar.ReadReference<CVlmDataFile>();
    const std::uint16_t channelId = ar.ReadWord();
    const std::uint32_t fieldIndex = ar.ReadDWord();
    std::string title = version >= 2 ? ar.ReadString() : std::string("unknown");
    // Before version 3 the colour set by the constructor stays, which is the palette's first for a
    // curve built by the archive.
    const ColorRef color = version >= 3 ? ar.ReadDWord() : m_color;
    const double scale = version >= 4 ? ar.ReadDouble() : 1.0;
    m_graph = graph;
    m_dataFile = dataFile;
    m_channelId = channelId;
    m_fieldIndex = fieldIndex;
    m_title = std::move(title);
    m_color = color;
    m_scale = scale;
}

Outils_Temps::CDateTimeSpan CVlm1DCurve::GetTimeOffset() const { return ChannelTimeOffset(m_dataFile, m_channelId); }

} // namespace Metier_Velmar_Graphics
