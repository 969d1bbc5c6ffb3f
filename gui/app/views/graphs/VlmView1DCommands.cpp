// The graph view's commands and their enabling rules.
#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/actions/GraphActions.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/document/Document.h"
#include "gui/app/model/Project.h"
#include "gui/app/shell/CommandIds.h"
#include "gui/viewing/AsyncQueryManager.h"
#include "gui/core/Colors.h"
#include "gui/viewing/graphs/GraphChannels.h"
#include "gui/viewing/graphs/HorizontalSpanCommands.h"
#include "gui/viewing/graphs/Vlm1DCurve.h"
#include "gui/viewing/graphs/Vlm1DGraphEnum.h"
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphMeasurePortlet.h"
#include "gui/app/views/graphs/VlmView1D.h"

#include <QColorDialog>

namespace Application_Velmar {

using Metier_Velmar_Graphics::CVlm1DCurve;
using Metier_Velmar_Graphics::ForEachGraphChannel;

namespace {

// Reads one double setting of the configuration's 1D view section, picked by the member pointer,
// through GetDouble; with no configuration the caller's fallback is returned, so the horizontal
// zoom, for example, then uses 0.5.
double View1DValue(const Application_Velmar_Configuration::CVlmCnfConfigFile* configuration,
                   Application::CXmlConfigValue* Application_Velmar_Configuration::CVlmCnfView1D::*member, double fallback)
{
    return configuration != nullptr ? (configuration->m_view1D->*member)->GetDouble() : fallback;
}

} // namespace

// Null when nothing is selected or when the selected portlet is not a measure graph, so an enum
// graph's selection counts as no measure.
CVlmView1D::MeasurePortlet* CVlmView1D::SelectedMeasure() const { return dynamic_cast<MeasurePortlet*>(m_selected); }

// The curve selected inside the selected measure graph; null when there is no measure graph or it
// has no selected curve.
CVlm1DCurve* CVlmView1D::SelectedCurve() const
{
    const MeasurePortlet* measure = SelectedMeasure();
    return measure != nullptr ? measure->GetSelectedCurve() : nullptr;
}

// Returns true for every command this view runs; ids in the frame's reserved range are also
// claimed, with nothing done, and any other id gives false so the caller can route it elsewhere.
bool CVlmView1D::OnCommand(int id)
{
    switch (id) {
    case ID_H_ZOOM: OnHorizontalZoom(); return true;
    case ID_H_UNZOOM: OnHorizontalUnzoom(); return true;
    case ID_H_SCROLL_RIGHT: OnRightScroll(); return true;
    case ID_H_SCROLL_LEFT: OnLeftScroll(); return true;
    case ID_V_ZOOM: OnVerticalZoom(); return true;
    case ID_V_UNZOOM: OnVerticalUnzoom(); return true;
    case ID_V_SCROLL_UP: OnUpScroll(); return true;
    case ID_V_SCROLL_DOWN: OnDownScroll(); return true;
    case ID_H_VIEW_ALL: OnHorizontalViewAll(); return true;
    case ID_V_VIEW_ALL: OnVerticalViewAll(); return true;
    case ID_MODE_POINTER:
    case ID_MODE_NAVIGATION:
    case ID_MODE_ZOOM: OnTool(id); return true;
    case ID_REMOVE: OnRemove(); return true;
    case ID_GRAPH_LEGENDS: OnGraphLegends(); return true;
    case ID_COPY_GRAPH: OnCopyGraph(); return true;
    case ID_REFRESH: OnRefresh(); return true;
    case ID_AUTOMATIC_REFRESH: OnAutomaticRefresh(); return true;
    case ID_FILE_PRINT: OnFilePrint(false); return true;
    // The direct print command passes true to OnFilePrint; the menu print command passes false.
    case kPrintDirectCommand: OnFilePrint(true); return true;
    case ID_FILE_PRINT_PREVIEW: OnFilePrintPreview(); return true;
    default: return id >= ID_FRAME_RESERVED_FIRST && id <= ID_FRAME_RESERVED_LAST;
    }
}

// Fills the state of the commands that OnCommand runs and returns false for any other id. Checked
// is cleared first, so only the legend, tool and automatic-refresh commands can ever show a check.
bool CVlmView1D::OnUpdateCommand(int id, SCommandState& state)
{
    const bool graphs = !m_graphs.empty();
    state.checked = false;
    switch (id) {
    // Horizontal zoom also needs CanZoomHorizontal to accept the current visible span, not just a
    // graph in the view.
    case ID_H_ZOOM: state.enabled = graphs && CanZoomHorizontal(m_visible); return true;
    case ID_H_UNZOOM:
    case ID_H_SCROLL_RIGHT:
    case ID_H_SCROLL_LEFT:
    case ID_H_VIEW_ALL:
    case ID_GRAPH_LEGENDS:
    case ID_REFRESH:
    // Printing a view without a graph has nothing to print.
    case ID_FILE_PRINT:
    case kPrintDirectCommand:
    case ID_FILE_PRINT_PREVIEW:
        state.enabled = graphs;
        // Within this group, only the legend command can be checked, and only while legends are
        // shown.
        state.checked = id == ID_GRAPH_LEGENDS && m_showLegends;
        return true;
    case ID_V_ZOOM:
    case ID_V_UNZOOM:
    case ID_V_SCROLL_UP:
    case ID_V_SCROLL_DOWN:
    // Vertical commands act on the selected measure graph alone, so they are disabled with no
    // selection or with an enum graph selected.
    case ID_V_VIEW_ALL: state.enabled = SelectedMeasure() != nullptr; return true;
    case ID_MODE_POINTER:
    case ID_MODE_NAVIGATION:
    case ID_MODE_ZOOM: {
        state.enabled = true;
        // The cast gives the nested conditional operator one common pointer type, because the
        // three tool members have different types.
        const Outils_Application::CInteractor* tool = id == ID_MODE_POINTER      ? &m_pointerTool
                                                      : id == ID_MODE_NAVIGATION ? static_cast<const Outils_Application::CInteractor*>(&m_panTool)
                                                                                 : &m_zoomTool;
        // The tool's entry is checked when it is the view's current interactor.
        state.checked = GetInteractor() == tool;
        return true;
    }
    case ID_REMOVE:
    case ID_COPY_GRAPH: state.enabled = m_selected != nullptr; return true;
    case ID_AUTOMATIC_REFRESH:
        state.enabled = true;
        state.checked = m_automaticRefresh;
        return true;
    default:
        if (id >= ID_FRAME_RESERVED_FIRST && id <= ID_FRAME_RESERVED_LAST) {
            state.enabled = true;
            return true;
        }
        return false;
    }
}

// The horizontal span helpers report whether the span moved; only then are the datasets updated
// for the new span and the view repainted, so a command at a limit costs nothing.
void CVlmView1D::HorizontalCommandEnd(bool changed)
{
    if (!changed)
        return;
    UpdateDatasets();
    Repaint();
}

// Unlike the other horizontal commands, zoom ignores any result from ZoomHorizontal and always
// updates the datasets and repaints.
void CVlmView1D::OnHorizontalZoom()
{
    if (m_graphs.empty())
        return;
    ZoomHorizontal(m_visible, View1DValue(m_services.configuration,
                                          &Application_Velmar_Configuration::CVlmCnfView1D::m_horizontalZoomScaleFactor, 0.5));
    UpdateDatasets();
    Repaint();
}

void CVlmView1D::OnHorizontalUnzoom()
{
    if (m_graphs.empty())
        return;
    HorizontalCommandEnd(UnzoomHorizontal(
        m_visible, View1DValue(m_services.configuration,
                               &Application_Velmar_Configuration::CVlmCnfView1D::m_horizontalUnzoomScaleFactor, 2.0)));
}

void CVlmView1D::OnRightScroll()
{
    if (m_graphs.empty())
        return;
    HorizontalCommandEnd(ScrollHorizontal(
        m_visible,
        View1DValue(m_services.configuration, &Application_Velmar_Configuration::CVlmCnfView1D::m_horizontalScrollFactor, 0.25),
        true));
}

void CVlmView1D::OnLeftScroll()
{
    if (m_graphs.empty())
        return;
    HorizontalCommandEnd(ScrollHorizontal(
        m_visible,
        View1DValue(m_services.configuration, &Application_Velmar_Configuration::CVlmCnfView1D::m_horizontalScrollFactor, 0.25),
        false));
}

// View all needs a project, because the span is set to the project's simulation begin and end.
void CVlmView1D::OnHorizontalViewAll()
{
    if (m_graphs.empty() || !HasProject())
        return;
    const auto& parameters = *m_services.document->GetProject()->GetParameters();
    HorizontalCommandEnd(ViewAllHorizontal(m_visible, parameters.m_simulationBegin, parameters.m_simulationEnd));
}

// After a vertical change to the selected graph, the view is repainted and then the margins of all
// graphs are aligned again.
void CVlmView1D::AfterVerticalCommand()
{
    Repaint();
    AlignGraphMargins();
}

void CVlmView1D::OnVerticalZoom()
{
    if (MeasurePortlet* measure = SelectedMeasure()) {
        measure->ZoomVertical(View1DValue(m_services.configuration,
                                          &Application_Velmar_Configuration::CVlmCnfView1D::m_verticalZoomScaleFactor, 0.5));
        AfterVerticalCommand();
    }
}

void CVlmView1D::OnVerticalUnzoom()
{
    if (MeasurePortlet* measure = SelectedMeasure()) {
        measure->ZoomVertical(View1DValue(m_services.configuration,
                                          &Application_Velmar_Configuration::CVlmCnfView1D::m_verticalUnzoomScaleFactor, 2.0));
        AfterVerticalCommand();
    }
}

void CVlmView1D::OnUpScroll()
{
    if (MeasurePortlet* measure = SelectedMeasure()) {
        measure->ScrollVertical(View1DValue(m_services.configuration,
                                            &Application_Velmar_Configuration::CVlmCnfView1D::m_verticalScrollFactor, 0.25));
        AfterVerticalCommand();
    }
}

void CVlmView1D::OnDownScroll()
{
    if (MeasurePortlet* measure = SelectedMeasure()) {
        // Down scroll negates the same factor as up scroll, so with no configuration it passes
        // -0.25 where up scroll passes 0.25.
        measure->ScrollVertical(-View1DValue(m_services.configuration,
                                             &Application_Velmar_Configuration::CVlmCnfView1D::m_verticalScrollFactor, 0.25));
        AfterVerticalCommand();
    }
}

void CVlmView1D::OnVerticalViewAll()
{
    if (MeasurePortlet* measure = SelectedMeasure()) {
        measure->AutoScaleVertical();
        AfterVerticalCommand();
    }
}

// An id that names no tool returns before the cursor is touched, and the current tool stays.
void CVlmView1D::OnTool(int id)
{
    switch (id) {
    case ID_MODE_POINTER: SetInteractor(&m_pointerTool); break;
    case ID_MODE_NAVIGATION: SetInteractor(&m_panTool); break;
    case ID_MODE_ZOOM: SetInteractor(&m_zoomTool); break;
    default: return;
    }
    // The new tool's cursor shows at once.
    bool result = false;
    RouteSetCursor(viewport(), Outils_Application::E_cursorHit::Client, QEvent::MouseMove, result);
}

// A selected curve is removed through a document action and its graph stays; with no curve
// selected, the whole selected graph is removed by the document.
void CVlmView1D::OnRemove()
{
    if (!HasProject() || m_selected == nullptr)
        return;
    CVlmDocument* document = m_services.document;
    if (CVlm1DCurve* curve = SelectedCurve()) {
        document->ExecuteAction(std::make_unique<Application_Velmar_Action::CVlmActRemove1DCurve>(document, curve));
        return;
    }
    document->Remove1DGraph(m_selected->GetGraph());
}

void CVlmView1D::OnGraphLegends()
{
    // The toggle is stored in the configuration when there is one. Only graphs whose legend state
    // differs are changed; datasets, margins and heights are then recomputed, since legends alter
    // the layout and FitGraphHeights grows graphs to their legend entries.
    m_showLegends = !m_showLegends;
    if (m_services.configuration != nullptr)
        Application::SetBool(*m_services.configuration->m_view1D->m_showGraphLegends, m_showLegends);
    for (auto& graph : m_graphs)
        if (graph->IsLegendShown() != m_showLegends) {
            graph->SetShowLegend(m_showLegends);
            graph->ApplyLegendVisibility();
        }
    UpdateDatasets();
    AlignGraphMargins();
    FitGraphHeights();
    Repaint();
}

// Every (data file, channel) pair of every graph is asked for again after all pending queries are
// cancelled, whatever file they read; the loading marks then show the new queries.
void CVlmView1D::OnRefresh()
{
    // Every pending query, also one finished but not delivered yet: it read the file before.
    m_queryLists.Cancel([](const CVlmView1DDataQuery&) { return true; });
    for (auto& portlet : m_graphs)
        ForEachGraphChannel(portlet->GetGraph(),
                            [this](CVlmDataFile* file, std::uint16_t channel) { RequestData(file, channel); });
    UpdateLoadingMarks();
}

void CVlmView1D::OnAutomaticRefresh()
{
    // Only the flag and its configuration value change here; no query is started or cancelled.
    m_automaticRefresh = !m_automaticRefresh;
    if (m_services.configuration != nullptr)
        Application::SetBool(*m_services.configuration->m_view1D->m_displayAutoRefresh, m_automaticRefresh);
}

// Needs both a selected curve and a project. The change action keeps the curve's title and
// replaces only its colour, converted from 0xAARRGGBB to the colour-reference form.
void CVlmView1D::ChangeSelectedCurveColor(QRgb color)
{
    CVlm1DCurve* curve = SelectedCurve();
    if (curve == nullptr || !HasProject())
        return;
    CVlmDocument* document = m_services.document;
    document->ExecuteAction(std::make_unique<Application_Velmar_Action::CVlmActChange1DCurve>(
        document, curve, curve->m_title, Presentation::ColorRefFromArgb(color)));
}

void CVlmView1D::OnColorChangedFinally(QRgb color) { ChangeSelectedCurveColor(color); }

// The project is not checked here, so the dialog can open without one; ChangeSelectedCurveColor
// then does nothing. An invalid colour from Cancel leaves the curve as it is.
void CVlmView1D::OnCustomColor()
{
    CVlm1DCurve* curve = SelectedCurve();
    if (curve == nullptr)
        return;
    const QColor initial = QColor::fromRgba(Presentation::ArgbFromColorRef(curve->m_color));
    // The injected dialog is used when set, which lets the dialog be replaced; otherwise the
    // system dialog opens with no parent, starting from the curve's current colour.
    const QColor chosen = m_colorDialog ? m_colorDialog(initial) : QColorDialog::getColor(initial, nullptr);
    if (chosen.isValid())
        ChangeSelectedCurveColor(chosen.rgba());
}

} // namespace Application_Velmar
