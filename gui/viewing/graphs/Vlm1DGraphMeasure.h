#pragma once

#include "gui/viewing/graphs/Vlm1DCurve.h"
#include "gui/viewing/graphs/Vlm1DGraph.h"

#include <memory>
#include <vector>

namespace Metier_Velmar_DataModel {
class CVlmMeasureDef;
}

namespace Metier_Velmar_Graphics {

// A graph of curves that share one measure kind, hence one vertical unit.
class CVlm1DGraphMeasure : public CVlm1DGraph {
    DECLARE_SERIAL_CLASS(CVlm1DGraphMeasure)
public:
    CVlm1DGraphMeasure() = default;
    CVlm1DGraphMeasure(CVlm1DSettings* settings, std::int32_t measureKind)
        : CVlm1DGraph(settings, std::string()), m_measureKind(measureKind) {}

    // Version 1: the graph part, the measure kind, the curves. Reading drops the curves held.
    void Serialize(CArchive& ar) override;

    // True when curves of that kind may join the graph: its own kind, or altitude with depth.
    bool AcceptsKind(std::int32_t kind) const;
    // A curve of the definition's field, appended; null, and nothing changed, when the
    // definition's kind is not the graph's (altitudes and depths mix, the depths mirrored).
    CVlm1DCurve* AddCurve(const Metier_Velmar_DataModel::CVlmMeasureDef& definition);
    // Deletes a curve of the graph; false when the graph does not hold it. An emptied graph
    // stays.
    bool RemoveCurve(CVlm1DCurve* curve);
    // Deletes every curve of that data file.
    void RemoveDataFile(const CVlmDataFile* dataFile);

    std::int32_t m_measureKind = 0; // E_kvfMeasureKind
    std::vector<std::unique_ptr<CVlm1DCurve>> m_curves; // legend order
};

} // namespace Metier_Velmar_Graphics
