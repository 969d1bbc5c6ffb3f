/*
 * Shows one measure graph's curves as line series over simulation time, with a numeric vertical
 * scale and echo marks. Each curve gets its series at construction and is kept in m_series, so the
 * legend names it before any data arrives. AttachDataset binds each curve of the dataset's file
 * and channel and records the dataset per curve in m_datasets with one AddUser per entry;
 * DetachDataset, RemoveCurve and the destructor balance that with Release. Each change of the
 * value range goes through SetValueRange, which recomputes the label step from the plotting height
 * and the axis font. Echoes are single points keyed by file, channel and field, stored with their
 * curve's scaling and time offset, and painted by DrawMarks.
 */
#include "gui/viewing/graphs/widgets/Vlm1DGraphMeasurePortlet.h"

#include "gui/core/GraphDrawingStyles.h"
#include "gui/viewing/graphs/Vlm1DGraphDataSource.h"
#include "gui/viewing/graphs/Vlm1DGraphFormaters.h"
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"
#include "gui/viewing/graphs/Vlm1DGraphVerticalScale.h"
#include "gui/viewing/plot/widgets/Plot2DQt.h"
#include "gui/viewing/plot/widgets/Plot2DSerieCurve.h"
#include "gui/viewing/plot/widgets/PortletContainer.h"
#include "model/files/DataFile.h"
#include "model/sensors/Sensor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Presentation_Velmar_Graphics {

IMPLEMENT_DYNAMIC_CLASS(CVlm1DGraphMeasurePortlet, CVlm1DGraphPortlet)

using namespace Outils_Plot2D;
using Metier_Velmar_Graphics::CVlm1DCurve;

CVlm1DGraphMeasurePortlet::CVlm1DGraphMeasurePortlet(
    const Presentation::SPixelRect& rect, Presentation::IPortletContainer* container,
    Metier_Velmar_Graphics::CVlm1DGraphMeasure* graph,
    const Metier_UserInterface_Text::CNumericValueAdaptor* numericAdaptor, const IVlmSimulationTimeText* timeText,
    const Metier_Velmar::CVlmSimulationParameters* parameters, double valueFactor)
    : CVlm1DGraphPortlet(rect, container, E_graphPortletKind::Measure), m_graph(graph), m_valueFactor(valueFactor)
{
    SetUpTimeAxis(timeText, parameters);
    CPlot2DAxis& axis = GetPlot().GetVerticalAxis();
    // The axis owns the formater; the vertical scale is given the same raw pointer, or null when
    // there is no adaptor.
    const CVlm1DGraphNumericAdaptorFormater* formater = nullptr;
    if (numericAdaptor != nullptr) {
        auto owned = std::make_unique<CVlm1DGraphNumericAdaptorFormater>(numericAdaptor);
        formater = owned.get();
        axis.SetFormater(std::move(owned));
    }
    axis.SetScale(std::make_unique<CVlm1DGraphVerticalScale>(formater));
    // Pen and marker size are copied from the drawing styles here, once per portlet.
    const Presentation::SGraphDrawingStyles& styles = Presentation::GetGraphDrawingStyles();
    m_echoPen = QPen(QBrush(ToQColor(styles.echoColor)), styles.echoWidth, Qt::SolidLine, Qt::SquareCap,
                     Qt::MiterJoin);
    m_echoSize = styles.echoMarkerSize;
    ShowCurves();
    Relayout();
}

CVlm1DGraphMeasurePortlet::~CVlm1DGraphMeasurePortlet()
{
    // Sources are taken off before the series go. Then one Release per m_datasets entry matches
    // the one AddUser per entry made in AttachDataset.
    for (const auto& [curve, serie] : m_series) {
        serie->SetDataSource(nullptr);
        GetPlot().RemoveSerie(serie);
    }
    m_series.clear();
    for (const auto& [curve, dataset] : m_datasets)
        dataset->Release(this);
    m_datasets.clear();
}

void CVlm1DGraphMeasurePortlet::SetSerieColor(CPlot2DSerieCurve& serie, const CVlm1DCurve& curve)
{
    serie.SetColor(Presentation::ArgbFromColorRef(curve.m_color, 255));
}

CPlot2DSerieCurve* CVlm1DGraphMeasurePortlet::MakeSerie(CVlm1DCurve* curve)
{
    // An existing series is returned as is, so a curve never gets two.
    if (CPlot2DSerieCurve* serie = GetSerie(curve))
        return serie;
    CPlot2DSerieCurve* serie = GetPlot().AddCurveSerie(curve->m_title);
    SetSerieColor(*serie, *curve);
    m_series[curve] = serie;
    return serie;
}

void CVlm1DGraphMeasurePortlet::ShowCurves()
{
    if (m_graph == nullptr)
        return;
    for (const auto& curve : m_graph->m_curves)
        MakeSerie(curve.get());
}

void CVlm1DGraphMeasurePortlet::AttachDataset(CVlm1DGraphDataset* dataset)
{
    if (dataset == nullptr || m_graph == nullptr)
        return;
    for (const auto& owned : m_graph->m_curves) {
        CVlm1DCurve* curve = owned.get();
        // Only curves recorded on the dataset's file and channel are bound; the others keep their
        // series and source.
        if (curve->m_dataFile != dataset->GetDataFile() || curve->m_channelId != dataset->GetChannelId())
            continue;
        CPlot2DSerieCurve* serie = MakeSerie(curve);
        const CVlm1DGraphDataSourceBase* source = SourceOf(*serie);
        // A series reading another dataset loses its source here, so the check below builds one on
        // this dataset; a series already on it keeps its source.
        if (source != nullptr && source->GetDataset() != dataset)
            serie->SetDataSource(nullptr);
        // Indexing creates a null entry for a new curve. The old dataset is released only when it
        // differs, so attaching the same dataset again takes no second reference.
        CVlm1DGraphDataset*& used = m_datasets[curve];
        if (used != dataset) {
            if (used != nullptr)
                used->Release(this);
            used = dataset;
            dataset->AddUser(this);
        }
        if (serie->GetDataSource() == nullptr) {
            const SVisibleSpan& range = GetRange();
            // Values are multiplied by m_valueFactor times the curve's scale; for example, a
            // factor of 100 and a scale of 0.5 turn 2 into 100.
            serie->SetDataSource(std::make_unique<CVlm1DGraphDataSource>(
                dataset, range.start, range.end, static_cast<std::int32_t>(curve->m_fieldIndex),
                curve->GetTimeOffset(), m_valueFactor * curve->m_scale));
        }
        // Fitted to the first data only; later datasets keep the range the user chose.
        if (!m_rangeFitted && serie->GetDataSource()->GetCount() > 0) {
            m_rangeFitted = true;
            AutoScaleVertical();
        }
    }
}

void CVlm1DGraphMeasurePortlet::DetachDataset(CVlm1DGraphDataset* dataset)
{
    if (dataset == nullptr)
        return;
    // Each series reading the dataset drops its source, then each m_datasets entry on it gives
    // back its reference, one Release per curve.
    for (const auto& [curve, serie] : m_series) {
        const CVlm1DGraphDataSourceBase* source = SourceOf(*serie);
        if (source != nullptr && source->GetDataset() == dataset)
            serie->SetDataSource(nullptr);
    }
    for (auto it = m_datasets.begin(); it != m_datasets.end();) {
        if (it->second == dataset) {
            dataset->Release(this);
            it = m_datasets.erase(it);
        } else {
            ++it;
        }
    }
}

template <class Function>
void CVlm1DGraphMeasurePortlet::ForEachCurveOn(const Metier_Velmar::CVlmDataFile* dataFile, int channelId,
                                               Function&& function)
{
    if (m_graph == nullptr || dataFile == nullptr)
        return;
    for (const auto& curve : m_graph->m_curves)
        if (curve->m_dataFile == dataFile && (channelId < 0 || curve->m_channelId == channelId))
            function(*curve);
}

void CVlm1DGraphMeasurePortlet::FollowTimeOffsets(const Metier_Velmar::CVlmDataFile* dataFile, int channelId)
{
    ForEachCurveOn(dataFile, channelId, [this](CVlm1DCurve& curve) {
        const CDateTimeSpan offset = curve.GetTimeOffset();
        if (CPlot2DSerieCurve* serie = GetSerie(&curve))
            if (CVlm1DGraphDataSourceBase* source = SourceOf(*serie))
                source->SetTimeOffset(offset);
        // Echoes of the curve take the new offset too, so DrawMarks shifts them like the curve's
        // data.
        for (SEcho& echo : m_echoes)
            if (echo.curve == &curve)
                echo.timeOffset = offset;
    });
}

void CVlm1DGraphMeasurePortlet::OnDataFileTimeOffsetChanged(Metier_Velmar::CVlmDataFile* dataFile)
{
    FollowTimeOffsets(dataFile, -1);
}

void CVlm1DGraphMeasurePortlet::OnSensorTimeOffsetChanged(Metier_Velmar::CVlmSensor* sensor)
{
    if (sensor != nullptr && sensor->m_channel != nullptr)
        FollowTimeOffsets(sensor->m_channel->m_owner, sensor->m_channel->m_channelId);
}

SValueRange CVlm1DGraphMeasurePortlet::GetValueRange() const
{
    const CPlot2DScale* scale = GetPlot().GetVerticalAxis().GetScale();
    // Without a scale the result is a default-constructed SValueRange.
    return scale != nullptr ? SValueRange{scale->GetMinimum(), scale->GetMaximum()} : SValueRange{};
}

void CVlm1DGraphMeasurePortlet::SetValueRange(const SValueRange& range)
{
    if (CPlot2DScale* scale = GetPlot().GetVerticalAxis().GetScale())
        scale->SetRange(range.minimum, range.maximum);
    // The label step follows each new range; UpdateVerticalStep does nothing unless the scale is a
    // CVlm1DGraphVerticalScale.
    UpdateVerticalStep();
}

double CVlm1DGraphMeasurePortlet::ValueAtHostY(int y) const
{
    const CPlot2DScale* scale = GetPlot().GetVerticalAxis().GetScale();
    if (scale == nullptr)
        return 0.0;
    // The host row is turned into content coordinates, then counted up from the bottom of the
    // plotting area: with the area at y 10 and 100 high, row 10 becomes pixel 100, the top value.
    QPoint point(0, y);
    PointToContent(point);
    const RectF area = PlottingAreaInContent();
    return scale->PixelToValue(area.height - (static_cast<float>(point.y()) - area.y), area.height);
}

void CVlm1DGraphMeasurePortlet::ZoomAt(int x, int y, double& horizontalFactor, double& verticalFactor)
{
    SValueRange range = GetValueRange();
    // The value range zooms around the value under row y only when ZoomValueRangeAt accepts; the
    // time axis zooms in any case.
    if (ZoomValueRangeAt(range, ValueAtHostY(y), verticalFactor))
        SetValueRange(range);
    ZoomTimeAt(x, horizontalFactor);
}

void CVlm1DGraphMeasurePortlet::ZoomToRect(const Presentation::SPixelRect& rect)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    const double top = ValueAtHostY(rect.top);
    const double bottom = ValueAtHostY(rect.bottom);
    // The top row gives the larger value, hence min and max. A range that is not finite or has no
    // extent leaves the values as they were, while time still zooms.
    const SValueRange range{std::min(top, bottom), std::max(top, bottom)};
    if (std::isfinite(range.minimum) && std::isfinite(range.maximum) && range.minimum < range.maximum)
        SetValueRange(range);
    ZoomTimeToRect(rect);
}

void CVlm1DGraphMeasurePortlet::Pan(int dx, int dy)
{
    SValueRange range = GetValueRange();
    const CPlot2DScale* scale = GetPlot().GetVerticalAxis().GetScale();
    // dy is turned into values using the plotting area height; the time axis pans by dx whatever
    // happens vertically.
    if (scale != nullptr && PanValueRange(range, *scale, GetPlot().GetPlottingArea().GetRect().height, dy))
        SetValueRange(range);
    PanTime(dx);
}

Metier_Velmar_Graphics::CVlm1DGraph* CVlm1DGraphMeasurePortlet::GetGraph() { return m_graph; }

void CVlm1DGraphMeasurePortlet::ApplyLegendVisibility()
{
    // The hot series is cleared before the legend's visibility is applied, so no series stays
    // highlighted through a legend that may now be hidden.
    GetPlot().SetHotSerie(nullptr);
    CVlm1DGraphPortlet::ApplyLegendVisibility();
}

void CVlm1DGraphMeasurePortlet::AutoScaleVertical()
{
    std::vector<const CPlot2DDataSource*> sources;
    // Every series' source takes part, so one range fits all curves; if FitValueRange fails, the
    // range is left alone.
    for (const auto& serie : GetPlot().GetSeries())
        sources.push_back(serie->GetDataSource());
    SValueRange range;
    if (FitValueRange(sources, range))
        SetValueRange(range);
}

void CVlm1DGraphMeasurePortlet::ZoomVertical(double factor)
{
    SValueRange range = GetValueRange();
    if (ZoomValueRange(range, factor))
        SetValueRange(range);
}

void CVlm1DGraphMeasurePortlet::ScrollVertical(double factor)
{
    SValueRange range = GetValueRange();
    if (ScrollValueRange(range, factor))
        SetValueRange(range);
}

void CVlm1DGraphMeasurePortlet::UpdateVerticalStep()
{
    CPlot2DAxis& axis = GetPlot().GetVerticalAxis();
    auto* scale = dynamic_cast<CVlm1DGraphVerticalScale*>(axis.GetScale());
    if (scale == nullptr)
        return;
    QWidget* window = GetContainer() != nullptr ? GetContainer()->GetWindow() : nullptr;
    // Font metrics use the window as paint device when there is one, and the step is then chosen
    // from the plotting area's height in pixels and the axis text height.
    const QFontMetricsF metrics = window != nullptr ? QFontMetricsF(axis.GetFont(), window) : QFontMetricsF(axis.GetFont());
    scale->ComputeStep(static_cast<int>(GetPlot().GetPlottingArea().GetRect().height),
                       static_cast<int>(metrics.height()));
}

void CVlm1DGraphMeasurePortlet::HoverLegendAt(const QPoint& point)
{
    CPlot2D& plot = GetPlot();
    const PointF at{static_cast<float>(point.x()), static_cast<float>(point.y())};
    // Over a shown legend, the hot series changes and repaints only when the hit differs. Anywhere
    // else it is cleared, with a repaint on every call.
    if (IsLegendShown() && (plot.HitTest(at) & CPlot2D::kHitLegend) != 0) {
        CPlot2DSerie* serie = plot.GetLegend().HitTest(at);
        if (serie != plot.GetHotSerie()) {
            plot.SetHotSerie(serie);
            Invalidate();
        }
        return;
    }
    plot.SetHotSerie(nullptr);
    Invalidate();
}

void CVlm1DGraphMeasurePortlet::SelectLegendAt(const QPoint& point)
{
    CPlot2D& plot = GetPlot();
    const PointF at{static_cast<float>(point.x()), static_cast<float>(point.y())};
    // Clicks outside a shown legend leave the selection as it is.
    if (!IsLegendShown() || (plot.HitTest(at) & CPlot2D::kHitLegend) == 0)
        return;
    CPlot2DSerie* serie = plot.GetLegend().HitTest(at);
    if (serie != plot.GetSelectedSerie()) {
        plot.SetSelectedSerie(serie);
        Invalidate();
    }
}

void CVlm1DGraphMeasurePortlet::ClearLegendSelection()
{
    if (GetPlot().GetSelectedSerie() == nullptr)
        return;
    GetPlot().SetSelectedSerie(nullptr);
    Invalidate();
}

CVlm1DCurve* CVlm1DGraphMeasurePortlet::GetSelectedCurve() const
{
    const CPlot2DSerie* selected = GetPlot().GetSelectedSerie();
    if (selected == nullptr)
        return nullptr;
    // This is a linear search of m_series; the result is null when the selected series belongs to
    // none of this portlet's curves.
    for (const auto& [curve, serie] : m_series)
        if (serie == selected)
            return curve;
    return nullptr;
}

CPlot2DSerieCurve* CVlm1DGraphMeasurePortlet::GetSerie(CVlm1DCurve* curve) const
{
    const auto found = m_series.find(curve);
    return found != m_series.end() ? found->second : nullptr;
}

CVlm1DGraphDataset* CVlm1DGraphMeasurePortlet::GetDataset(CVlm1DCurve* curve) const
{
    const auto found = m_datasets.find(curve);
    return found != m_datasets.end() ? found->second : nullptr;
}

void CVlm1DGraphMeasurePortlet::UpdateCurve(CVlm1DCurve* curve)
{
    if (CPlot2DSerieCurve* serie = GetSerie(curve)) {
        serie->SetTitle(curve->m_title);
        SetSerieColor(*serie, *curve);
    }
}

void CVlm1DGraphMeasurePortlet::RemoveCurve(CVlm1DCurve* curve)
{
    // The curve's echoes, its series and its dataset reference all go, so nothing here still
    // points at it.
    m_echoes.remove_if([curve](const SEcho& echo) { return echo.curve == curve; });
    if (const auto serie = m_series.find(curve); serie != m_series.end()) {
        serie->second->SetDataSource(nullptr);
        GetPlot().RemoveSerie(serie->second);
        m_series.erase(serie);
    }
    if (const auto dataset = m_datasets.find(curve); dataset != m_datasets.end()) {
        dataset->second->Release(this);
        m_datasets.erase(dataset);
    }
}

void CVlm1DGraphMeasurePortlet::SetEcho(bool show, Metier_Velmar::CVlmDataFile* dataFile, std::uint16_t channelId,
                                        std::uint32_t fieldIndex, const CDateTimeSpan& time, double value)
{
    // An echo is found by file, channel and field, not by curve.
    const auto echo = std::find_if(m_echoes.begin(), m_echoes.end(), [&](const SEcho& e) {
        return e.dataFile == dataFile && e.channelId == channelId && e.fieldIndex == fieldIndex;
    });
    if (echo != m_echoes.end()) {
        // An echo with no curve, or a call with show false, removes the match. Otherwise the value
        // gets the same value factor and curve scale as the plotted data.
        if (show && echo->curve != nullptr) {
            echo->time = time;
            echo->value = value * m_valueFactor * echo->curve->m_scale;
        } else {
            m_echoes.erase(echo);
        }
    } else if (show && m_graph != nullptr) {
        // Only the first curve reading that field gets the echo. Its time offset is captured now
        // and kept current by FollowTimeOffsets.
        for (const auto& curve : m_graph->m_curves) {
            if (curve->m_dataFile == dataFile && curve->m_channelId == channelId && curve->m_fieldIndex == fieldIndex) {
                m_echoes.push_back(SEcho{dataFile, channelId, fieldIndex, time, curve->GetTimeOffset(),
                                         value * m_valueFactor * curve->m_scale, curve.get()});
                break;
            }
        }
    }
    // Repaints in every case, even when nothing changed.
    Invalidate();
}

void CVlm1DGraphMeasurePortlet::DrawMarks(QPainter& painter)
{
    const RectF area = PlottingAreaInContent();
    const CPlot2DScale* vertical = GetPlot().GetVerticalAxis().GetScale();
    if (m_echoes.empty() || vertical == nullptr || !HasArea(area))
        return;
    painter.save();
    painter.setClipRect(ToQRectF(area), Qt::IntersectClip);
    painter.setPen(m_echoPen);
    painter.setBrush(Qt::NoBrush);
    // m_echoSize is the radius: the circle is 2r wide around the point.
    const double r = m_echoSize;
    for (const SEcho& echo : m_echoes) {
        // The echo time is shifted like its curve's data; invalid times, and times TimeToPlotPixel
        // rejects, are skipped.
        const CDateTimeSpan at = echo.time + echo.timeOffset;
        float px = 0.0F;
        if (!at.IsValid() || !TimeToPlotPixel(at, px))
            continue;
        // The value pixel counts from the bottom, so it is flipped against the area's top edge.
        const float vy = vertical->ValueToPixel(echo.value, area.height);
        const QPointF centre(area.x + px, area.y + area.height - vy);
        // Centres that are not finite are not drawn.
        if (std::isfinite(centre.x()) && std::isfinite(centre.y()))
            painter.drawEllipse(QRectF(centre.x() - r, centre.y() - r, 2.0 * r, 2.0 * r));
    }
    painter.restore();
}

} // namespace Presentation_Velmar_Graphics
