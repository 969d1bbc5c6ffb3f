/*
 * Keeps the curves of one measure graph, which accepts only measures of its own kind, with
 * altitude and depth counting as one family drawn mirrored. A new curve gets its title from its
 * layer and measure, with the file name added for files other than the project's input and output
 * files. Curves are removed one by one or by data file.
 */
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"

#include "common/kvf/KvfRecords.h"
#include "gui/viewing/DataLayer.h"
#include "model/files/PathUtils.h"
#include "model/parameters/SimulationParameters.h"

#include <algorithm>

namespace Metier_Velmar_Graphics {

using Metier_Velmar::ReadObjectList;
using Metier_Velmar::SerializeVersion;
using Metier_Velmar::WriteObjectList;

IMPLEMENT_SERIAL_CLASS(CVlm1DGraphMeasure, CVlm1DGraph, 1)

namespace {

bool IsAltitudeOrDepth(std::int32_t kind) {
    return kind == Persistance_Kvf::E_kvfMeasureAltitude || kind == Persistance_Kvf::E_kvfMeasureDepth;
}

bool IsMainFile(const CVlmDataFile* file) {
    // The file must not be null; AddCurve checks it before calling.
    const Metier_Velmar::CVlmSimulationParameters* parameters = file->m_owner;
    return parameters != nullptr &&
           (file == parameters->m_inputDataFile.get() || file == parameters->m_outputDataFile.get());
}

} // namespace

void CVlm1DGraphMeasure::Serialize(CArchive& ar) {
    SerializeVersion<CVlm1DGraph>(ar, *this, 1, 1);
    if (ar.IsStoring()) {
        ar.WriteInt(m_measureKind);
        WriteObjectList(ar, m_curves);
        return;
    }
    // The old curves are destroyed before the new ones are read.
    m_curves.clear();
    m_measureKind = ar.ReadInt();
    m_curves = ReadObjectList<CVlm1DCurve>(ar);
    // The graph owns its curves: a curve naming another graph is this graph's all the same.
    for (const auto& curve : m_curves)
        curve->m_graph = this;
}

bool CVlm1DGraphMeasure::AcceptsKind(std::int32_t kind) const {
    return kind == m_measureKind || (IsAltitudeOrDepth(kind) && IsAltitudeOrDepth(m_measureKind));
}

CVlm1DCurve* CVlm1DGraphMeasure::AddCurve(const Metier_Velmar_DataModel::CVlmMeasureDef& definition) {
    const std::int32_t kind = definition.m_measureKind;
    if (!AcceptsKind(kind))
        return nullptr;
    // Only an altitude measure in a depth graph, or the reverse, reaches here with a different
    // kind; its scale becomes -1 so its values are drawn in the graph's direction.
    const bool mirrored = kind != m_measureKind;
    const Metier_Velmar_DataModel::CVlmDataLayer* layer = definition.m_layer;
    if (layer == nullptr)
        return nullptr;
    CVlmDataFile* file = layer->m_dataFile;
    std::string title = layer->m_name + " - " + definition.m_name;
    if (file != nullptr && !IsMainFile(file))
        title += " (" + Metier_Velmar::PathFindFileName(file->m_path) + ")";
    // A layer without a data file still gets a curve, with a null file and no file name in its
    // title.
    auto curve = std::make_unique<CVlm1DCurve>(this, file, layer->m_channelId, definition.m_fieldIndex, std::move(title));
    if (mirrored)
        curve->m_scale = -1.0;
    m_curves.push_back(std::move(curve));
    return m_curves.back().get();
}

bool CVlm1DGraphMeasure::RemoveCurve(CVlm1DCurve* curve) {
    const auto it = std::find_if(m_curves.begin(), m_curves.end(), [curve](const auto& c) { return c.get() == curve; });
    if (it == m_curves.end())
        return false;
    // Erasing destroys the curve, so the caller's pointer must not be used afterwards.
    m_curves.erase(it);
    return true;
}

void CVlm1DGraphMeasure::RemoveDataFile(const CVlmDataFile* dataFile) {
    std::erase_if(m_curves, [dataFile](const auto& curve) { return curve->m_dataFile == dataFile; });
}

} // namespace Metier_Velmar_Graphics
