/*
 * Implements the framed graph panel that measure and enum graphs share. The constructor styles a
 * plot whose real geometry comes from SetRect, which lays out plot, legend and plotting area in
 * the content rectangle, calls the OnLayout hook and then re-derives the time step. The visible
 * time range lives in m_range. SetTimeRange passes it to each series' graph data source and to the
 * time scale, while the zoom and pan helpers work on a copy and commit only when the range helper
 * reports a change. DrawContent paints the plot, the loading text, the cursor and then the derived
 * marks, all clipped to the content area.
 */
#include "gui/viewing/graphs/widgets/Vlm1DGraphPortlet.h"

#include "gui/core/GraphDrawingStyles.h"
#include "gui/viewing/graphs/GraphPortletRanges.h"
#include "gui/viewing/graphs/Vlm1DGraphDataSource.h"
#include "gui/viewing/graphs/Vlm1DGraphFormaters.h"
#include "gui/viewing/graphs/Vlm1DGraphSimulationTimeScale.h"
#include "gui/viewing/plot/widgets/Plot2DQt.h"
#include "gui/viewing/plot/widgets/Plot2DText.h"

#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Presentation_Velmar_Graphics {

IMPLEMENT_DYNAMIC_CLASS(CVlm1DGraphPortlet, Presentation::CFramePortlet)

using namespace Outils_Plot2D;
using Presentation::MakeArgb;

namespace {

// "Arial", or the generic sans-serif family where it is missing.
QFont TextFont()
{
    QFont font(QFontDatabase::hasFamily(QStringLiteral("Arial")) ? QStringLiteral("Arial")
                                                                 : QStringLiteral("Sans Serif"),
               12);
    // The style hint lets Qt fall back to some sans-serif face when neither family name resolves.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// A fresh pen on each call, because the area border and both grids each take ownership of their
// own.
std::unique_ptr<CPlot2DPen> LightGreyPen() { return std::make_unique<CPlot2DPen>(MakeArgb(255, 211, 211, 211), 1.0F); }

} // namespace

CVlm1DGraphPortlet::CVlm1DGraphPortlet(const Presentation::SPixelRect& rect,
                                       Presentation::IPortletContainer* container, E_graphPortletKind kind)
    : CFramePortlet(container, rect), m_kind(kind), m_textFont(TextFont()), m_textColor(70, 130, 180),
      m_plot(RectF{0.0F, 0.0F, 100.0F, 100.0F})
{
    // The styles are read only here, so a later change of the drawing styles does not reach this
    // portlet's cursor pen.
    const Presentation::SGraphDrawingStyles& styles = Presentation::GetGraphDrawingStyles();
    m_cursorPen = QPen(QBrush(ToQColor(styles.cursorColor)), styles.cursorWidth, Qt::SolidLine, Qt::SquareCap,
                       Qt::MiterJoin);
    CPlot2DPlottingArea& area = m_plot.GetPlottingArea();
    area.SetBackgroundBrush(std::make_unique<CPlot2DLinearGradientBrush>(
        MakeArgb(255, 245, 250, 255), MakeArgb(255, 215, 235, 255), E_linearGradientMode::Vertical));
    area.SetBorderPen(LightGreyPen());
    m_plot.SetBackgroundBrush(std::make_unique<CPlot2DSolidBrush>(MakeArgb(255, 250, 250, 250)));
    m_plot.GetHorizontalAxis().GetGrid().SetPen(LightGreyPen());
    m_plot.GetVerticalAxis().GetGrid().SetPen(LightGreyPen());
}

CVlm1DGraphPortlet::~CVlm1DGraphPortlet() = default;

void CVlm1DGraphPortlet::SetTimeRange(const CDateTimeSpan& start, const CDateTimeSpan& end)
{
    m_range = {start, end};
    // Series whose data source is not a graph data source are skipped.
    for (const auto& serie : m_plot.GetSeries())
        if (CVlm1DGraphDataSourceBase* source = SourceOf(*serie))
            source->SetRange(start, end);
    UpdateTimeStep();
}

void CVlm1DGraphPortlet::SetUpTimeAxis(const IVlmSimulationTimeText* timeText,
                                       const Metier_Velmar::CVlmSimulationParameters* parameters)
{
    CPlot2DAxis& axis = m_plot.GetHorizontalAxis();
    axis.SetScale(std::make_unique<CVlm1DGraphSimulationTimeScale>(timeText, parameters));
    if (timeText != nullptr) {
        // The lambda captures the plot, not the scale, so the formatter reads whatever scale the
        // axis holds when it formats, even one installed later.
        const CPlot2D* plot = &m_plot;
        axis.SetFormater(std::make_unique<CVlm1DGraphTimeAdaptorFormater>(
            timeText, parameters, [plot] { return plot->GetHorizontalAxis().GetScale(); }));
    }
    UpdateTimeStep();
}

void CVlm1DGraphPortlet::UpdateTimeStep()
{
    // Null until SetUpTimeAxis has installed the time scale, so calls from SetRect or SetTimeRange
    // before that do nothing here.
    auto* scale = dynamic_cast<CVlm1DGraphSimulationTimeScale*>(m_plot.GetHorizontalAxis().GetScale());
    if (scale == nullptr)
        return;
    // The scale always shows the portlet's range, so its step never stands for a range it
    // does not show.
    scale->m_rangeStart = m_range.start;
    scale->m_rangeEnd = m_range.end;
    scale->SetStepSpan(CVlm1DGraphSimulationTimeScale::ComputeTimeStep(m_range.start, m_range.end));
}

CVlm1DGraphDataSourceBase* CVlm1DGraphPortlet::SourceOf(const CPlot2DSerie& serie)
{
    return dynamic_cast<CVlm1DGraphDataSourceBase*>(serie.GetDataSource());
}

int CVlm1DGraphPortlet::GetVerticalLabelWidth()
{
    return VerticalLabelMargin(m_plot.GetVerticalAxis().GetMaxLabelSize().width());
}

// A legend needing 90 pixels gives 120; one needing 200 gives 200.
int CVlm1DGraphPortlet::GetPreferredHeight() { return std::max(120, GetLegendHeight()); }

int CVlm1DGraphPortlet::GetLegendHeight() const
{
    if (!m_showLegend)
        return 0;
    // The frame's top and bottom margins count toward the height the legend column needs.
    int left = 0, top = 0, right = 0, bottom = 0;
    GetMargins(left, top, right, bottom);
    return GraphHeightForLegend(m_kind, m_plot.GetLegend().GetEntriesHeight(), top, bottom);
}

RectF CVlm1DGraphPortlet::PlottingAreaInContent() const
{
    // The plotting area is kept relative to the plot and the plot relative to the content, so both
    // origins are added: plot at (10, 5) and area at (40, 8) give (50, 13).
    RectF area = m_plot.GetPlottingArea().GetRect();
    area.x += m_plot.GetRect().x;
    area.y += m_plot.GetRect().y;
    return area;
}

bool CVlm1DGraphPortlet::IsInPlottingArea(int x, int y)
{
    QPoint point(x, y);
    PointToContent(point);
    // Contains works in plot coordinates, hence the plot origin is subtracted from the content
    // point.
    return m_plot.GetPlottingArea().Contains(static_cast<float>(point.x()) - m_plot.GetRect().x,
                                             static_cast<float>(point.y()) - m_plot.GetRect().y);
}

void CVlm1DGraphPortlet::ClampToPlottingArea(QPoint& point)
{
    QPoint content = point;
    PointToContent(content);
    const RectF area = PlottingAreaInContent();
    // Edges included; an area without room pins the point to its left or top edge.
    const auto clamp = [](float value, float low, float high) { return std::max(low, std::min(value, high)); };
    const float x = clamp(static_cast<float>(content.x()), area.x, area.x + area.width);
    const float y = clamp(static_cast<float>(content.y()), area.y, area.y + area.height);
    // Only the shift is applied to the host point: with the area spanning x 50 to 250 and content
    // x 300, x clamps to 250 and the point moves by -50.
    point += QPoint(static_cast<int>(x) - content.x(), static_cast<int>(y) - content.y());
}

void CVlm1DGraphPortlet::ApplyLegendVisibility()
{
    m_plot.SetLegendVisible(m_showLegend);
    // Showing or hiding the legend changes the layout, so the plot is laid out again.
    Relayout();
}

void CVlm1DGraphPortlet::Relayout() { SetRect(GetRect()); }

void CVlm1DGraphPortlet::SetRect(const Presentation::SPixelRect& rect)
{
    // The base goes first so GetContentRect already reflects the new rectangle.
    CFramePortlet::SetRect(rect);
    const Presentation::SPixelRect content = GetContentRect();
    const auto labelHeight = static_cast<float>(m_plot.GetHorizontalAxis().GetMaxLabelSize().height());
    const SGraphPortletLayout layout =
        LayOutGraphPortlet(m_kind, content.Width(), content.Height(), m_leftMargin, labelHeight, m_showLegend);
    m_plot.SetRect(layout.plot);
    m_plot.GetLegend().SetRect(layout.legend);
    m_plot.GetPlottingArea().SetRect(layout.plottingArea);
    // Derived graphs update their value step here, before the time step is recomputed for the new
    // width.
    OnLayout();
    UpdateTimeStep();
}

void CVlm1DGraphPortlet::DrawContent(QPainter& painter)
{
    const Presentation::SPixelRect content = GetContentRect();
    // Nothing leaves the content area, however small the portlet.
    if (content.Width() <= 0 || content.Height() <= 0)
        return;
    painter.save();
    // IntersectClip keeps any clip the caller already set and narrows it to the content area.
    painter.setClipRect(QRect(0, 0, content.Width(), content.Height()), Qt::IntersectClip);
    m_plot.Draw(painter);
    DrawLoading(painter);
    float pixel = 0.0F;
    // The cursor is drawn only when its time maps inside the plotting area's width.
    if (m_cursorVisible && TimeToPlotPixel(m_cursorTime, pixel)) {
        const RectF area = PlottingAreaInContent();
        painter.setPen(m_cursorPen);
        painter.drawLine(QPointF(area.x + pixel, area.y), QPointF(area.x + pixel, area.y + area.height));
    }
    // Marks come last so they lie over the cursor; restore then undoes the clip, pen and font.
    DrawMarks(painter);
    painter.restore();
}

bool CVlm1DGraphPortlet::PointToTime(int x, CDateTimeSpan& time) const
{
    return Presentation_Velmar_Graphics::PointToTime(TimeAxisOf(GetContentRect().Width(), m_leftMargin, m_showLegend),
                                                     x, m_range, time);
}

void CVlm1DGraphPortlet::GetTimeRange(CDateTimeSpan& start, CDateTimeSpan& end) const
{
    start = m_range.start;
    end = m_range.end;
}

void CVlm1DGraphPortlet::DrawLoading(QPainter& painter) const
{
    if (!m_loading)
        return;
    const Presentation::SPixelRect content = GetContentRect();
    const QString text = QStringLiteral("Loading...");
    // Measuring on the painter's device keeps the text size right for that device's resolution.
    const QSizeF size = MeasureText(m_textFont, text, painter.device());
    const QPointF anchor(content.Width() / 2.0, content.Height() / 2.0);
    painter.setFont(m_textFont);
    painter.setPen(m_textColor);
    painter.drawText(QRectF(anchor.x() - size.width() / 2.0, anchor.y(), size.width(), size.height()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
}

bool CVlm1DGraphPortlet::TimeToPlotPixel(const CDateTimeSpan& time, float& pixel) const
{
    const CPlot2DScale* scale = m_plot.GetHorizontalAxis().GetScale();
    double percent = 0.0;
    // Fails without a scale, or when TimeToPercent fails, such as for an empty range.
    if (scale == nullptr || !TimeToPercent(time, m_range, percent))
        return false;
    const float width = m_plot.GetPlottingArea().GetRect().width;
    pixel = scale->ValueToPixel(percent, width);
    // Both edges count as inside.
    return 0.0F <= pixel && pixel <= width;
}

CDateTimeSpan CVlm1DGraphPortlet::TimeAtHostPoint(int x) const
{
    QPoint point(x, 0);
    PointToContent(point);
    CDateTimeSpan time(0);
    if (!PointToTime(point.x(), time))
        return CDateTimeSpan(0);
    return time;
}

void CVlm1DGraphPortlet::ZoomTimeAt(int x, double factor)
{
    // A copy, so m_range and the series change only when the helper reports a new range.
    SVisibleSpan range = m_range;
    if (ZoomTimeRangeAt(range, TimeAtHostPoint(x), factor))
        SetTimeRange(range.start, range.end);
}

void CVlm1DGraphPortlet::ZoomTimeToRect(const Presentation::SPixelRect& rect)
{
    SVisibleSpan range = m_range;
    // A box without width or height is rejected before any time lookup; after that only its left
    // and right edges matter.
    if (rect.Width() > 0 && rect.Height() > 0 &&
        ZoomTimeRangeTo(range, TimeAtHostPoint(rect.left), TimeAtHostPoint(rect.right)))
        SetTimeRange(range.start, range.end);
}

void CVlm1DGraphPortlet::PanTime(int dx)
{
    SVisibleSpan range = m_range;
    // The pixel drag is measured against the plotting area's width, not the portlet's.
    if (PanTimeRange(range, dx, m_plot.GetPlottingArea().GetRect().width))
        SetTimeRange(range.start, range.end);
}

} // namespace Presentation_Velmar_Graphics
