/*
 * Stores and edits the stack of graphs. Serialize writes the project reference and then the graph
 * list. Loading drops the graphs held, reads a project (from version 2 on, checked against the
 * project class by name), reads the graphs and points each one at these settings. The Add methods
 * build a graph and Insert it before a given graph. RemoveDataFile prunes curves and drops the
 * graphs left without data.
 */
#include "gui/viewing/graphs/Vlm1DSettings.h"

#include "gui/viewing/DataLayer.h"
#include "gui/viewing/graphs/Vlm1DGraphEnum.h"
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"

#include <algorithm>

namespace Metier_Velmar_Graphics {

using Metier_Velmar::ReadObjectList;
using Metier_Velmar::SerializeVersion;
using Metier_Velmar::WriteObjectList;
using Persistance::CArchiveException;
using Persistance::CRuntimeClass;

IMPLEMENT_SERIAL_CLASS(CVlm1DSettings, CVlmObject, 1)

CVlm1DSettings::~CVlm1DSettings() = default;

void CVlm1DSettings::Serialize(CArchive& ar) {
    // Archives older than version 2 have no project field, which the version test below relies on.
    const std::int32_t version = SerializeVersion<CVlmObject>(ar, *this, 2, 1);
    if (ar.IsStoring()) {
        ar.WriteObject(m_project);
        WriteObjectList(ar, m_graphs);
        return;
    }
    m_graphs.clear();
    if (version >= 2) {
        Persistance::CObject* project = ar.ReadObject(nullptr);
        // When no class of that name is registered, projectClass is null and any non-null project
        // object is reported as a bad class.
        const CRuntimeClass* projectClass = CRuntimeClass::FromName("CVlmProject");
        if (project != nullptr && (projectClass == nullptr || !project->IsKindOf(projectClass)))
            ar.Fail(CArchiveException::badClass, std::string("object of class ") +
                                                     project->GetRuntimeClass()->m_lpszClassName +
                                                     " where CVlmProject is expected");
        m_project = static_cast<CVlmObject*>(project);
    } else {
        m_project = nullptr;
    }
    m_graphs = ReadObjectList<CVlm1DGraph>(ar);
    // The settings own their graphs, whatever settings a graph names.
    for (const auto& graph : m_graphs)
        graph->m_settings = this;
}

void CVlm1DSettings::Insert(std::unique_ptr<CVlm1DGraph> graph, const CVlm1DGraph* before) {
    // With a null `before`, or one the list does not hold, find_if returns end and insert appends
    // the graph.
    const auto at =
        std::find_if(m_graphs.begin(), m_graphs.end(), [before](const auto& g) { return before != nullptr && g.get() == before; });
    m_graphs.insert(at, std::move(graph));
}

CVlm1DGraphMeasure* CVlm1DSettings::AddGraphMeasure(const Metier_Velmar_DataModel::CVlmMeasureDef& definition,
                                                    const CVlm1DGraph* before) {
    auto graph = std::make_unique<CVlm1DGraphMeasure>(this, definition.m_measureKind);
    // The graph takes the definition's own kind, so a null curve comes from AddCurve itself. The
    // unique_ptr then deletes the graph and the list stays as it was.
    if (graph->AddCurve(definition) == nullptr)
        return nullptr;
    // The pointer is taken before the move, because `graph` is empty afterwards.
    CVlm1DGraphMeasure* added = graph.get();
    Insert(std::move(graph), before);
    return added;
}

CVlm1DGraphEnum* CVlm1DSettings::AddGraphEnum(const Metier_Velmar_DataModel::CVlmEnumDef& definition,
                                              const CVlm1DGraph* before) {
    const Metier_Velmar_DataModel::CVlmDataLayer* layer = definition.m_layer;
    // Without a layer, the graph gets no data file, channel 0, and a title starting with " - ".
    auto graph = std::make_unique<CVlm1DGraphEnum>(
        definition.m_name, this, layer != nullptr ? layer->m_dataFile : nullptr,
        layer != nullptr ? layer->m_channelId : std::uint16_t(0), definition.m_fieldIndex,
        (layer != nullptr ? layer->m_name : std::string()) + " - " + definition.m_name);
    CVlm1DGraphEnum* added = graph.get();
    Insert(std::move(graph), before);
    return added;
}

std::unique_ptr<CVlm1DGraph> CVlm1DSettings::RemoveGraph(CVlm1DGraph* graph) {
    const auto it = std::find_if(m_graphs.begin(), m_graphs.end(), [graph](const auto& g) { return g.get() == graph; });
    if (it == m_graphs.end())
        return nullptr;
    // Ownership leaves the list before erase, so erase only drops the emptied slot and does not
    // destroy the graph.
    std::unique_ptr<CVlm1DGraph> taken = std::move(*it);
    m_graphs.erase(it);
    return taken;
}

bool CVlm1DSettings::RemoveDataFile(const Metier_Velmar::CVlmDataFile* dataFile) {
    // Measure graphs lose that file's curves and go when no curves remain, including graphs that
    // were already empty. Enum graphs go when they read that file. Graphs of any other kind stay.
    std::erase_if(m_graphs, [dataFile](const std::unique_ptr<CVlm1DGraph>& graph) {
        if (auto* measure = dynamic_cast<CVlm1DGraphMeasure*>(graph.get())) {
            measure->RemoveDataFile(dataFile);
            return measure->m_curves.empty();
        }
        if (auto* enumGraph = dynamic_cast<CVlm1DGraphEnum*>(graph.get()))
            return enumGraph->m_dataFile == dataFile;
        return false;
    });
    return true;
}

CVlm1DGraph* CVlm1DSettings::GetNextGraph(const CVlm1DGraph* graph) const {
    const auto it = std::find_if(m_graphs.begin(), m_graphs.end(), [graph](const auto& g) { return g.get() == graph; });
    // A linear search by address; a graph found at the back has no next graph.
    if (it == m_graphs.end() || std::next(it) == m_graphs.end())
        return nullptr;
    return std::next(it)->get();
}

} // namespace Metier_Velmar_Graphics
