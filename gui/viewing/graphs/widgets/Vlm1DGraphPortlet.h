#pragma once

#include "gui/viewing/graphs/GraphPortletLayout.h"
#include "gui/viewing/graphs/Vlm1DGraphDataset.h"
#include "gui/viewing/plot/widgets/FramePortlet.h"
#include "gui/viewing/plot/widgets/Plot2D.h"

#include <QColor>
#include <QFont>
#include <QPen>

namespace Metier_Velmar {
class CVlmDataFile;
class CVlmSensor;
class CVlmSimulationParameters;
} // namespace Metier_Velmar

namespace Metier_Velmar_Graphics {
class CVlm1DGraph;
}

namespace Presentation_Velmar_Graphics {

class CVlm1DGraphDataSourceBase;
class IVlmSimulationTimeText;

// One graph of the graph view in its framed panel: a plot laid out inside the frame, with the
// legend in a column on the left, the visible time range, a "Loading..." text while data is on
// its way and the time cursor. Points, rectangles, x and y are in the host's content
// coordinates unless said otherwise. Measure and enum graphs derive from it; each counts its
// references on the datasets it shows and gives them all back when it is destroyed.
class CVlm1DGraphPortlet : public Presentation::CFramePortlet, public IVlm1DGraphDatasetUser {
    DECLARE_DYNAMIC_CLASS(CVlm1DGraphPortlet)
public:
    ~CVlm1DGraphPortlet() override;

    // Shows the dataset when it holds the graph's channel; any other is ignored.
    virtual void AttachDataset(CVlm1DGraphDataset* dataset) = 0;
    // Stops reading the dataset and releases every reference on it.
    void DetachDataset(CVlm1DGraphDataset* dataset) override = 0;
    // Stores the range and gives it to the data source of every series and to the time axis.
    virtual void SetTimeRange(const CDateTimeSpan& start, const CDateTimeSpan& end);
    virtual void OnDataFileTimeOffsetChanged(Metier_Velmar::CVlmDataFile* dataFile) = 0;
    virtual void OnSensorTimeOffsetChanged(Metier_Velmar::CVlmSensor* sensor) = 0;
    // The room of the widest vertical-axis label, with a gap before it (0 without labels).
    virtual int GetVerticalLabelWidth();
    // 120 pixels, more when the legend needs them to show every entry.
    virtual int GetPreferredHeight();
    // The height that shows every legend entry; 0 with the legend hidden.
    int GetLegendHeight() const;
    // The point lies in the plotting area.
    virtual bool IsInPlottingArea(int x, int y);
    // Moves the point into the plotting area, edges included (coordinates truncated).
    virtual void ClampToPlottingArea(QPoint& point);
    virtual void ZoomAt(int x, int y, double& horizontalFactor, double& verticalFactor) = 0;
    virtual void ZoomToRect(const Presentation::SPixelRect& rect) = 0;
    virtual void Pan(int dx, int dy) = 0;
    virtual Metier_Velmar_Graphics::CVlm1DGraph* GetGraph() = 0;
    virtual bool IsResizable() { return true; }
    // The plot's legend follows the show-legend flag; relayout.
    virtual void ApplyLegendVisibility();
    // Lays the plot out again in the portlet's rectangle.
    virtual void Relayout();

    // Lays out the plot for the new rectangle.
    void SetRect(const Presentation::SPixelRect& rect) override;
    // The plot, "Loading..." and the cursor, clipped to the content area.
    void DrawContent(QPainter& painter) override;

    // The time under x (content coordinates of the portlet); false off the time axis.
    bool PointToTime(int x, CDateTimeSpan& time) const;
    void GetTimeRange(CDateTimeSpan& start, CDateTimeSpan& end) const;
    // "Loading..." centred horizontally on the content area, its top at the centre, while
    // loading is set.
    void DrawLoading(QPainter& painter) const;

    bool IsLoading() const { return m_loading; }
    void SetLoading(bool loading) { m_loading = loading; }
    bool IsLegendShown() const { return m_showLegend; }
    void SetShowLegend(bool show) { m_showLegend = show; }
    int GetLeftMargin() const { return m_leftMargin; }
    void SetLeftMargin(int margin) { m_leftMargin = margin; }
    const CDateTimeSpan& GetCursorTime() const { return m_cursorTime; }
    void SetCursorTime(const CDateTimeSpan& time) { m_cursorTime = time; }
    bool IsCursorVisible() const { return m_cursorVisible; }
    void SetCursorVisible(bool visible) { m_cursorVisible = visible; }

    Outils_Plot2D::CPlot2D& GetPlot() { return m_plot; }
    const Outils_Plot2D::CPlot2D& GetPlot() const { return m_plot; }
    const QFont& GetTextFont() const { return m_textFont; }

protected:
    // The plot at (0, 0, 100, 100) with its brushes, background and grid pens.
    CVlm1DGraphPortlet(const Presentation::SPixelRect& rect, Presentation::IPortletContainer* container,
                       E_graphPortletKind kind);

    // The graphs' time scale on the horizontal axis, its labels written by the time text when
    // there is one. None of them is owned.
    void SetUpTimeAxis(const IVlmSimulationTimeText* timeText, const Metier_Velmar::CVlmSimulationParameters* parameters);
    // The time scale shows the visible range, with about five steps.
    void UpdateTimeStep();
    // The graph data source that a series reads, or null.
    static CVlm1DGraphDataSourceBase* SourceOf(const Outils_Plot2D::CPlot2DSerie& serie);

    // After the plot was laid out and before the time step follows; the base does nothing.
    virtual void OnLayout() {}
    // Drawn over the plot, the loading text and the cursor; the base draws nothing.
    virtual void DrawMarks(QPainter& painter) {}

    // Turns a time into a pixel offset along the plotting area; false outside [0, width], or
    // when the range is empty.
    bool TimeToPlotPixel(const CDateTimeSpan& time, float& pixel) const;
    // The time under x (host content coordinates), 0 off the axis.
    CDateTimeSpan TimeAtHostPoint(int x) const;
    // The plotting area in the portlet's content coordinates.
    Outils_Plot2D::RectF PlottingAreaInContent() const;
    // The time range's zoom and pan, shared by both kinds.
    void ZoomTimeAt(int x, double factor);
    void ZoomTimeToRect(const Presentation::SPixelRect& rect);
    void PanTime(int dx);

    const SVisibleSpan& GetRange() const { return m_range; }

private:
    E_graphPortletKind m_kind;
    bool m_loading = false;
    SVisibleSpan m_range;
    bool m_showLegend = true;
    int m_leftMargin = 0;
    CDateTimeSpan m_cursorTime;
    bool m_cursorVisible = true;
    QFont m_textFont;
    QColor m_textColor;
    QPen m_cursorPen;
    Outils_Plot2D::CPlot2D m_plot;
};

} // namespace Presentation_Velmar_Graphics
