#pragma once

#include "gui/viewing/plot/widgets/Plot2DArea.h"
#include "gui/viewing/plot/widgets/Plot2DAxis.h"
#include "gui/viewing/plot/widgets/Plot2DLegend.h"
#include "gui/viewing/plot/widgets/Plot2DSerie.h"

#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace Outils_Plot2D {

class CPlot2D;
class CPlot2DSerieChronogram;
class CPlot2DSerieCurve;

// Where the series are drawn, inside the plot.
class CPlot2DPlottingArea : public CPlot2DArea {
    DECLARE_DYNAMIC_CLASS(CPlot2DPlottingArea)
public:
    CPlot2DPlottingArea(const CPlot2D& plot, const RectF& rect) : CPlot2DArea(rect), m_plot(plot) {}

    const CPlot2D& GetPlot() const { return m_plot; }
    void Draw(QPainter& painter) const { FillAndOutline(painter); }

private:
    const CPlot2D& m_plot;
};

// A chart of series over a horizontal and a vertical axis, with a legend. The owner lays it
// out: the plot's rectangle is in the owner's coordinates, those of the plotting area and the
// legend in the plot's. Owns its series, their sources, and everything set into it.
class CPlot2D : public CPlot2DArea {
    DECLARE_DYNAMIC_CLASS(CPlot2D)
public:
    // Hit-test bits.
    static constexpr int kHitPlot = 1;
    static constexpr int kHitPlottingArea = 2;
    static constexpr int kHitLegend = 4;

    explicit CPlot2D(const RectF& rect);
    ~CPlot2D() override;
    CPlot2D(const CPlot2D&) = delete;
    CPlot2D& operator=(const CPlot2D&) = delete;

    // Background, plotting area, horizontal then vertical axis, the series in order, and the
    // legend when it is visible. A plotting area without room gets neither axes nor series.
    void Draw(QPainter& painter);

    // A new series appended to the list, owned by the plot.
    CPlot2DSerieCurve* AddCurveSerie(std::string title);
    CPlot2DSerieChronogram* AddChronogramSerie(std::string title);
    // Clears the hot or selected series when it is this one, then deletes the series when it
    // is in the list.
    void RemoveSerie(CPlot2DSerie* serie);
    const std::vector<std::unique_ptr<CPlot2DSerie>>& GetSeries() const { return m_series; }
    // Some series has a data source holding at least one sample.
    bool HasData() const;

    // kHitPlot, kHitPlottingArea and (legend visible) kHitLegend for the rectangles holding
    // `point`, each compared as stored, without moving between the plot's and the owner's
    // coordinates.
    int HitTest(const PointF& point) const;

    CPlot2DAxis& GetHorizontalAxis() { return m_horizontalAxis; }
    const CPlot2DAxis& GetHorizontalAxis() const { return m_horizontalAxis; }
    CPlot2DAxis& GetVerticalAxis() { return m_verticalAxis; }
    const CPlot2DAxis& GetVerticalAxis() const { return m_verticalAxis; }
    CPlot2DPlottingArea& GetPlottingArea() { return m_plottingArea; }
    const CPlot2DPlottingArea& GetPlottingArea() const { return m_plottingArea; }
    CPlot2DLegend& GetLegend() { return m_legend; }
    const CPlot2DLegend& GetLegend() const { return m_legend; }

    bool IsLegendVisible() const { return m_legendVisible; }
    void SetLegendVisible(bool visible) { m_legendVisible = visible; }
    // The series whose legend entry is under the mouse, and the selected one; not owned here.
    CPlot2DSerie* GetHotSerie() const { return m_hotSerie; }
    void SetHotSerie(CPlot2DSerie* serie) { m_hotSerie = serie; }
    CPlot2DSerie* GetSelectedSerie() const { return m_selectedSerie; }
    void SetSelectedSerie(CPlot2DSerie* serie) { m_selectedSerie = serie; }

private:
    CPlot2DAxis m_horizontalAxis;
    CPlot2DAxis m_verticalAxis;
    CPlot2DPlottingArea m_plottingArea;
    std::vector<std::unique_ptr<CPlot2DSerie>> m_series;
    CPlot2DLegend m_legend;
    bool m_legendVisible = true;
    CPlot2DSerie* m_hotSerie = nullptr;
    CPlot2DSerie* m_selectedSerie = nullptr;
};

} // namespace Outils_Plot2D
