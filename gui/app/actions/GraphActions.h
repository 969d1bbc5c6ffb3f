#pragma once

#include "gui/app/actions/VlmUserAction.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Metier_Velmar_Graphics {
class CVlm1DCurve;
class CVlm1DGraph;
class CVlm1DGraphMeasure;
} // namespace Metier_Velmar_Graphics

namespace Metier_Velmar_DataModel {
class CVlmDataLayer;
} // namespace Metier_Velmar_DataModel

namespace Application_Velmar_Action {

using Application_Velmar::CVlmDocument;
using Application_Velmar::CVlmUserAction;
using Metier_Velmar_Graphics::CVlm1DCurve;
using Metier_Velmar_Graphics::CVlm1DGraph;
using Metier_Velmar_Graphics::CVlm1DGraphMeasure;

// The title the actions below give a curve or an enum graph showing `fieldName` of `layer`:
// "layer - field", the layer's name through `translate` (a channel-label lookup; false keeps
// the name), with the data file's name in parentheses for a file other than the main input
// and output files.
std::string GraphRowTitle(const std::function<bool(const std::string& channelName, std::string& label)>& translate,
                          const Metier_Velmar::CVlmProject& project, const Metier_Velmar_DataModel::CVlmDataLayer& layer,
                          const std::string& fieldName);

// Actions on the graph view's stack of graphs. Each refuses silently without the project's
// graph settings.

// A measure graph on a field, inserted before `before` (appended when null or not held); its
// curve is titled by the curve title rule. Hint 28; message 765.
class CVlmActAdd1DGraphMeasure : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActAdd1DGraphMeasure)
public:
    CVlmActAdd1DGraphMeasure(CVlmDocument* document, const Metier_Velmar_DataModel::CVlmMeasureDef* definition,
                             CVlm1DGraph* before)
        : CVlmUserAction(document), m_definition(definition), m_before(before) {}
    bool Execute() override;

private:
    const Metier_Velmar_DataModel::CVlmMeasureDef* m_definition;
    CVlm1DGraph* m_before;
};

// An enum graph on a status field, titled by the title rule with the enum's name. Hint 28;
// message 765.
class CVlmActAdd1DGraphEnum : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActAdd1DGraphEnum)
public:
    CVlmActAdd1DGraphEnum(CVlmDocument* document, const Metier_Velmar_DataModel::CVlmEnumDef* definition,
                          CVlm1DGraph* before)
        : CVlmUserAction(document), m_definition(definition), m_before(before) {}
    bool Execute() override;

private:
    const Metier_Velmar_DataModel::CVlmEnumDef* m_definition;
    CVlm1DGraph* m_before;
};

// One more curve in a measure graph; refused silently when the graph already has that field.
// Hint 29; message 766.
class CVlmActAdd1DCurve : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActAdd1DCurve)
public:
    CVlmActAdd1DCurve(CVlmDocument* document, CVlm1DGraphMeasure* graph,
                      const Metier_Velmar_DataModel::CVlmMeasureDef* definition)
        : CVlmUserAction(document), m_graph(graph), m_definition(definition) {}
    bool Execute() override;

private:
    CVlm1DGraphMeasure* m_graph;
    const Metier_Velmar_DataModel::CVlmMeasureDef* m_definition;
};

// A curve's title and colour (a colour reference: red in the low byte). Hint 45.
class CVlmActChange1DCurve : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChange1DCurve)
public:
    CVlmActChange1DCurve(CVlmDocument* document, CVlm1DCurve* curve, const std::string& name, std::uint32_t colour)
        : CVlmUserAction(document), m_curve(curve), m_name(name), m_colour(colour) {}
    bool Execute() override;

private:
    CVlm1DCurve* m_curve;
    std::string m_name;
    std::uint32_t m_colour;
};

// Removes a curve: hint 44 then the curve goes, or, for the graph's only curve, hint 30 with
// the graph then the whole graph goes. Messages 818 and 800.
class CVlmActRemove1DCurve : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActRemove1DCurve)
public:
    CVlmActRemove1DCurve(CVlmDocument* document, CVlm1DCurve* curve) : CVlmUserAction(document), m_curve(curve) {}
    bool Execute() override;

private:
    CVlm1DCurve* m_curve;
};

// Takes a graph out of the 1D settings, sends hint 30, then deletes it. Message 800.
class CVlmActRemove1DGraph : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActRemove1DGraph)
public:
    CVlmActRemove1DGraph(CVlmDocument* document, CVlm1DGraph* graph) : CVlmUserAction(document), m_graph(graph) {}
    bool Execute() override;

private:
    CVlm1DGraph* m_graph;
};

} // namespace Application_Velmar_Action
