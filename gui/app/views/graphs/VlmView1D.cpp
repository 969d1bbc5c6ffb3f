/*
 * A vertically scrolling view that stacks one graph portlet for each 1D graph in the project's
 * settings and keeps them in step with document update hints. Portlet rectangles are in content
 * coordinates, with kTop pixels between portlets; viewport points are converted by adding the
 * scroll position. Each portlet reads samples from shared datasets keyed by data file and channel.
 * A missing pair starts an asynchronous query through m_queryLists, and OnDataQueryCompleted hands
 * the result to AddDataset, which attaches it to every portlet using that pair. m_visible is the
 * time span shared by all portlets: pan and zoom change it from one portlet, and UpdateDatasets
 * pushes it to the rest and asks again for data that no longer fits. Dropped field definitions
 * become user actions executed on the document.
 */
#include "gui/app/views/graphs/VlmView1D.h"

#include "gui/app/actions/GraphActions.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/document/Document.h"
#include "gui/app/document/UpdateHint.h"
#include "gui/app/model/Project.h"
#include "gui/app/model/SimulationTimeText.h"
#include "gui/viewing/AsyncQueryManager.h"
#include "gui/viewing/graphs/GraphChannels.h"
#include "gui/viewing/graphs/MeasureKindTable.h"
#include "gui/viewing/graphs/SampleWidth.h"
#include "gui/viewing/graphs/Vlm1DCurve.h"
#include "gui/viewing/graphs/Vlm1DGraphEnum.h"
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphEnumPortlet.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphMeasurePortlet.h"
#include "gui/viewing/plot/Plot2DDrawingSettings.h"
#include "gui/app/views/values/MeasureAdaptors.h"
#include "gui/app/views/values/ViewValue.h"
#include "model/sensors/Sensor.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Application_Velmar {

using Metier_Velmar::CVlmDataFile;
using Metier_Velmar_DataModel::CVlmEnumDef;
using Metier_Velmar_DataModel::CVlmFieldDef;
using Metier_Velmar_DataModel::CVlmMeasureDef;
using Metier_Velmar_Graphics::AnyGraphChannel;
using Metier_Velmar_Graphics::CVlm1DCurve;
using Metier_Velmar_Graphics::CVlm1DGraph;
using Metier_Velmar_Graphics::CVlm1DGraphEnum;
using Metier_Velmar_Graphics::CVlm1DGraphMeasure;
using Metier_Velmar_Graphics::ForEachGraphChannel;
using Presentation::SPixelRect;
using Presentation_Velmar_Graphics::CVlm1DGraphDataset;
using Presentation_Velmar_Graphics::CVlm1DGraphEnumPortlet;
using Presentation_Velmar_Graphics::CVlm1DGraphMeasurePortlet;
using Presentation_Velmar_Graphics::CVlm1DGraphPortlet;

namespace {

// Default visible span, used when the project's simulation span is unusable.
constexpr std::int64_t kOneHourTicks = 3600 * kOneSecondTicks;
// Whether one of the queries reads that channel.
bool HasQueryFor(const std::vector<std::unique_ptr<CVlmView1DDataQuery>>& queries, const CVlmDataFile* file,
                 std::uint16_t channel)
{
    // Queries are matched by data file pointer and channel id only, not by their time span.
    return std::any_of(queries.begin(), queries.end(), [&](const auto& query) {
        return query->GetDataFile() == file && query->GetChannelId() == channel;
    });
}

// The data file and channel of a field definition.
CVlmDataFile* FileOf(const CVlmFieldDef& definition)
{
    // A definition with no layer yields a null file and channel 0.
    return definition.m_layer != nullptr ? definition.m_layer->m_dataFile : nullptr;
}
std::uint16_t ChannelOf(const CVlmFieldDef& definition)
{
    return definition.m_layer != nullptr ? definition.m_layer->m_channelId : 0;
}

} // namespace

CVlmView1D::CVlmView1D(const SVlmView1DServices& services, QWidget* parent)
    : CInteractorView(parent), m_services(services), m_pointerTool(this), m_panTool(this), m_zoomTool(this),
      m_queryLists(services.queries)
{
    setObjectName(QStringLiteral("graphView"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Portlets are stretched to the viewport width in resizeEvent, so only vertical scrolling
    // exists.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(kScrollLine);
    // Nothing to scroll until UpdateScrollBar sees portlets.
    verticalScrollBar()->setRange(0, 0);
    // The view paints every pixel itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);

    // Placeholder span of one hour from zero until a project supplies its simulation span.
    m_visible = {CDateTimeSpan(0), CDateTimeSpan(kOneHourTicks)};
    // With no adaptors m_timeText stays null, and portlets are given a null time text.
    if (m_services.adaptors != nullptr)
        m_timeText = std::make_unique<Metier_Velmar::CVlmSimulationTimeText>(
            m_services.adaptors->GetSimulationTimeAdaptor());

    m_insertMarkPen = QPen(QColor::fromRgba(0xFF64AFFA), 3, Qt::SolidLine, Qt::SquareCap);
    m_zoomBoxPen = QPen(QColor::fromRgba(0xFF6496C8), 2, Qt::DashLine);
    m_zoomBoxBackground = QBrush(QColor::fromRgba(0x80C8C8C8));
    m_zoomBoxBrush = QBrush(QColor::fromRgba(0x806496C8), Qt::FDiagPattern);

    // Without a configuration, curves are not smoothed, the envelope alpha is 200 and
    // m_automaticRefresh keeps its default.
    if (const auto* configuration = m_services.configuration) {
        const auto& view1D = *configuration->m_view1D;
        Outils_Plot2D::SetSmoothCurves(view1D.m_drawCurve->GetBool());
        // The transparency is clamped before the narrowing cast so it cannot wrap: 300 becomes 255
        // and -5 becomes 0.
        Outils_Plot2D::SetEnvelopeAlpha(static_cast<std::uint8_t>(std::clamp(view1D.m_extremumTransparency->GetLong(), 0, 255)));
        m_automaticRefresh = view1D.m_displayAutoRefresh->GetBool();
    } else {
        Outils_Plot2D::SetSmoothCurves(false);
        Outils_Plot2D::SetEnvelopeAlpha(200);
    }
    // The pointer tool is the interactor at start.
    SetInteractor(&m_pointerTool);
}

CVlmView1D::~CVlmView1D()
{
    // The interactor is detached first so no tool acts on portlets while they are torn down.
    SetInteractor(nullptr);
    // Queries are withdrawn so none completes into a view being destroyed.
    m_queryLists.WithdrawAll();
    m_selected = m_dropTarget = m_insertMarkAfter = nullptr;
    m_graphMap.clear();
    // Portlets are destroyed before the datasets they were attached to.
    m_graphs.clear();
    m_datasets.clear();
}

bool CVlmView1D::HasProject() const
{
    return m_services.document != nullptr && m_services.document->GetProject() != nullptr;
}

bool CVlmView1D::HasSettings() const
{
    // Settings can only exist when there is a project, so HasProject is checked first.
    return HasProject() && m_services.document->GetProject()->Get1DSettings() != nullptr;
}

int CVlmView1D::ScrollPosition() const { return verticalScrollBar()->value(); }

void CVlmView1D::SetScrollPosition(int position) { verticalScrollBar()->setValue(position); }

void CVlmView1D::Repaint() { viewport()->update(); }

std::size_t CVlmView1D::IndexOf(const GraphPortlet* portlet) const
{
    for (std::size_t i = 0; i < m_graphs.size(); ++i)
        if (m_graphs[i].get() == portlet)
            return i;
    // Not found is signalled by m_graphs.size(); callers compare the result against the size.
    return m_graphs.size();
}

CVlmView1D::GraphPortlet* CVlmView1D::PortletOf(const Graph* graph) const
{
    // A null graph is never mapped because AddGraphPortlet returns on null, so it yields null
    // here.
    const auto it = m_graphMap.find(graph);
    return it != m_graphMap.end() ? it->second : nullptr;
}

// --- Document ----------------------------------------------------------------------------

void CVlmView1D::DeleteAllPortlets()
{
    // Every raw pointer into a portlet, and both drag records, are cleared before the portlets are
    // destroyed.
    m_insertMarkShown = false;
    m_insertMarkAfter = nullptr;
    m_dropTarget = nullptr;
    m_selected = nullptr;
    m_pan.reset();
    m_zoomBox.reset();
    for (auto& graph : m_graphs) {
        // Each tool drops its reference to the portlet so none keeps a dangling pointer.
        m_pointerTool.ForgetGraph(graph.get());
        m_panTool.ForgetGraph(graph.get());
        m_zoomTool.ForgetGraph(graph.get());
    }
    m_graphMap.clear();
    m_graphs.clear();
    // Pending queries are not touched here; callers withdraw them when they need to.
    PurgeUnusedDatasets();
}

void CVlmView1D::SetDocument(CVlmDocument* document)
{
    // Nothing of the old document's project is read: it may be gone already.
    m_queryLists.WithdrawAll();
    DeleteAllPortlets();
    // With a new document, OnInitialUpdate withdraws queries again and rebuilds the portlets from
    // its project.
    m_services.document = document;
    if (document != nullptr) {
        OnInitialUpdate();
        return;
    }
    // Detached, as the program ends: the settings may be gone already.
    UpdateScrollBar();
    Repaint();
}

void CVlmView1D::OnInitialUpdate()
{
    // A new document: nothing of the old one may come back.
    m_queryLists.WithdrawAll();
    // Legends are shown when there is no configuration.
    m_showLegends = m_services.configuration == nullptr ||
                    m_services.configuration->m_view1D->m_showGraphLegends->GetBool();
    DeleteAllPortlets();
    if (HasProject()) {
        const auto& parameters = *m_services.document->GetProject()->GetParameters();
        m_visible = {parameters.m_simulationBegin, parameters.m_simulationEnd};
        std::int64_t length = 0;
        // An invalid span, or one shorter than a second, becomes one hour from its start; begin
        // equal to end gives length 0 and so a one-hour span.
        if (!SpanLength(m_visible, length) || length < kOneSecondTicks)
            m_visible.end = CDateTimeSpan(m_visible.start.GetTicks() + kOneHourTicks);
        // ResetView builds one portlet per graph of the new settings.
        ResetView();
    }
    UpdateScrollBar();
    Repaint();
}

void CVlmView1D::ResetView()
{
    DeleteAllPortlets();
    if (HasSettings())
        for (const auto& graph : m_services.document->GetProject()->Get1DSettings()->m_graphs)
            AddGraphPortlet(graph.get());
    // AddGraphPortlet selects each portlet it adds, so the last one ends up selected; it is
    // deselected here so a reset ends with no selection.
    if (m_selected != nullptr) {
        m_selected->SetSelected(false);
        if (auto* measure = dynamic_cast<MeasurePortlet*>(m_selected))
            measure->ClearLegendSelection();
        m_selected = nullptr;
    }
    UpdateScrollBar();
}

void CVlmView1D::OnUpdate(Application::IDocumentView*, int hint, Persistance::CObject* object)
{
    switch (hint) {
    case kHintRefreshAll:
        // Queries are withdrawn before the rebuild so no old result reaches the new portlets.
        m_queryLists.WithdrawAll();
        ResetView();
        break;
    case kHintDataFileRemoving:
        if (auto* file = dynamic_cast<CVlmDataFile*>(object))
            RemoveDataFile(file);
        break;
    case kHintDataFileTimeOffsetChanged: {
        auto* file = dynamic_cast<CVlmDataFile*>(object);
        // The file may be null when the object is not a data file; ReloadChannels returns on null.
        for (auto& graph : m_graphs)
            graph->OnDataFileTimeOffsetChanged(file);
        // Loaded samples carry the old offset, so every shown channel of the file is loaded again,
        // whether queued or started.
        ReloadChannels(file, -1);
        break;
    }
    case kHintSensorTimeOffsetChanged: {
        auto* sensor = dynamic_cast<Metier_Velmar::CVlmSensor*>(object);
        for (auto& graph : m_graphs)
            graph->OnSensorTimeOffsetChanged(sensor);
        if (sensor != nullptr && sensor->m_channel != nullptr)
            ReloadChannels(sensor->m_channel->m_owner, sensor->m_channel->m_channelId);
        break;
    }
    case kHintProcessingEnded:
        if (m_automaticRefresh && HasProject())
            RefreshDataFile(m_services.document->GetProject()->GetParameters()->m_outputDataFile.get());
        // Returns without fitting or repainting; the new data arrives through query completion,
        // and AddDataset repaints then.
        return;
    case kHint1DGraphAdded:
        if (auto* graph = dynamic_cast<CVlm1DGraph*>(object))
            AddGraphPortlet(graph);
        break;
    case kHint1DCurveAdded: {
        auto* curve = dynamic_cast<CVlm1DCurve*>(object);
        if (curve == nullptr)
            break;
        // A curve added to a measure graph makes its curves visible again.
        if (auto* measure = dynamic_cast<MeasurePortlet*>(PortletOf(curve->m_graph)))
            measure->ShowCurves();
        // An existing dataset for the pair is reused; otherwise one is requested and attached when
        // it arrives.
        if (CVlm1DGraphDataset* dataset = FindDataset(curve->m_dataFile, curve->m_channelId)) {
            if (GraphPortlet* portlet = PortletOf(curve->m_graph))
                portlet->AttachDataset(dataset);
        } else {
            RequestData(curve->m_dataFile, curve->m_channelId);
        }
        break;
    }
    case kHint1DGraphRemoved: RemoveGraphPortlet(static_cast<const CVlm1DGraph*>(static_cast<void*>(object))); break;
    case kHintDataFileContentChanged:
        if (m_automaticRefresh)
            RefreshDataFile(dynamic_cast<CVlmDataFile*>(object));
        // As for processing end, the repaint comes with the reloaded data.
        return;
    case kHintDataFileShrank:
        // Datasets of the file are dropped and started reads of it are repeated.
        ForgetDataOf(dynamic_cast<CVlmDataFile*>(object));
        break;
    case kHint1DCurveRemoving:
        if (auto* curve = dynamic_cast<CVlm1DCurve*>(object))
            if (auto* measure = dynamic_cast<MeasurePortlet*>(PortletOf(curve->m_graph)))
                measure->RemoveCurve(curve);
        break;
    case kHint1DCurveChanged:
        if (auto* curve = dynamic_cast<CVlm1DCurve*>(object))
            if (auto* measure = dynamic_cast<MeasurePortlet*>(PortletOf(curve->m_graph))) {
                measure->UpdateCurve(curve);
                measure->Invalidate();
            }
        break;
    // Unknown hints change nothing, so nothing is refitted or repainted.
    default: return;
    }
    // After a handled hint, portlets below their preferred height are grown and the view is
    // repainted.
    FitGraphHeights();
    Repaint();
}

void CVlmView1D::RemoveDataFile(const CVlmDataFile* dataFile)
{
    // No query may finish on a file that goes.
    m_queryLists.Withdraw([dataFile](const CVlmView1DDataQuery& query) { return query.GetDataFile() == dataFile; });
    // Loading marks are recomputed since the withdrawn queries no longer count as pending.
    UpdateLoadingMarks();
    bool removed = true;
    // RemoveGraphPortlet erases from m_graphs, which invalidates the loop's iterators, so each
    // removal restarts the scan until a pass removes nothing.
    while (removed) {
        removed = false;
        for (auto& portlet : m_graphs) {
            Graph* graph = portlet->GetGraph();
            bool remove = false;
            if (auto* measureGraph = dynamic_cast<CVlm1DGraphMeasure*>(graph)) {
                auto* measure = static_cast<MeasurePortlet*>(portlet.get());
                // A measure graph with no curves is removed too.
                if (measureGraph->m_curves.empty()) {
                    remove = true;
                } else {
                    std::size_t onFile = 0;
                    for (const auto& curve : measureGraph->m_curves)
                        if (curve->m_dataFile == dataFile) {
                            measure->RemoveCurve(curve.get());
                            ++onFile;
                        }
                    // A graph is removed only when every curve was on the file: with 3 curves of
                    // which 2 are on it, the graph stays; with 3 of 3, it goes.
                    remove = onFile == measureGraph->m_curves.size();
                }
            } else if (auto* enumGraph = dynamic_cast<CVlm1DGraphEnum*>(graph)) {
                // An enum graph shows one file and goes with it.
                remove = enumGraph->m_dataFile == dataFile;
            }
            if (remove) {
                RemoveGraphPortlet(graph);
                removed = true;
                break;
            }
        }
    }
    // Datasets of the removed file that no portlet uses are dropped, and margins are realigned for
    // the remaining label widths.
    PurgeUnusedDatasets();
    AlignGraphMargins();
}

// --- Graphs ------------------------------------------------------------------------------

void CVlmView1D::AddGraphPortlet(Graph* graph)
{
    // Returns on a null graph, with no settings, or when the graph already has a portlet, so a
    // repeated hint adds nothing.
    if (graph == nullptr || !HasSettings() || PortletOf(graph) != nullptr)
        return;
    auto* project = m_services.document->GetProject();
    // The portlet goes where the next graph in settings order currently sits, so screen order
    // follows settings order.
    GraphPortlet* next = PortletOf(project->Get1DSettings()->GetNextGraph(graph));
    const int clientWidth = viewport()->width();
    SPixelRect rect{kTop, kTop, clientWidth - kTop, kTop + kNewGraphHeight};
    if (next != nullptr) {
        // The default height is kept while moving to the next portlet's top: with that top at 200,
        // top becomes 200 and bottom 200 + kNewGraphHeight.
        rect.bottom += next->GetRect().top - rect.top;
        rect.top = next->GetRect().top;
    } else if (!m_graphs.empty()) {
        // Appended below the last portlet: its top becomes last bottom + kTop, the same gap as
        // between all portlets.
        const int dy = m_graphs.back()->GetRect().bottom;
        rect.top += dy;
        rect.bottom += dy;
    }

    std::unique_ptr<GraphPortlet> portlet;
    if (auto* measureGraph = dynamic_cast<CVlm1DGraphMeasure*>(graph)) {
        const auto* parameters = project->GetParameters();
        // Raw IMU conversion needs the configuration flag; the IMU frequency decides, with it, the
        // measure's format and scale factor.
        const bool rawImu = m_services.configuration != nullptr &&
                            m_services.configuration->m_general->m_rawImuData->GetBool();
        const std::int32_t frequency = parameters->m_imuDataFrequency;
        const SMeasureKindFormat format = MeasureKindFormat(
            measureGraph->m_measureKind, RawImuConversionApplies(rawImu, true, frequency), frequency);
        const auto* adaptor =
            m_services.adaptors != nullptr ? MeasureAdaptor(*m_services.adaptors, format.adaptor) : nullptr;
        auto measure = std::make_unique<CVlm1DGraphMeasurePortlet>(rect, this, measureGraph, adaptor, m_timeText.get(),
                                                                   parameters, format.factor);
        measure->SetTitle(MeasureGraphTitle(measureGraph->m_measureKind));
        portlet = std::move(measure);
    } else if (auto* enumGraph = dynamic_cast<CVlm1DGraphEnum*>(graph)) {
        auto enumPortlet = std::make_unique<CVlm1DGraphEnumPortlet>(rect, this, enumGraph, m_timeText.get(),
                                                                    project->GetParameters(), project->GetDataModel());
        enumPortlet->SetTitle(enumGraph->m_title);
        // An enum portlet sizes itself, and its own height is then used for placement and for
        // shifting later portlets.
        enumPortlet->FitHeight();
        rect = enumPortlet->GetRect();
        portlet = std::move(enumPortlet);
    } else {
        // Graphs of any other type get no portlet.
        return;
    }
    // The legend is changed only when the portlet's default differs from the view's setting.
    if (m_showLegends != portlet->IsLegendShown()) {
        portlet->SetShowLegend(m_showLegends);
        portlet->ApplyLegendVisibility();
    }
    // The new portlet starts on the shared span and cursor time.
    portlet->SetTimeRange(m_visible.start, m_visible.end);
    portlet->SetCursorTime(m_cursorTime);
    portlet->SetRect(rect);

    GraphPortlet* added = portlet.get();
    if (next != nullptr) {
        // After insertion next sits at index at + 1, so MoveLaterPortlets shifts next and
        // everything below it by the new height plus the gap.
        const std::size_t at = IndexOf(next);
        m_graphs.insert(m_graphs.begin() + static_cast<std::ptrdiff_t>(at), std::move(portlet));
        m_graphMap[graph] = added;
        MoveLaterPortlets(at, rect.Height() + kTop);
    } else {
        m_graphs.push_back(std::move(portlet));
        m_graphMap[graph] = added;
    }
    // The new portlet becomes the selection.
    SelectPortlet(added);
    UpdateScrollBar();

    // Each channel the graph shows is attached to an existing dataset, or is requested and
    // attached on arrival.
    ForEachGraphChannel(graph, [&](CVlmDataFile* file, std::uint16_t channel) {
        if (CVlm1DGraphDataset* dataset = FindDataset(file, channel))
            added->AttachDataset(dataset);
        else
            RequestData(file, channel);
    });
    // A new portlet may have a wider vertical label, which changes the shared left margin.
    AlignGraphMargins();
    FitGraphHeights();
}

void CVlmView1D::MoveLaterPortlets(std::size_t after, int dy)
{
    // Only portlets strictly after index after move; a negative dy moves them up.
    for (std::size_t i = after + 1; i < m_graphs.size(); ++i) {
        SPixelRect rect = m_graphs[i]->GetRect();
        rect.top += dy;
        rect.bottom += dy;
        m_graphs[i]->SetRect(rect);
    }
}

void CVlmView1D::RemoveGraphPortlet(const Graph* graph)
{
    // The portlet is found by its graph; a graph without a portlet is ignored.
    const auto it = std::find_if(m_graphs.begin(), m_graphs.end(),
                                 [graph](const auto& portlet) { return portlet->GetGraph() == graph; });
    if (it == m_graphs.end())
        return;
    GraphPortlet* portlet = it->get();
    // Later portlets move up by its height plus the gap: a portlet 120 high moves them up by 120 +
    // kTop.
    const int shift = portlet->GetRect().Height() + kTop;
    const std::size_t index = static_cast<std::size_t>(it - m_graphs.begin());
    // Every raw pointer to the portlet is cleared before erase destroys it.
    if (m_selected == portlet)
        m_selected = nullptr;
    if (m_dropTarget == portlet)
        m_dropTarget = nullptr;
    if (m_insertMarkAfter == portlet)
        m_insertMarkAfter = nullptr;
    if (m_pan && m_pan->graph == portlet)
        m_pan.reset();
    if (m_zoomBox && m_zoomBox->graph == portlet)
        m_zoomBox.reset();
    m_pointerTool.ForgetGraph(portlet);
    m_panTool.ForgetGraph(portlet);
    m_zoomTool.ForgetGraph(portlet);
    // Map entries are found by their value, the portlet, rather than by key.
    for (auto mapIt = m_graphMap.begin(); mapIt != m_graphMap.end();)
        mapIt = mapIt->second == portlet ? m_graphMap.erase(mapIt) : std::next(mapIt);
    m_graphs.erase(it);
    for (std::size_t i = index; i < m_graphs.size(); ++i) {
        SPixelRect rect = m_graphs[i]->GetRect();
        rect.top -= shift;
        rect.bottom -= shift;
        m_graphs[i]->SetRect(rect);
    }
    Repaint();
    UpdateScrollBar();
    // Datasets only this portlet used are dropped.
    PurgeUnusedDatasets();
    AlignGraphMargins();
}

void CVlmView1D::ResizePortlet(GraphPortlet* portlet, int width, int height)
{
    const std::size_t index = IndexOf(portlet);
    if (index >= m_graphs.size())
        return;
    SPixelRect rect = portlet->GetRect();
    const int oldBottom = rect.bottom;
    // Height never goes below the preferred height: asked for 100 with a preferred 150, the
    // portlet gets 150.
    rect.bottom = rect.top + std::max(height, portlet->GetPreferredHeight());
    // A negative width collapses the portlet to zero width.
    rect.right = width >= 0 ? rect.left + width : rect.left;
    portlet->SetRect(rect);
    const int dy = rect.bottom - oldBottom;
    // Later portlets move, and the scroll range changes, only when the bottom moved.
    if (dy != 0) {
        MoveLaterPortlets(index, dy);
        UpdateScrollBar();
    }
}

void CVlmView1D::RestackGraphs()
{
    // Each portlet is placed kTop below the previous one, keeping its height, which closes gaps
    // and overlaps left by height changes.
    int y = kTop;
    for (auto& graph : m_graphs) {
        SPixelRect rect = graph->GetRect();
        if (rect.top != y) {
            const int height = rect.Height();
            rect.top = y;
            rect.bottom = y + height;
            graph->SetRect(rect);
        }
        y = rect.bottom + kTop;
    }
    UpdateScrollBar();
}

void CVlmView1D::FitGraphHeights()
{
    for (std::size_t i = 0; i < m_graphs.size(); ++i) {
        GraphPortlet* graph = m_graphs[i].get();
        const SPixelRect& rect = graph->GetRect();
        // Resizing to the current height lets ResizePortlet raise it to the preferred height;
        // taller portlets are left alone.
        if (rect.Height() < graph->GetPreferredHeight())
            ResizePortlet(graph, rect.Width(), rect.Height());
    }
}

void CVlmView1D::AlignGraphMargins()
{
    // The widest vertical label becomes every portlet's left margin so their plotting areas start
    // at the same x.
    int width = 0;
    for (auto& graph : m_graphs)
        width = std::max(width, graph->GetVerticalLabelWidth());
    for (auto& graph : m_graphs)
        if (graph->GetLeftMargin() != width) {
            graph->SetLeftMargin(width);
            // Only portlets whose margin changed are laid out again.
            graph->Relayout();
        }
}

void CVlmView1D::UpdateScrollBar()
{
    int total = 0;
    // Content height is each portlet's height plus a gap, plus one more gap: two portlets of 100
    // give 200 + 3 * kTop.
    for (const auto& graph : m_graphs)
        total += graph->GetRect().Height() + kTop;
    if (!m_graphs.empty())
        total += kTop;
    QScrollBar* bar = verticalScrollBar();
    const int client = viewport()->height();
    if (client < total) {
        // The page step is at least 1 even for a zero-height viewport.
        bar->setPageStep(std::max(client, 1));
        bar->setRange(0, total - client);
    } else {
        // Everything fits: no scrolling.
        bar->setRange(0, 0);
        bar->setPageStep(0);
    }
}

// --- Geometry, cursor, echoes ---------------------------------------------------------

CVlmView1D::GraphPortlet* CVlmView1D::HitTestPortlet(const QPoint& point, int margin) const
{
    // Viewport y plus the scroll position gives content y.
    const int y = point.y() + ScrollPosition();
    for (const auto& graph : m_graphs) {
        const SPixelRect& rect = graph->GetRect();
        // The rectangle is grown by margin on each side; the first portlet in order that contains
        // the point wins.
        const SPixelRect grown{rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin};
        if (grown.Contains(point.x(), y))
            return graph.get();
    }
    return nullptr;
}

void CVlmView1D::SelectPortlet(GraphPortlet* portlet)
{
    // Reselecting the same portlet does nothing; null only deselects.
    if (portlet == m_selected)
        return;
    if (m_selected != nullptr) {
        m_selected->SetSelected(false);
        if (auto* measure = dynamic_cast<MeasurePortlet*>(m_selected))
            measure->ClearLegendSelection();
    }
    m_selected = portlet;
    if (m_selected != nullptr)
        m_selected->SetSelected(true);
}

bool CVlmView1D::TimeAtPoint(const QPoint& point, CDateTimeSpan& time) const
{
    // With no portlets there is no time axis, so false.
    if (m_graphs.empty())
        return false;
    QPoint content(point.x(), point.y() + ScrollPosition());
    // Only the first portlet converts x to time, as all portlets are given the same span and left
    // margin.
    m_graphs.front()->PointToContent(content);
    return m_graphs.front()->PointToTime(content.x(), time);
}

void CVlmView1D::SetCursorTime(const CDateTimeSpan& time)
{
    m_cursorTime = time;
    for (auto& graph : m_graphs) {
        graph->SetCursorTime(time);
        // Each portlet is redrawn so the cursor moves everywhere.
        InvalidatePortlet(graph.get());
    }
    if (m_valueView != nullptr)
        m_valueView->SetInstant(time);
}

void CVlmView1D::UpdateEcho(bool show, CVlmDataFile* dataFile, std::uint16_t channelId, int fieldIndex,
                            const CDateTimeSpan& time, double value)
{
    // A negative field index is ignored, as it could not be cast to the unsigned index.
    if (fieldIndex < 0)
        return;
    for (auto& graph : m_graphs)
        if (auto* measure = dynamic_cast<MeasurePortlet*>(graph.get()))
            measure->SetEcho(show, dataFile, channelId, static_cast<std::uint32_t>(fieldIndex), time, value);
}

void CVlmView1D::HoverLegends(const QPoint& point)
{
    for (auto& graph : m_graphs)
        if (auto* measure = dynamic_cast<MeasurePortlet*>(graph.get())) {
            // Each portlet converts the point into its own content coordinates.
            QPoint content(point.x(), point.y() + ScrollPosition());
            measure->PointToContent(content);
            measure->HoverLegendAt(content);
        }
}

void CVlmView1D::ClearLegendHover()
{
    for (auto& graph : m_graphs)
        if (auto* measure = dynamic_cast<MeasurePortlet*>(graph.get()))
            if (measure->GetPlot().GetHotSerie() != nullptr) {
                measure->GetPlot().SetHotSerie(nullptr);
                measure->Invalidate();
            }
}

// --- Pan and zoom box --------------------------------------------------------------------

bool CVlmView1D::BeginPan(const QPoint& point)
{
    GraphPortlet* graph = HitTestPortlet(point, 0);
    // A pan starts only inside the plotting area of the portlet under the point.
    if (graph == nullptr || !graph->IsInPlottingArea(point.x(), point.y() + ScrollPosition()))
        return false;
    // Start and current are both kept in viewport coordinates.
    m_pan = SDragRecord{graph, point, point};
    return true;
}

void CVlmView1D::MovePan(const QPoint& point)
{
    if (!m_pan)
        return;
    // Only the incremental move since the last point is applied, and only to the panned portlet;
    // the others follow at EndPan.
    m_pan->graph->Pan(point.x() - m_pan->current.x(), point.y() - m_pan->current.y());
    m_pan->current = point;
    Repaint();
}

void CVlmView1D::EndPan(const QPoint& point)
{
    if (!m_pan)
        return;
    GraphPortlet* graph = m_pan->graph;
    graph->Pan(point.x() - m_pan->current.x(), point.y() - m_pan->current.y());
    // The panned portlet's span becomes the shared span, and UpdateDatasets pushes it to the
    // others and asks again for data that no longer covers it.
    graph->GetTimeRange(m_visible.start, m_visible.end);
    m_pan.reset();
    UpdateDatasets();
    Repaint();
    AlignGraphMargins();
}

bool CVlmView1D::BeginZoomBox(const QPoint& point)
{
    GraphPortlet* graph = HitTestPortlet(point, 0);
    if (graph == nullptr || !graph->IsInPlottingArea(point.x(), point.y() + ScrollPosition()))
        return false;
    m_zoomBox = SDragRecord{graph, point, point};
    return true;
}

void CVlmView1D::TrackZoomBox(const QPoint& point)
{
    if (!m_zoomBox)
        return;
    QPoint content(point.x(), point.y() + ScrollPosition());
    // The point is clamped to the plotting area in content coordinates and stored back in viewport
    // coordinates, as paintEvent draws the box untranslated.
    if (!m_zoomBox->graph->IsInPlottingArea(content.x(), content.y()))
        m_zoomBox->graph->ClampToPlottingArea(content);
    m_zoomBox->current = QPoint(content.x(), content.y() - ScrollPosition());
}

void CVlmView1D::EndZoomBox(const QPoint& point)
{
    if (!m_zoomBox)
        return;
    // The final point is tracked first; the box is cleared before zooming so it is no longer
    // painted.
    TrackZoomBox(point);
    const SDragRecord box = *m_zoomBox;
    m_zoomBox.reset();
    GraphPortlet* graph = box.graph;
    const int scroll = ScrollPosition();
    // The box is normalized and converted to content coordinates.
    const SPixelRect rect{std::min(box.start.x(), box.current.x()), std::min(box.start.y(), box.current.y()) + scroll,
                          std::max(box.start.x(), box.current.x()), std::max(box.start.y(), box.current.y()) + scroll};
    // A box of zero width or height counts as a click and zooms at the point by the configured
    // factors, 0.5 each without a configuration.
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        double horizontal = 0.5;
        double vertical = 0.5;
        if (const auto* configuration = m_services.configuration) {
            horizontal = configuration->m_view1D->m_horizontalZoomScaleFactor->GetDouble();
            vertical = configuration->m_view1D->m_verticalZoomScaleFactor->GetDouble();
        }
        graph->ZoomAt(box.current.x(), box.current.y() + scroll, horizontal, vertical);
        SVisibleSpan range;
        graph->GetTimeRange(range.start, range.end);
        std::int64_t length = 0;
        // A zoom is kept only if the span stays longer than a second; otherwise the portlet is put
        // back on the shared span.
        if (SpanLength(range, length) && length > kOneSecondTicks) {
            m_visible = range;
            UpdateDatasets();
            Repaint();
            AlignGraphMargins();
        } else {
            graph->SetTimeRange(m_visible.start, m_visible.end);
            Repaint();
        }
    } else {
        // A real box zooms to it, and its span becomes the shared span.
        graph->ZoomToRect(rect);
        graph->GetTimeRange(m_visible.start, m_visible.end);
        UpdateDatasets();
        Repaint();
        AlignGraphMargins();
    }
}

// --- Data --------------------------------------------------------------------------------

CDateTimeSpan CVlmView1D::ComputeSampleWidth() const
{
    SSampleWidthInput input;
    // Without portlets the content width and legend stay at their defaults.
    input.hasGraph = !m_graphs.empty();
    if (input.hasGraph) {
        // The first portlet's content width stands for all, as margins and widths are aligned.
        input.contentWidth = m_graphs.front()->GetContentRect().Width();
        input.legendShown = m_graphs.front()->IsLegendShown();
    }
    input.subSamplingRatio =
        m_services.configuration != nullptr ? m_services.configuration->m_view1D->m_subSamplingRatio->GetDouble() : 1.0;
    input.visibleStart = m_visible.start;
    input.visibleEnd = m_visible.end;
    return Application_Velmar::ComputeSampleWidth(input);
}

CVlm1DGraphDataset* CVlmView1D::FindDataset(const CVlmDataFile* dataFile, std::uint16_t channelId) const
{
    // Searched from the back, so when several datasets exist for a pair the most recently added
    // one is returned.
    for (auto it = m_datasets.rbegin(); it != m_datasets.rend(); ++it)
        if ((*it)->GetDataFile() == dataFile && (*it)->GetChannelId() == channelId)
            return it->get();
    return nullptr;
}

void CVlmView1D::RequestData(CVlmDataFile* dataFile, std::uint16_t channelId)
{
    // Nothing is requested for a null file or without a query service.
    if (dataFile == nullptr || m_services.queries == nullptr)
        return;
    // A pair with a query already pending gets no second one.
    if (!HasQueryFor(m_queryLists.Pending(), dataFile, channelId)) {
        const bool collect = m_services.configuration == nullptr ||
                             m_services.configuration->m_view1D->m_collectExtremum->GetBool();
        // The query carries the current span, the sample width and whether extremes are collected.
        auto query = std::make_unique<CVlmView1DDataQuery>(this, m_services.cache, dataFile, channelId, m_visible.start,
                                                           m_visible.end, ComputeSampleWidth(), collect,
                                                           m_services.source);
        m_queryLists.Start(std::move(query));
    }
    // Marks are updated even when no query started, so the portlets show the pending state.
    UpdateLoadingMarks();
}

bool CVlmView1D::NeedsReload(const CVlm1DGraphDataset& dataset, const CDateTimeSpan& width) const
{
    // A dataset must be reloaded when the visible span starts before it or ends after it.
    if (m_visible.start.IsValid() && dataset.GetStart().IsValid() &&
        m_visible.start.GetTicks() < dataset.GetStart().GetTicks())
        return true;
    if (m_visible.end.IsValid() && dataset.GetEnd().IsValid() && dataset.GetEnd().GetTicks() < m_visible.end.GetTicks())
        return true;
    const CDateTimeSpan& old = dataset.GetSampleWidth();
    // Without two valid widths, or with an old width of 0, the sampling gives no reason to reload.
    if (!width.IsValid() || !old.IsValid() || old.GetTicks() == 0)
        return false;
    // A change of 10 percent or more reloads: old 100 and new 111 is 11 percent, reloaded; new 105
    // is 5 percent, kept.
    const double change = std::fabs(double(width.GetTicks() - old.GetTicks()) / double(old.GetTicks())) * 100.0;
    return change >= 10.0;
}

void CVlmView1D::AskAgain(CVlmDataFile* dataFile, std::uint16_t channelId)
{
    // Pending queries for the pair are cancelled first, otherwise RequestData would see them and
    // start nothing.
    CancelPendingQueries(dataFile, channelId);
    RequestData(dataFile, channelId);
}

void CVlmView1D::UpdateDatasets()
{
    // The sample width is computed once for all datasets.
    const CDateTimeSpan width = ComputeSampleWidth();
    if (!m_graphs.empty()) {
        std::vector<std::pair<CVlmDataFile*, std::uint16_t>> again;
        // Pairs to reload are collected first and asked for again after the scan.
        for (const auto& dataset : m_datasets)
            if (NeedsReload(*dataset, width))
                again.emplace_back(dataset->GetDataFile(), static_cast<std::uint16_t>(dataset->GetChannelId()));
        for (const auto& [file, channel] : again)
            AskAgain(file, channel);
    }
    // Every portlet is put on the shared span, with or without new requests.
    for (auto& graph : m_graphs)
        graph->SetTimeRange(m_visible.start, m_visible.end);
}

void CVlmView1D::CancelPendingQueries(const CVlmDataFile* dataFile, std::uint16_t channelId)
{
    // A query that finished but is not delivered yet goes too: its dataset is for what was asked
    // before.
    m_queryLists.Cancel([dataFile, channelId](const CVlmView1DDataQuery& query) {
        return query.GetDataFile() == dataFile && query.GetChannelId() == channelId;
    });
}

std::vector<std::pair<CVlmDataFile*, std::uint16_t>> CVlmView1D::CancelStartedQueries(const CVlmDataFile* dataFile)
{
    std::vector<std::pair<CVlmDataFile*, std::uint16_t>> pairs;
    m_queryLists.Cancel([dataFile, &pairs](const CVlmView1DDataQuery& query) {
        // Queued queries are kept, as they will read the file as it is when they start.
        if (query.GetDataFile() != dataFile || query.GetState() == AsyncQueryQueued)
            return false;
        // Cancelled pairs are returned so the caller can request them again.
        pairs.emplace_back(query.GetDataFile(), query.GetChannelId());
        return true;
    });
    return pairs;
}

void CVlmView1D::OnDataQueryCompleted(CVlmView1DDataQuery* query, bool success)
{
    bool wasPending = false;
    // A query that was already withdrawn is not in the lists, and its result is dropped.
    auto taken = m_queryLists.TakeOut(query, wasPending);
    if (taken == nullptr)
        return;
    // Only a successful query that was still pending delivers; a cancelled one is discarded.
    if (success && wasPending)
        if (auto dataset = taken->TakeDataset()) {
            // The span or the sampling may have moved on while it was read, with no dataset
            // of the pair to compare with then.
            const bool stale = !m_graphs.empty() && NeedsReload(*dataset, ComputeSampleWidth());
            CVlmDataFile* file = dataset->GetDataFile();
            const auto channel = static_cast<std::uint16_t>(dataset->GetChannelId());
            AddDataset(std::move(dataset));
            // A stale result is still used, and a fresh one is asked for only if the dataset
            // survived the purge, so some portlet shows the pair.
            if (stale && FindDataset(file, channel) != nullptr)
                RequestData(file, channel);
        }
    // The query is destroyed before the loading marks are recomputed.
    taken.reset();
    UpdateLoadingMarks();
}

void CVlmView1D::OnDataQueryAborted(CVlmView1DDataQuery* query)
{
    bool wasPending = false;
    // The aborted query is taken out and released; nothing is delivered.
    m_queryLists.TakeOut(query, wasPending);
    UpdateLoadingMarks();
}

void CVlmView1D::AddDataset(std::unique_ptr<CVlm1DGraphDataset> dataset)
{
    CVlm1DGraphDataset* added = dataset.get();
    m_datasets.push_back(std::move(dataset));
    const auto* file = added->GetDataFile();
    const auto channel = added->GetChannelId();
    // The dataset is attached to every portlet showing its file and channel.
    for (auto& portlet : m_graphs) {
        const bool uses = AnyGraphChannel(portlet->GetGraph(), [&](const CVlmDataFile* f, std::uint16_t c) {
            return f == file && c == channel;
        });
        if (uses)
            portlet->AttachDataset(added);
    }
    // Any dataset no portlet uses is dropped, this one too if no portlet shows its pair.
    PurgeUnusedDatasets();
    AlignGraphMargins();
    // New data may change label widths and preferred heights, so margins, stacking and heights are
    // redone.
    RestackGraphs();
    FitGraphHeights();
    Repaint();
}

void CVlmView1D::PurgeUnusedDatasets()
{
    // Whether a dataset is in use is decided by the dataset itself.
    std::erase_if(m_datasets, [](const auto& dataset) { return !dataset->IsInUse(); });
}

void CVlmView1D::UpdateLoadingMarks()
{
    const auto pendingFor = [this](const CVlmDataFile* file, std::uint16_t channel) {
        return HasQueryFor(m_queryLists.Pending(), file, channel);
    };
    for (auto& portlet : m_graphs) {
        // A portlet is loading while any of its channels has a pending query; it is redrawn only
        // when that changes.
        const bool loading = AnyGraphChannel(portlet->GetGraph(), pendingFor);
        if (loading != portlet->IsLoading()) {
            portlet->SetLoading(loading);
            InvalidatePortlet(portlet.get());
        }
    }
}

void CVlmView1D::RefreshDataFile(const CVlmDataFile* dataFile)
{
    // Refresh happens only with automatic refresh on.
    if (!m_automaticRefresh || dataFile == nullptr)
        return;
    // A reload that began before the change may miss it: it starts again. One still queued
    // reads the file as it is now.
    CancelStartedQueries(dataFile);
    // Channels still queued are skipped by RequestData's pending check.
    RequestShownChannels(dataFile, -1);
}

void CVlmView1D::RequestShownChannels(const CVlmDataFile* dataFile, int channelId)
{
    for (auto& portlet : m_graphs)
        ForEachGraphChannel(portlet->GetGraph(), [&](CVlmDataFile* file, std::uint16_t channel) {
            // A negative channel id means every channel of the file; a pair shown by several
            // portlets is requested once, thanks to the pending check.
            if (file == dataFile && (channelId < 0 || channel == channelId))
                RequestData(file, channel);
        });
}

void CVlmView1D::ReloadChannels(const CVlmDataFile* dataFile, int channelId)
{
    if (dataFile == nullptr)
        return;
    // Unlike a refresh, queued queries are cancelled too, as their times or offsets are outdated.
    m_queryLists.Cancel([dataFile, channelId](const CVlmView1DDataQuery& query) {
        return query.GetDataFile() == dataFile && (channelId < 0 || query.GetChannelId() == channelId);
    });
    RequestShownChannels(dataFile, channelId);
}

void CVlmView1D::ForgetDataOf(const CVlmDataFile* dataFile)
{
    if (dataFile == nullptr)
        return;
    const auto again = CancelStartedQueries(dataFile);
    // Their graphs let go of them as they go.
    std::erase_if(m_datasets, [dataFile](const auto& dataset) { return dataset->GetDataFile() == dataFile; });
    for (const auto& [file, channel] : again)
        RequestData(file, channel);
    UpdateLoadingMarks();
}

// --- Drag and drop -----------------------------------------------------------------------

CVlmView1D::SDropPlace CVlmView1D::PlaceOf(const QPoint& point) const
{
    SDropPlace place;
    const int y = point.y() + ScrollPosition();
    for (const auto& graph : m_graphs) {
        // Walking down in order: a portlet starting below y means the point is in the gap above
        // it; a portlet whose bottom is at or below y contains it; otherwise it lies above the
        // point.
        if (graph->GetRect().top > y) {
            place.below = graph.get();
            return place;
        }
        if (y <= graph->GetRect().bottom) {
            place.in = graph.get();
            return place;
        }
        place.above = graph.get();
    }
    // Above the first portlet gives only below; past the last gives only above.
    return place;
}

bool CVlmView1D::IsCompatible(const MeasurePortlet& graph, const CVlmMeasureDef& definition) const
{
    auto* measureGraph = dynamic_cast<CVlm1DGraphMeasure*>(const_cast<MeasurePortlet&>(graph).GetGraph());
    // The measure kind must be accepted by the graph.
    if (measureGraph == nullptr || !measureGraph->AcceptsKind(definition.m_measureKind))
        return false;
    // A field already shown by a curve of the graph, same file, channel and field index, is
    // refused as a duplicate.
    return std::none_of(measureGraph->m_curves.begin(), measureGraph->m_curves.end(), [&](const auto& curve) {
        return curve->m_dataFile == FileOf(definition) && curve->m_channelId == ChannelOf(definition) &&
               curve->m_fieldIndex == definition.m_fieldIndex;
    });
}

bool CVlmView1D::CanDrop(const QPoint& point, CVlmFieldDef* definition)
{
    const SDropPlace place = PlaceOf(point);
    auto* measureDef = dynamic_cast<CVlmMeasureDef*>(definition);
    // Over a portlet, only a compatible measure can be added as a curve.
    if (place.in != nullptr) {
        auto* measure = dynamic_cast<MeasurePortlet*>(place.in);
        return measure != nullptr && measureDef != nullptr && IsCompatible(*measure, *measureDef);
    }
    // In a gap, a measure or an enum definition can start a new graph.
    return measureDef != nullptr || dynamic_cast<CVlmEnumDef*>(definition) != nullptr;
}

void CVlmView1D::ClearDragFeedback(bool insertMark, bool highlight)
{
    // The insert mark and the highlight are cleared separately, each only when asked and shown.
    if (insertMark && m_insertMarkShown) {
        m_insertMarkShown = false;
        m_insertMarkAfter = nullptr;
        Repaint();
    }
    if (highlight && m_dropTarget != nullptr) {
        m_dropTarget->SetDropHighlight(false);
        m_dropTarget = nullptr;
    }
}

void CVlmView1D::DragOver(const QPoint& point, CVlmFieldDef* definition)
{
    const SDropPlace place = PlaceOf(point);
    auto* measureDef = dynamic_cast<CVlmMeasureDef*>(definition);
    if (place.in != nullptr) {
        // Over a portlet the insert mark goes away.
        ClearDragFeedback(true, false);
        auto* measure = dynamic_cast<MeasurePortlet*>(place.in);
        auto* measureGraph = measure != nullptr ? dynamic_cast<CVlm1DGraphMeasure*>(measure->GetGraph()) : nullptr;
        // The highlight needs the graph's measure kind to equal the definition's exactly.
        if (measureGraph != nullptr && measureDef != nullptr && measureGraph->m_measureKind == measureDef->m_measureKind) {
            if (m_dropTarget != place.in) {
                if (m_dropTarget != nullptr)
                    m_dropTarget->SetDropHighlight(false);
                m_dropTarget = place.in;
                m_dropTarget->SetDropHighlight(true);
            }
        } else {
            ClearDragFeedback(false, true);
        }
        return;
    }
    if (measureDef != nullptr || dynamic_cast<CVlmEnumDef*>(definition) != nullptr) {
        // In a gap the insert mark is placed after the portlet above the point; it is repainted
        // only when it moves or appears.
        if (!m_insertMarkShown || m_insertMarkAfter != place.above) {
            m_insertMarkShown = true;
            m_insertMarkAfter = place.above;
            Repaint();
        }
        ClearDragFeedback(false, true);
        return;
    }
    // A definition that can make no graph clears all feedback.
    ClearDragFeedback(true, true);
}

void CVlmView1D::DragLeave() { ClearDragFeedback(true, true); }

bool CVlmView1D::Drop(const QPoint& point, CVlmFieldDef* definition)
{
    using namespace Application_Velmar_Action;
    const SDropPlace place = PlaceOf(point);
    auto* measureDef = dynamic_cast<CVlmMeasureDef*>(definition);
    auto* enumDef = dynamic_cast<CVlmEnumDef*>(definition);
    if (!HasProject())
        return false;
    CVlmDocument* document = m_services.document;
    std::unique_ptr<Application::CUserAction> action;
    if (place.in != nullptr) {
        auto* measure = dynamic_cast<MeasurePortlet*>(place.in);
        if (measure == nullptr || measureDef == nullptr || !IsCompatible(*measure, *measureDef))
            return false;
        action = std::make_unique<CVlmActAdd1DCurve>(document, static_cast<CVlm1DGraphMeasure*>(measure->GetGraph()),
                                                     measureDef);
    } else {
        // The new graph goes before the graph of the portlet below the point; null puts it after
        // the last.
        CVlm1DGraph* before = place.below != nullptr ? place.below->GetGraph() : nullptr;
        if (measureDef != nullptr)
            action = std::make_unique<CVlmActAdd1DGraphMeasure>(document, measureDef, before);
        else if (enumDef != nullptr)
            action = std::make_unique<CVlmActAdd1DGraphEnum>(document, enumDef, before);
        else
            return false;
    }
    // The action runs on the document; the view changes through the document's update hints.
    document->ExecuteAction(std::move(action));
    setFocus(Qt::OtherFocusReason);
    return true;
}

// --- Painting and window events ----------------------------------------------------------

void CVlmView1D::InvalidatePortlet(Presentation::CPortlet* portlet)
{
    if (portlet == nullptr)
        return;
    const SPixelRect& rect = portlet->GetRect();
    // Content rectangle to viewport by subtracting the scroll position.
    viewport()->update(QRect(rect.left, rect.top - ScrollPosition(), rect.Width(), rect.Height()));
}

void CVlmView1D::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    // The whole viewport is filled because it is marked opaque and does not fill itself.
    painter.fillRect(client, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Portlets draw in content coordinates, shifted up by the scroll position.
    painter.translate(0, -ScrollPosition());
    for (auto& graph : m_graphs)
        graph->Draw(painter);
    if (m_insertMarkShown) {
        // The mark is 5 pixels below the portlet it follows, or at 5 when it goes first.
        const int y = m_insertMarkAfter != nullptr ? m_insertMarkAfter->GetRect().bottom + 5 : 5;
        painter.setPen(m_insertMarkPen);
        painter.drawLine(5, y, client.right() + 1 - 5, y);
    }
    // The zoom box is kept in viewport coordinates, so the transform is removed before drawing it.
    painter.resetTransform();
    if (m_zoomBox) {
        // Normalized so a box dragged up or left draws the same.
        const QRect box = QRect(m_zoomBox->start, m_zoomBox->current).normalized();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(box, m_zoomBoxBackground);
        painter.fillRect(box, m_zoomBoxBrush);
        painter.setPen(m_zoomBoxPen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
}

void CVlmView1D::resizeEvent(QResizeEvent* event)
{
    CInteractorView::resizeEvent(event);
    const int width = viewport()->width();
    for (auto& graph : m_graphs) {
        SPixelRect rect = graph->GetRect();
        // Each portlet's right edge follows the viewport width, kTop from its edge.
        if (rect.right != width - kTop) {
            rect.right = width - kTop;
            graph->SetRect(rect);
        }
    }
    UpdateScrollBar();
    // The content width feeds the sample width, so data may be asked for again.
    UpdateDatasets();
    AlignGraphMargins();
}

void CVlmView1D::wheelEvent(QWheelEvent* event)
{
    // The delta is clamped and divided by 120 per notch, truncating: 240 scrolls up two lines, and
    // 90 scrolls nothing.
    const int delta = std::clamp(event->angleDelta().y(), -32768, 32767);
    SetScrollPosition(ScrollPosition() - (delta / 120) * kScrollLine);
    Repaint();
    // A mouse move is routed at the unmoved pointer so hover and tools follow the content that
    // scrolled under it.
    RouteMouseMove({event->buttons(), event->modifiers()}, viewport()->mapFromGlobal(event->globalPosition().toPoint()));
    event->accept();
}

// No pixels are shifted; the whole viewport is repainted at the new scroll position.
void CVlmView1D::scrollContentsBy(int, int) { Repaint(); }

} // namespace Application_Velmar
