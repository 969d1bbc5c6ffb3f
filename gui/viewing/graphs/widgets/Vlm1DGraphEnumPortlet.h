#pragma once

#include "gui/viewing/graphs/widgets/Vlm1DGraphPortlet.h"

namespace Metier_Velmar_DataModel {
class CVlmDataModel;
}
namespace Metier_Velmar_Graphics {
class CVlm1DGraphEnum;
}
namespace Outils_Plot2D {
class CPlot2DSerieChronogram;
}

namespace Presentation_Velmar_Graphics {

// An enum graph: the states of one coded status item as a chronogram, labelled with the names
// of the data model's literals, the portlet as high as the states need. Shows one dataset at
// a time, on which it holds one reference.
class CVlm1DGraphEnumPortlet : public CVlm1DGraphPortlet {
    DECLARE_DYNAMIC_CLASS(CVlm1DGraphEnumPortlet)
public:
    // None of the pointers is owned; the time text may be null.
    CVlm1DGraphEnumPortlet(const Presentation::SPixelRect& rect, Presentation::IPortletContainer* container,
                           Metier_Velmar_Graphics::CVlm1DGraphEnum* graph, const IVlmSimulationTimeText* timeText,
                           const Metier_Velmar::CVlmSimulationParameters* parameters,
                           const Metier_Velmar_DataModel::CVlmDataModel* dataModel);
    // Drops the series and releases the dataset.
    ~CVlm1DGraphEnumPortlet() override;

    // Replaces the dataset shown; the first one builds the labels again and fits the height.
    void AttachDataset(CVlm1DGraphDataset* dataset) override;
    void DetachDataset(CVlm1DGraphDataset* dataset) override;
    void OnDataFileTimeOffsetChanged(Metier_Velmar::CVlmDataFile* dataFile) override;
    void OnSensorTimeOffsetChanged(Metier_Velmar::CVlmSensor* sensor) override;
    // n * 1.2 text lines for the n states, with the title bar, the time labels and a few
    // pixels; more when the legend needs them.
    int GetPreferredHeight() override;
    void ZoomAt(int x, int y, double& horizontalFactor, double& verticalFactor) override;
    void ZoomToRect(const Presentation::SPixelRect& rect) override;
    void Pan(int dx, int dy) override;
    Metier_Velmar_Graphics::CVlm1DGraph* GetGraph() override;

    // The top stays, the height becomes the preferred one.
    void FitHeight();
    // The vertical labels are the names of the literals of the graph's enum definition, the
    // vertical range one category per literal.
    void BuildStateLabels();

    CVlm1DGraphDataset* GetDataset() const { return m_dataset; }
    Outils_Plot2D::CPlot2DSerieChronogram* GetSerie() const { return m_serie; }

private:
    // The series loses its source when it reads `dataset` (any dataset for null).
    void DropSource(const CVlm1DGraphDataset* dataset);
    void FollowTimeOffset();

    Metier_Velmar_Graphics::CVlm1DGraphEnum* m_graph;
    const Metier_Velmar_DataModel::CVlmDataModel* m_dataModel;
    CVlm1DGraphDataset* m_dataset = nullptr;
    // The plot's; made with the portlet, so that the legend names the graph with or without data.
    Outils_Plot2D::CPlot2DSerieChronogram* m_serie = nullptr;
    bool m_attached = false; // a dataset was attached once
};

} // namespace Presentation_Velmar_Graphics
