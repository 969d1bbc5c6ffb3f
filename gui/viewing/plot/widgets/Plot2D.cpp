/*
 * Builds a plot from two axes, a plotting area and a legend, each tied to the plot when it is
 * constructed. The series are kept as owned pointers, in drawing order. Draw paints the plot's own
 * background in the owner's coordinates. It then moves the painter to the plot's corner so the
 * parts draw in plot coordinates. The hot and selected series are plain pointers into the owned
 * list.
 */
#include "gui/viewing/plot/widgets/Plot2D.h"

#include "gui/viewing/plot/widgets/Plot2DSerieChronogram.h"
#include "gui/viewing/plot/widgets/Plot2DSerieCurve.h"

#include <QPainter>

#include <algorithm>

namespace Outils_Plot2D {

IMPLEMENT_DYNAMIC_CLASS(CPlot2DPlottingArea, CPlot2DArea)
IMPLEMENT_DYNAMIC_CLASS(CPlot2D, CPlot2DArea)

CPlot2D::CPlot2D(const RectF& rect)
    : CPlot2DArea(rect), m_horizontalAxis(CPlot2DAxis::Horizontal, *this), m_verticalAxis(CPlot2DAxis::Vertical, *this),
      m_plottingArea(*this, rect), m_legend(*this, rect)
{
}

CPlot2D::~CPlot2D() = default;

void CPlot2D::Draw(QPainter& painter)
{
    // save() and restore() undo the translation, leaving the caller's painter as it was.
    painter.save();
    FillAndOutline(painter);
    // Example: a plot at (50, 30) paints its background there, then a plotting area at (0, 0)
    // lands at owner point (50, 30).
    painter.translate(GetRect().x, GetRect().y);
    m_plottingArea.Draw(painter);
    m_horizontalAxis.Draw(painter);
    m_verticalAxis.Draw(painter);
    for (const auto& serie : m_series)
        serie->Draw(painter);
    if (m_legendVisible)
        m_legend.Draw(painter);
    painter.restore();
}

CPlot2DSerieCurve* CPlot2D::AddCurveSerie(std::string title)
{
    auto serie = std::make_unique<CPlot2DSerieCurve>(*this, std::move(title));
    // The raw pointer stays valid after the move and any reallocation, since the series itself
    // never moves.
    CPlot2DSerieCurve* added = serie.get();
    m_series.push_back(std::move(serie));
    return added;
}

CPlot2DSerieChronogram* CPlot2D::AddChronogramSerie(std::string title)
{
    auto serie = std::make_unique<CPlot2DSerieChronogram>(*this, std::move(title));
    CPlot2DSerieChronogram* added = serie.get();
    m_series.push_back(std::move(serie));
    return added;
}

void CPlot2D::RemoveSerie(CPlot2DSerie* serie)
{
    if (serie == nullptr)
        return;
    if (m_hotSerie == serie)
        m_hotSerie = nullptr;
    if (m_selectedSerie == serie)
        m_selectedSerie = nullptr;
    // The series is matched by address; erase destroys a found one, and an unknown pointer leaves
    // the list unchanged.
    const auto found =
        std::find_if(m_series.begin(), m_series.end(), [serie](const auto& owned) { return owned.get() == serie; });
    if (found != m_series.end())
        m_series.erase(found);
}

bool CPlot2D::HasData() const
{
    // Stops at the first series with a nonempty source; a series without a source counts as empty.
    return std::any_of(m_series.begin(), m_series.end(), [](const auto& serie) {
        const CPlot2DDataSource* source = serie->GetDataSource();
        return source != nullptr && source->GetCount() > 0;
    });
}

int CPlot2D::HitTest(const PointF& point) const
{
    int bits = 0;
    // The bits combine: a point inside both the plot and the plotting area gives 1 | 2 = 3.
    if (Contains(point.x, point.y))
        bits |= kHitPlot;
    if (m_plottingArea.Contains(point.x, point.y))
        bits |= kHitPlottingArea;
    if (m_legendVisible && m_legend.Contains(point.x, point.y))
        bits |= kHitLegend;
    return bits;
}

} // namespace Outils_Plot2D
