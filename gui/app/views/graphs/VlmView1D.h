#pragma once

#include "gui/app/document/DocumentView.h"
#include "gui/app/shell/CommandTarget.h"
#include "gui/viewing/graphs/PrintLayout.h"
#include "gui/viewing/graphs/View1DDataQuery.h"
#include "gui/viewing/graphs/VisibleSpan.h"
#include "gui/app/views/graphs/VlmView1DInteractor.h"
#include "gui/app/views/metadata/MetadataDropTarget.h"
#include "gui/viewing/plot/widgets/InteractorView.h"
#include "gui/viewing/plot/widgets/PortletContainer.h"
#include "gui/viewing/QueryLists.h"
#include "gui/viewing/ViewServices.h"
#include "gui/viewing/values/GraphEcho.h"

#include <QBrush>
#include <QColor>
#include <QPen>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QPrinter;

namespace Metier_Velmar {
class CVlmSensor;
class CVlmSimulationTimeText;
} // namespace Metier_Velmar
namespace Metier_Velmar_DataModel {
class CVlmMeasureDef;
}
namespace Metier_Velmar_Graphics {
class CVlm1DCurve;
class CVlm1DGraph;
} // namespace Metier_Velmar_Graphics
namespace Presentation_Velmar_Graphics {
class CVlm1DGraphMeasurePortlet;
class CVlm1DGraphPortlet;
} // namespace Presentation_Velmar_Graphics

namespace Application_Velmar {

class CVlmDocument;
class CVlmViewValue;

using SVlmView1DServices = SVlmViewServices;

// The graph view: a vertically scrolling stack of time graphs, one portlet per graph of the
// project's 1D settings, sharing one visible span and one time cursor. Drops from the metadata
// tree become user actions whose hints build the portlets; the data of each (data file,
// channel) pair is loaded once by a background query and shared by every graph that shows it.
// The mouse goes to one of three tools (pointer, pan, zoom). User-interface thread only.
class CVlmView1D : public Outils_Application::CInteractorView,
                   public IVlmViewMetadataDropTarget,
                   public Presentation::IPortletContainer,
                   public Application::IDocumentView,
                   public IVlmView1DDataQueryClient,
                   public IVlmGraphEcho,
                   public ICommandTarget {
    Q_OBJECT
public:
    using GraphPortlet = Presentation_Velmar_Graphics::CVlm1DGraphPortlet;
    using MeasurePortlet = Presentation_Velmar_Graphics::CVlm1DGraphMeasurePortlet;
    using Graph = Metier_Velmar_Graphics::CVlm1DGraph;

    static constexpr int kTop = 10;            // stack's top, gap between graphs, side margins
    static constexpr int kNewGraphHeight = 150;
    static constexpr int kScrollLine = 12;     // pixels per scroll line and wheel notch
    static constexpr int kCurveColorCommand = 32886;
    static constexpr int kPrintDirectCommand = 57608;

    explicit CVlmView1D(const SVlmView1DServices& services, QWidget* parent = nullptr);
    // Takes back every query, waiting for the running one: no completion reaches the view.
    ~CVlmView1D() override;

    // The value view that gets the cursor's instant; not owned, null to unlink.
    void SetValueView(CVlmViewValue* valueView) { m_valueView = valueView; }
    // Runs a command of the context menu; unset, the view's own commands and the value view's
    // echo command run directly.
    void SetCommandRunner(std::function<bool(int)> runner) { m_commandRunner = std::move(runner); }
    void SetCommandStateProvider(std::function<SCommandState(int)> provider) { m_commandState = std::move(provider); }
    // The colour dialog of the custom colour: the chosen colour, invalid on Cancel. Unset, the
    // system's colour dialog.
    void SetColorDialog(std::function<QColor(const QColor&)> dialog) { m_colorDialog = std::move(dialog); }

    // Another document (or none): its queries taken back, its graphs gone, the new one shown.
    void SetDocument(CVlmDocument* document);
    void OnInitialUpdate();
    void OnUpdate(Application::IDocumentView* sender, int hint, Persistance::CObject* object) override;
    void ResetView();
    void AddGraphPortlet(Graph* graph);
    void RemoveGraphPortlet(const Graph* graph);

    // Data of the graphs.
    void RequestData(Metier_Velmar::CVlmDataFile* dataFile, std::uint16_t channelId);
    Presentation_Velmar_Graphics::CVlm1DGraphDataset* FindDataset(const Metier_Velmar::CVlmDataFile* dataFile,
                                                                  std::uint16_t channelId) const;
    void UpdateDatasets();
    void CancelPendingQueries(const Metier_Velmar::CVlmDataFile* dataFile, std::uint16_t channelId);
    void OnDataQueryCompleted(CVlmView1DDataQuery* query, bool success) override;
    void OnDataQueryAborted(CVlmView1DDataQuery* query) override;
    void AddDataset(std::unique_ptr<Presentation_Velmar_Graphics::CVlm1DGraphDataset> dataset);
    void PurgeUnusedDatasets();
    void UpdateLoadingMarks();
    CDateTimeSpan ComputeSampleWidth() const;
    void RefreshDataFile(const Metier_Velmar::CVlmDataFile* dataFile);
    // The pair's queries taken back, then asked for the current span and sampling.
    void AskAgain(Metier_Velmar::CVlmDataFile* dataFile, std::uint16_t channelId);
    // Whether a dataset no longer serves the visible span at the sampling `width`.
    bool NeedsReload(const Presentation_Velmar_Graphics::CVlm1DGraphDataset& dataset, const CDateTimeSpan& width) const;
    // The file shrank or went: its datasets are dropped, and so are the queries that may have
    // read it before (those still wanted are asked again).
    void ForgetDataOf(const Metier_Velmar::CVlmDataFile* dataFile);

    void UpdateScrollBar();
    void AlignGraphMargins();
    void RestackGraphs();
    // Graphs lower than their preferred height (their legend's entries) grow to it.
    void FitGraphHeights();

    // Points in client (viewport) coordinates; content y = client y + scroll position.
    GraphPortlet* HitTestPortlet(const QPoint& point, int margin) const;
    void SelectPortlet(GraphPortlet* portlet);
    void ResizePortlet(GraphPortlet* portlet, int width, int height);
    bool TimeAtPoint(const QPoint& point, CDateTimeSpan& time) const;
    void SetCursorTime(const CDateTimeSpan& time);
    void UpdateEcho(bool show, Metier_Velmar::CVlmDataFile* dataFile, std::uint16_t channelId, int fieldIndex,
                    const CDateTimeSpan& time, double value) override;
    void HoverLegends(const QPoint& point);
    void ClearLegendHover();
    bool BeginPan(const QPoint& point);
    void EndPan(const QPoint& point);
    bool BeginZoomBox(const QPoint& point);
    void TrackZoomBox(const QPoint& point);
    void EndZoomBox(const QPoint& point);
    // The pan under way: the graph follows the mouse from the last point.
    void MovePan(const QPoint& point);
    bool HasPan() const { return m_pan.has_value(); }
    bool HasZoomBox() const { return m_zoomBox.has_value(); }
    int ScrollPosition() const;
    void SetScrollPosition(int position);

    // IVlmViewMetadataDropTarget
    bool CanDrop(const QPoint& point, Metier_Velmar_DataModel::CVlmFieldDef* definition) override;
    void DragOver(const QPoint& point, Metier_Velmar_DataModel::CVlmFieldDef* definition) override;
    void DragLeave() override;
    bool Drop(const QPoint& point, Metier_Velmar_DataModel::CVlmFieldDef* definition) override;
    QWidget* GetDropWindow() override { return this; }

    // IPortletContainer
    void InvalidatePortlet(Presentation::CPortlet* portlet) override;
    QWidget* GetWindow() override { return this; }

    // Commands (VlmView1DCommands.cpp).
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, SCommandState& state) override;
    void OnHorizontalZoom();
    void OnHorizontalUnzoom();
    void OnRightScroll();
    void OnLeftScroll();
    void OnVerticalZoom();
    void OnVerticalUnzoom();
    void OnUpScroll();
    void OnDownScroll();
    void OnHorizontalViewAll();
    void OnVerticalViewAll();
    void OnTool(int id);
    void OnRemove();
    void OnGraphLegends();
    void OnRefresh();
    void OnAutomaticRefresh();
    // The selected curve takes the colour (0xAARRGGBB) through the change action.
    void OnColorChangedFinally(QRgb color);
    // The colour dialog for the selected curve.
    void OnCustomColor();
    void AfterVerticalCommand();

    // Context menu (VlmView1DContextMenu.cpp): the sub-menu for the point (client
    // coordinates), built for the caller to show.
    enum class E_contextMenu { Default = 0, GraphMeasure = 1, GraphMeasureCurve = 2, GraphEnum = 3 };
    E_contextMenu ContextMenuKind(const QPoint& point) const;
    QMenu* CreateContextMenu(E_contextMenu kind, QWidget* parent);
    void ShowContextMenu(const QPoint& clientPoint, const QPoint& screenPoint);

    // Clipboard and printing (VlmView1DPrinting.cpp).
    void OnCopyGraph();
    // The selected graph's frame, one pixel around it, as SVG (false when it cannot be made)
    // and as an image; the cursor line left out.
    bool RenderGraphSvg(GraphPortlet& graph, QByteArray& svg);
    QImage RenderGraphImage(GraphPortlet& graph);
    // Prints every page of the view on `printer` (laid out for that printer); nothing without
    // a graph. The page count printed.
    int PrintGraphs(QPrinter& printer);
    std::vector<SPrintedPageInfo> Paginate(const SPrinterPage& page) const;
    SPrintMargins PrintMargins() const;
    void OnFilePrint(bool direct);
    void OnFilePrintPreview();

    // What the view holds, for the main frame and tests.
    const std::vector<std::unique_ptr<GraphPortlet>>& GetGraphs() const { return m_graphs; }
    GraphPortlet* PortletOf(const Graph* graph) const;
    GraphPortlet* GetSelectedGraph() const { return m_selected; }
    GraphPortlet* GetDropTargetGraph() const { return m_dropTarget; }
    bool IsInsertMarkShown() const { return m_insertMarkShown; }
    GraphPortlet* GetInsertMarkAfter() const { return m_insertMarkAfter; }
    const SVisibleSpan& GetVisibleSpan() const { return m_visible; }
    void SetVisibleSpan(const SVisibleSpan& span) { m_visible = span; }
    const CDateTimeSpan& GetCursorTime() const { return m_cursorTime; }
    const std::vector<std::unique_ptr<Presentation_Velmar_Graphics::CVlm1DGraphDataset>>& GetDatasets() const
    {
        return m_datasets;
    }
    const std::vector<std::unique_ptr<CVlmView1DDataQuery>>& GetPendingQueries() const { return m_queryLists.Pending(); }
    const std::vector<std::unique_ptr<CVlmView1DDataQuery>>& GetCancelledQueries() const { return m_queryLists.Cancelled(); }
    bool IsShowLegends() const { return m_showLegends; }
    bool IsAutomaticRefresh() const { return m_automaticRefresh; }
    CVlmView1DInteractorSelect& GetPointerTool() { return m_pointerTool; }
    CVlmView1DInteractorPan& GetPanTool() { return m_panTool; }
    CVlmView1DInteractorZoom& GetZoomTool() { return m_zoomTool; }
    CVlmDocument* GetDocument() const { return m_services.document; }
    // Redraws the viewport now (the tools' moves).
    void Repaint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct SDragRecord {
        GraphPortlet* graph = nullptr;
        QPoint start;
        QPoint current; // the zoom box's current point, the pan's last point
    };
    // Where a drag point lies in the stack: in a graph, or before `below` (null: after the
    // last graph), with `above` the graph above the point.
    struct SDropPlace {
        GraphPortlet* in = nullptr;
        GraphPortlet* above = nullptr;
        GraphPortlet* below = nullptr;
    };

    bool HasProject() const;
    bool HasSettings() const;
    SDropPlace PlaceOf(const QPoint& point) const;
    bool IsCompatible(const MeasurePortlet& graph, const Metier_Velmar_DataModel::CVlmMeasureDef& definition) const;
    void ClearDragFeedback(bool insertMark, bool highlight);
    void DeleteAllPortlets();
    void RemoveDataFile(const Metier_Velmar::CVlmDataFile* dataFile);
    // A time offset of the file (every channel, or the one given) changed: what was read or is
    // being read is for other file times.
    void ReloadChannels(const Metier_Velmar::CVlmDataFile* dataFile, int channelId);
    // Every channel of the file that the graphs show (every one, or the one given) asked for,
    // but for those with a pending query.
    void RequestShownChannels(const Metier_Velmar::CVlmDataFile* dataFile, int channelId);
    // The pending queries of the file that began to read it, moved to the cancelled list; the
    // pairs they read.
    std::vector<std::pair<Metier_Velmar::CVlmDataFile*, std::uint16_t>>
    CancelStartedQueries(const Metier_Velmar::CVlmDataFile* dataFile);
    void HorizontalCommandEnd(bool changed);
    MeasurePortlet* SelectedMeasure() const;
    Metier_Velmar_Graphics::CVlm1DCurve* SelectedCurve() const;
    void MoveLaterPortlets(std::size_t after, int dy);
    std::size_t IndexOf(const GraphPortlet* portlet) const;
    void ChangeSelectedCurveColor(QRgb color);

    SVlmView1DServices m_services;
    std::unique_ptr<Metier_Velmar::CVlmSimulationTimeText> m_timeText;
    std::vector<std::unique_ptr<GraphPortlet>> m_graphs;
    std::map<const Graph*, GraphPortlet*> m_graphMap;
    bool m_insertMarkShown = false;
    GraphPortlet* m_insertMarkAfter = nullptr;
    GraphPortlet* m_dropTarget = nullptr;
    GraphPortlet* m_selected = nullptr;
    CVlmView1DInteractorSelect m_pointerTool;
    CVlmView1DInteractorPan m_panTool;
    CVlmView1DInteractorZoom m_zoomTool;
    SVisibleSpan m_visible;
    std::vector<std::unique_ptr<Presentation_Velmar_Graphics::CVlm1DGraphDataset>> m_datasets;
    CVlmQueryLists<CVlmView1DDataQuery> m_queryLists;
    bool m_showLegends = true;
    CVlmViewValue* m_valueView = nullptr;
    CDateTimeSpan m_cursorTime{0};
    std::optional<SDragRecord> m_zoomBox;
    std::optional<SDragRecord> m_pan;
    QPen m_insertMarkPen;
    QPen m_zoomBoxPen;
    QBrush m_zoomBoxBrush;
    QBrush m_zoomBoxBackground;
    bool m_automaticRefresh = true;
    std::function<bool(int)> m_commandRunner;
    std::function<SCommandState(int)> m_commandState;
    std::function<QColor(const QColor&)> m_colorDialog;
};

} // namespace Application_Velmar
