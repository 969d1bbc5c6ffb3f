#pragma once

#include "gui/viewing/graphs/GraphPortletRanges.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphPortlet.h"

#include <QPen>

#include <cstdint>
#include <list>
#include <map>

namespace Metier_UserInterface_Text {
class CNumericValueAdaptor;
}
namespace Metier_Velmar_Graphics {
class CVlm1DCurve;
class CVlm1DGraphMeasure;
} // namespace Metier_Velmar_Graphics
namespace Outils_Plot2D {
class CPlot2DSerieCurve;
}

namespace Presentation_Velmar_Graphics {

// A measure graph: one curve series per curve of the graph, data or not, over a value axis
// in the unit of the graph's measure kind, the value range fitted to the first data and then
// the user's, echo circles marking the values chosen in the value view, and the legend's
// hover and selection. Holds one reference on the dataset of each curve.
class CVlm1DGraphMeasurePortlet : public CVlm1DGraphPortlet {
    DECLARE_DYNAMIC_CLASS(CVlm1DGraphMeasurePortlet)
public:
    // A value chosen in the value view, marked on its curve.
    struct SEcho {
        Metier_Velmar::CVlmDataFile* dataFile = nullptr;
        std::uint16_t channelId = 0;
        std::uint32_t fieldIndex = 0;
        CDateTimeSpan time;
        CDateTimeSpan timeOffset;
        double value = 0.0; // times the value factor and the curve's scale
        Metier_Velmar_Graphics::CVlm1DCurve* curve = nullptr;
    };

    // None of the pointers is owned; the adaptor and the time text may be null. Every value of
    // the graph is multiplied by `valueFactor`.
    CVlm1DGraphMeasurePortlet(const Presentation::SPixelRect& rect, Presentation::IPortletContainer* container,
                              Metier_Velmar_Graphics::CVlm1DGraphMeasure* graph,
                              const Metier_UserInterface_Text::CNumericValueAdaptor* numericAdaptor,
                              const IVlmSimulationTimeText* timeText,
                              const Metier_Velmar::CVlmSimulationParameters* parameters, double valueFactor);
    // Drops the series and releases every dataset reference.
    ~CVlm1DGraphMeasurePortlet() override;

    // The curves of the dataset's channel read it from now on.
    void AttachDataset(CVlm1DGraphDataset* dataset) override;
    void DetachDataset(CVlm1DGraphDataset* dataset) override;
    void OnDataFileTimeOffsetChanged(Metier_Velmar::CVlmDataFile* dataFile) override;
    void OnSensorTimeOffsetChanged(Metier_Velmar::CVlmSensor* sensor) override;
    // About the point; the value range first, then the time range. A factor of 0 leaves its
    // range as it is.
    void ZoomAt(int x, int y, double& horizontalFactor, double& verticalFactor) override;
    // To the box; a box without width or height changes nothing.
    void ZoomToRect(const Presentation::SPixelRect& rect) override;
    // Dragging by (dx, dy) pixels moves both ranges with the mouse.
    void Pan(int dx, int dy) override;
    Metier_Velmar_Graphics::CVlm1DGraph* GetGraph() override;
    // Also forgets the legend entry under the mouse.
    void ApplyLegendVisibility() override;

    // Every curve of the graph has its series, and so its legend entry, with data or without;
    // the series of a curve added to the graph comes last.
    void ShowCurves();
    // The curve's series takes its title and colour again.
    void UpdateCurve(Metier_Velmar_Graphics::CVlm1DCurve* curve);
    // Its echoes, its series and its dataset reference go.
    void RemoveCurve(Metier_Velmar_Graphics::CVlm1DCurve* curve);
    // Shows, moves or hides the echo of (data file, channel, field); a field that no curve of
    // the graph draws gets none. Repaints.
    void SetEcho(bool show, Metier_Velmar::CVlmDataFile* dataFile, std::uint16_t channelId, std::uint32_t fieldIndex,
                 const CDateTimeSpan& time, double value);
    // The value range of every value, minimum and maximum of the series (not-a-number and
    // infinite values left out); unchanged without any.
    void AutoScaleVertical();
    // To `factor` times the value range about its centre.
    void ZoomVertical(double factor);
    // By `factor` times the value range.
    void ScrollVertical(double factor);
    // The value step for the plotting area's height and the labels' font.
    void UpdateVerticalStep();

    // Points in the portlet's content coordinates. The legend entry under the point becomes
    // the hot one (none off the legend); the one clicked becomes the selected one.
    void HoverLegendAt(const QPoint& point);
    void SelectLegendAt(const QPoint& point);
    void ClearLegendSelection();
    // The curve of the selected legend entry, or null.
    Metier_Velmar_Graphics::CVlm1DCurve* GetSelectedCurve() const;

    SValueRange GetValueRange() const;
    bool IsRangeFitted() const { return m_rangeFitted; }
    const std::list<SEcho>& GetEchoes() const { return m_echoes; }
    Outils_Plot2D::CPlot2DSerieCurve* GetSerie(Metier_Velmar_Graphics::CVlm1DCurve* curve) const;
    CVlm1DGraphDataset* GetDataset(Metier_Velmar_Graphics::CVlm1DCurve* curve) const;

protected:
    void OnLayout() override { UpdateVerticalStep(); }
    // The echo circles, clipped to the plotting area.
    void DrawMarks(QPainter& painter) override;

private:
    // The curve's series, made with its title and colour when it has none.
    Outils_Plot2D::CPlot2DSerieCurve* MakeSerie(Metier_Velmar_Graphics::CVlm1DCurve* curve);
    // The series' colour from the curve's colour reference, opaque.
    static void SetSerieColor(Outils_Plot2D::CPlot2DSerieCurve& serie, const Metier_Velmar_Graphics::CVlm1DCurve& curve);
    // The value under y (host content coordinates).
    double ValueAtHostY(int y) const;
    void SetValueRange(const SValueRange& range);
    // The curves on that data file and channel (any channel when `channelId` is negative).
    template <class Function>
    void ForEachCurveOn(const Metier_Velmar::CVlmDataFile* dataFile, int channelId, Function&& function);
    void FollowTimeOffsets(const Metier_Velmar::CVlmDataFile* dataFile, int channelId);

    Metier_Velmar_Graphics::CVlm1DGraphMeasure* m_graph;
    std::map<Metier_Velmar_Graphics::CVlm1DCurve*, CVlm1DGraphDataset*> m_datasets;
    std::map<Metier_Velmar_Graphics::CVlm1DCurve*, Outils_Plot2D::CPlot2DSerieCurve*> m_series; // the plot's
    bool m_rangeFitted = false;
    std::list<SEcho> m_echoes;
    QPen m_echoPen;
    float m_echoSize;
    double m_valueFactor;
};

} // namespace Presentation_Velmar_Graphics
