/*
 * Implements the user actions on a project's 1D graphs: adding measure and enum graphs, adding,
 * retitling and recolouring curves, and removing curves and graphs. Each action reaches the
 * project's 1D settings, checks its target, makes the change and sends one hint. GraphRowTitle
 * builds the titles from the translated layer name and the field name, adding the file name for
 * files other than the main input and output. The removals look their target up by pointer
 * identity before touching it, so a pointer the settings no longer hold fails with a message.
 */
#include "gui/app/actions/GraphActions.h"

#include "gui/app/actions/ActionMessages.h"
#include "gui/app/actions/SameValues.h"
#include "gui/viewing/graphs/Vlm1DGraphEnum.h"
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"
#include "gui/viewing/graphs/Vlm1DSettings.h"
#include "model/files/PathUtils.h"

#include <algorithm>

namespace Application_Velmar_Action {

using namespace Application_Velmar;
using Metier_Velmar_DataModel::CVlmDataLayer;
using Metier_Velmar_Graphics::CVlm1DGraphEnum;
using Metier_Velmar_Graphics::CVlm1DSettings;

IMPLEMENT_DYNAMIC_CLASS(CVlmActAdd1DGraphMeasure, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAdd1DGraphEnum, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAdd1DCurve, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChange1DCurve, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActRemove1DCurve, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActRemove1DGraph, Application_Velmar::CVlmUserAction)

namespace {

// Null when there is no project, so callers need only one null check for both cases.
CVlm1DSettings* SettingsOf(const CVlmProject* project) {
    return project != nullptr ? project->Get1DSettings() : nullptr;
}

// The data model's layer of a file's channel, null without a data model or such a layer.
const CVlmDataLayer* LayerOf(const CVlmProject& project, CVlmDataFile* dataFile, std::uint16_t channelId) {
    const Metier_Velmar_DataModel::CVlmDataModel* model = project.GetDataModel();
    return model != nullptr ? model->FindLayer(dataFile, channelId) : nullptr;
}

// The title rule with the layer's name through the document's channel-label table.
std::string RuleTitle(const CVlmDocument& document, const CVlmProject& project, const CVlmDataLayer& layer,
                      const std::string& fieldName) {
    // Adapts the document's channel-label lookup to the callback form that GraphRowTitle takes.
    const auto translate = [&document](const std::string& channelName, std::string& label) {
        return document.TranslateChannelLabel(channelName, label);
    };
    return GraphRowTitle(translate, project, layer, fieldName);
}

// Titles a curve by the rule; the title stays when the layer or its definition is missing.
void TitleCurve(const CVlmDocument& document, const CVlmProject& project, CVlm1DCurve& curve) {
    const CVlmDataLayer* layer = LayerOf(project, curve.m_dataFile, curve.m_channelId);
    const Metier_Velmar_DataModel::CVlmMeasureDef* definition =
        layer != nullptr ? layer->FindMeasureDef(curve.m_fieldIndex) : nullptr;
    if (definition != nullptr)
        curve.m_title = RuleTitle(document, project, *layer, definition->m_name);
}

// The measure graph of the settings that holds `curve`, found by identity only.
CVlm1DGraphMeasure* GraphHolding(const CVlm1DSettings& settings, const CVlm1DCurve* curve) {
    // Graphs that are not measure graphs are skipped by the dynamic_cast.
    for (const auto& graph : settings.m_graphs) {
        auto* measure = dynamic_cast<CVlm1DGraphMeasure*>(graph.get());
        if (measure == nullptr)
            continue;
        for (const auto& held : measure->m_curves)
            if (held.get() == curve)
                return measure;
    }
    return nullptr;
}

bool Holds(const CVlm1DSettings& settings, const CVlm1DGraph* graph) {
    return std::any_of(settings.m_graphs.begin(), settings.m_graphs.end(),
                       [graph](const auto& held) { return held.get() == graph; });
}

} // namespace

std::string GraphRowTitle(const std::function<bool(const std::string& channelName, std::string& label)>& translate,
                          const CVlmProject& project, const CVlmDataLayer& layer, const std::string& fieldName) {
    // translate's result is ignored; layerName starts as the raw name, so that name is kept if the
    // callback leaves it unchanged.
    std::string layerName = layer.m_name;
    translate(layer.m_name, layerName);
    std::string title = layerName + " - " + fieldName;
    // Dereferences the parameters unchecked, so the project must have them.
    const Metier_Velmar::CVlmSimulationParameters& parameters = *project.GetParameters();
    // For example, layer "IMU" with field "gyro" on the input file gives "IMU - gyro"; on any
    // other file, " (" plus PathFindFileName of the path plus ")" is appended.
    if (layer.m_dataFile != parameters.m_inputDataFile.get() && layer.m_dataFile != parameters.m_outputDataFile.get())
        title += " (" + Metier_Velmar::PathFindFileName(layer.m_dataFile != nullptr ? layer.m_dataFile->m_path : "") + ")";
    return title;
}

bool CVlmActAdd1DGraphMeasure::Execute() {
    CVlmProject* project = GetProject();
    CVlm1DSettings* settings = SettingsOf(project);
    if (settings == nullptr || m_definition == nullptr)
        return false;
    CVlm1DGraphMeasure* graph = settings->AddGraphMeasure(*m_definition, m_before);
    if (graph == nullptr)
        return Fail(kIdsGraphicCreationFailed);
    // Each curve of the new graph is retitled by the rule, replacing its title whenever a
    // definition is found.
    for (const auto& curve : graph->m_curves)
        TitleCurve(*m_document, *project, *curve);
    Changed(kHint1DGraphAdded, graph);
    return true;
}

bool CVlmActAdd1DGraphEnum::Execute() {
    CVlmProject* project = GetProject();
    CVlm1DSettings* settings = SettingsOf(project);
    if (settings == nullptr || m_definition == nullptr)
        return false;
    CVlm1DGraphEnum* graph = settings->AddGraphEnum(*m_definition, m_before);
    if (graph == nullptr)
        return Fail(kIdsGraphicCreationFailed);
    // The enum graph keeps its title when no layer is found for its file and channel.
    if (const CVlmDataLayer* layer = LayerOf(*project, graph->m_dataFile, graph->m_channelId))
        graph->m_title = RuleTitle(*m_document, *project, *layer, m_definition->m_name);
    Changed(kHint1DGraphAdded, graph);
    return true;
}

bool CVlmActAdd1DCurve::Execute() {
    CVlmProject* project = GetProject();
    CVlm1DSettings* settings = SettingsOf(project);
    if (settings == nullptr || m_definition == nullptr || m_definition->m_layer == nullptr)
        return false;
    // A graph the settings no longer hold is refused before its curves are read.
    if (!Holds(*settings, m_graph))
        return Fail(kIdsCurveCreationFailed);
    const CVlmDataLayer& layer = *m_definition->m_layer;
    // A curve with the same file, channel and field index makes the action return false with no
    // message and no hint.
    for (const auto& curve : m_graph->m_curves) {
        if (curve->m_dataFile == layer.m_dataFile && curve->m_channelId == layer.m_channelId &&
            curve->m_fieldIndex == m_definition->m_fieldIndex)
            return false; // the graph shows that field already
    }
    CVlm1DCurve* curve = m_graph->AddCurve(*m_definition);
    if (curve == nullptr)
        return Fail(kIdsCurveCreationFailed);
    TitleCurve(*m_document, *project, *curve);
    Changed(kHint1DCurveAdded, curve);
    return true;
}

bool CVlmActChange1DCurve::Execute() {
    if (SettingsOf(GetProject()) == nullptr || m_curve == nullptr)
        return false;
    bool changed = Assign(m_curve->m_title, m_name);
    // |= rather than || makes sure the colour is still assigned when the title already changed,
    // and one hint covers both.
    changed |= Assign(m_curve->m_color, m_colour);
    if (changed)
        Changed(kHint1DCurveChanged, m_curve);
    return true;
}

bool CVlmActRemove1DCurve::Execute() {
    CVlm1DSettings* settings = SettingsOf(GetProject());
    if (settings == nullptr)
        return false;
    // Found by identity, so that a curve already gone is refused before any hint.
    CVlm1DGraphMeasure* graph = GraphHolding(*settings, m_curve);
    if (graph == nullptr)
        return Fail(kIdsCurveDeletionFailed);
    SetModifiedFlags();
    // For example, with three curves only that curve goes, under a curve hint; with one curve, the
    // whole graph goes under a graph hint instead.
    if (graph->m_curves.size() >= 2) {
        Hint(kHint1DCurveRemoving, m_curve);
        graph->RemoveCurve(m_curve);
    } else {
        // The last curve takes its graph with it.
        Hint(kHint1DGraphRemoved, graph);
        // The graph that RemoveGraph returns is discarded, so it is deleted right after the hint.
        settings->RemoveGraph(graph);
    }
    return true;
}

bool CVlmActRemove1DGraph::Execute() {
    CVlm1DSettings* settings = SettingsOf(GetProject());
    if (settings == nullptr)
        return false;
    // Out of the settings first, deleted once the views have dropped it.
    const std::unique_ptr<CVlm1DGraph> removed = settings->RemoveGraph(m_graph);
    if (removed == nullptr)
        return Fail(kIdsGraphicDeletionFailed);
    // The hint receives the raw pointer while removed still owns the graph, so the pointer stays
    // valid until Execute returns.
    Changed(kHint1DGraphRemoved, removed.get());
    return true;
}

} // namespace Application_Velmar_Action
