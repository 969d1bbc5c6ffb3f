/*
 * Shows one enum graph's states as a chronogram portlet. The constructor sets up the time axis and
 * a chronogram vertical scale, and when there is a graph it also makes the single grey series;
 * BuildStateLabels then names the categories from the data model's enum definition. AttachDataset
 * accepts only a dataset of the graph's file and channel, holds one reference on it through
 * AddUser and Release, and gives the series a data source over the visible time span.
 * DetachDataset and the destructor undo that. Time offset notifications for the graph's file or
 * sensor channel are passed on to the series' current source.
 */
#include "gui/viewing/graphs/widgets/Vlm1DGraphEnumPortlet.h"

#include "gui/viewing/DataModel.h"
#include "gui/viewing/graphs/Vlm1DGraphDataSource.h"
#include "gui/viewing/graphs/Vlm1DGraphEnum.h"
#include "gui/viewing/plot/widgets/Plot2DSerieChronogram.h"
#include "model/files/DataFile.h"
#include "model/sensors/Sensor.h"

#include <algorithm>

namespace Presentation_Velmar_Graphics {

IMPLEMENT_DYNAMIC_CLASS(CVlm1DGraphEnumPortlet, CVlm1DGraphPortlet)

using namespace Outils_Plot2D;

CVlm1DGraphEnumPortlet::CVlm1DGraphEnumPortlet(const Presentation::SPixelRect& rect,
                                               Presentation::IPortletContainer* container,
                                               Metier_Velmar_Graphics::CVlm1DGraphEnum* graph,
                                               const IVlmSimulationTimeText* timeText,
                                               const Metier_Velmar::CVlmSimulationParameters* parameters,
                                               const Metier_Velmar_DataModel::CVlmDataModel* dataModel)
    : CVlm1DGraphPortlet(rect, container, E_graphPortletKind::Enum), m_graph(graph), m_dataModel(dataModel)
{
    SetUpTimeAxis(timeText, parameters);
    // The 0..100 range with step 10 lasts only until BuildStateLabels, called below, sets the
    // range from the literal count.
    auto scale = std::make_unique<CPlot2DChronogramScale>();
    scale->SetRange(0.0, 100.0);
    scale->SetStep(10.0);
    GetPlot().GetVerticalAxis().SetScale(std::move(scale));
    // The series exists exactly when the graph does; AttachDataset returns early for a null graph,
    // so it can use m_serie there without a check.
    if (m_graph != nullptr) {
        m_serie = GetPlot().AddChronogramSerie(m_graph->m_enumTitle);
        m_serie->SetColor(Presentation::MakeArgb(255, 128, 128, 128));
    }
    BuildStateLabels();
    Relayout();
}

CVlm1DGraphEnumPortlet::~CVlm1DGraphEnumPortlet()
{
    // The source is taken off before the series is removed, and the reference AttachDataset took
    // on the dataset is given back.
    if (m_serie != nullptr) {
        m_serie->SetDataSource(nullptr);
        GetPlot().RemoveSerie(m_serie);
        m_serie = nullptr;
    }
    if (m_dataset != nullptr)
        m_dataset->Release(this);
}

void CVlm1DGraphEnumPortlet::BuildStateLabels()
{
    auto formater = std::make_unique<CPlot2DChronogramFormater>();
    std::size_t count = 0;
    // Without a data model, a graph, the layer or its enum definition, count stays 0 and the new
    // formater carries no labels.
    if (m_dataModel != nullptr && m_graph != nullptr) {
        const Metier_Velmar_DataModel::CVlmDataLayer* layer =
            m_dataModel->FindLayer(m_graph->m_dataFile, m_graph->m_channelId);
        if (const Metier_Velmar_DataModel::CVlmEnumDef* definition =
                layer != nullptr ? layer->FindEnumDef(m_graph->m_fieldIndex) : nullptr) {
            count = definition->m_literals.size();
            // Literal i labels category i, in the definition's order.
            for (std::size_t i = 0; i < count; ++i)
                formater->SetLabel(static_cast<std::int32_t>(i), definition->m_literals[i]->m_name);
        }
    }
    CPlot2DAxis& axis = GetPlot().GetVerticalAxis();
    // One category per literal: three literals give 0..2, and none gives 0..0.
    if (CPlot2DScale* scale = axis.GetScale())
        scale->SetRange(0.0, count == 0 ? 0.0 : static_cast<double>(count - 1));
    // The formater is replaced on every call, so labels from an earlier definition never survive.
    axis.SetFormater(std::move(formater));
}

void CVlm1DGraphEnumPortlet::AttachDataset(CVlm1DGraphDataset* dataset)
{
    // A dataset for another file or channel is ignored, and the current one stays shown.
    if (dataset == nullptr || m_graph == nullptr || dataset->GetDataFile() != m_graph->m_dataFile ||
        dataset->GetChannelId() != m_graph->m_channelId)
        return;
    // The series stops reading before the old dataset is released, so it never reads a dataset on
    // which this portlet no longer holds a reference.
    DropSource(nullptr);
    if (m_dataset != nullptr)
        m_dataset->Release(this);
    m_dataset = dataset;
    dataset->AddUser(this);
    // Only the first attach rebuilds the labels and fits the height; later attaches keep the
    // portlet's size.
    if (!m_attached) {
        m_attached = true;
        BuildStateLabels();
        FitHeight();
    }
    // The new source covers the current visible span, reads the graph's field and is shifted by
    // the graph's time offset.
    if (m_serie->GetDataSource() == nullptr) {
        const SVisibleSpan& range = GetRange();
        m_serie->SetDataSource(std::make_unique<CVlm1DGraphDataSourceEnum>(
            dataset, range.start, range.end, static_cast<std::int32_t>(m_graph->m_fieldIndex),
            m_graph->GetTimeOffset()));
    }
}

void CVlm1DGraphEnumPortlet::DetachDataset(CVlm1DGraphDataset* dataset)
{
    if (dataset == nullptr)
        return;
    // The series drops its source only if that source reads this dataset; the reference is
    // released only when it is the one held.
    DropSource(dataset);
    if (m_dataset == dataset) {
        m_dataset = nullptr;
        dataset->Release(this);
    }
}

void CVlm1DGraphEnumPortlet::DropSource(const CVlm1DGraphDataset* dataset)
{
    if (m_serie == nullptr)
        return;
    const CVlm1DGraphDataSourceBase* source = SourceOf(*m_serie);
    if (dataset == nullptr || (source != nullptr && source->GetDataset() == dataset))
        m_serie->SetDataSource(nullptr);
}

void CVlm1DGraphEnumPortlet::FollowTimeOffset()
{
    // Only a series with a source gets the new offset; otherwise the offset is read when
    // AttachDataset builds the next source.
    if (CVlm1DGraphDataSourceBase* source = m_serie != nullptr ? SourceOf(*m_serie) : nullptr)
        source->SetTimeOffset(m_graph->GetTimeOffset());
}

void CVlm1DGraphEnumPortlet::OnDataFileTimeOffsetChanged(Metier_Velmar::CVlmDataFile* dataFile)
{
    if (m_graph != nullptr && dataFile != nullptr && m_graph->m_dataFile == dataFile)
        FollowTimeOffset();
}

void CVlm1DGraphEnumPortlet::OnSensorTimeOffsetChanged(Metier_Velmar::CVlmSensor* sensor)
{
    if (m_graph == nullptr || sensor == nullptr || sensor->m_channel == nullptr)
        return;
    // A sensor counts only when its channel belongs to the graph's file and carries the graph's
    // channel id.
    if (sensor->m_channel->m_owner == m_graph->m_dataFile && sensor->m_channel->m_channelId == m_graph->m_channelId)
        FollowTimeOffset();
}

int CVlm1DGraphEnumPortlet::GetPreferredHeight()
{
    const CPlot2DScale* scale = GetPlot().GetVerticalAxis().GetScale();
    // states is maximum - minimum + 1, so a 0..2 scale gives 3, and a missing scale gives 1.
    // Clamping to the int range keeps the cast below defined.
    const double states =
        std::clamp(scale != nullptr ? scale->GetMaximum() - scale->GetMinimum() + 1.0 : 1.0, 0.0, 2147483647.0);
    int left = 0, top = 0, right = 0, bottom = 0;
    GetMargins(left, top, right, bottom);
    return std::max(EnumGraphPreferredHeight(static_cast<int>(states),
                                             static_cast<float>(GetPlot().GetVerticalAxis().GetTextSize().height()),
                                             static_cast<float>(GetPlot().GetHorizontalAxis().GetTextSize().height()),
                                             top),
                    GetLegendHeight());
}

void CVlm1DGraphEnumPortlet::FitHeight()
{
    Presentation::SPixelRect rect = GetRect();
    rect.bottom = rect.top + GetPreferredHeight();
    SetRect(rect);
}

void CVlm1DGraphEnumPortlet::ZoomAt(int x, int, double& horizontalFactor, double&)
{
    // The vertical factor is left untouched, so only time zooms and the category axis stays fixed;
    // Pan ignores dy for the same reason.
    ZoomTimeAt(x, horizontalFactor);
}

void CVlm1DGraphEnumPortlet::ZoomToRect(const Presentation::SPixelRect& rect) { ZoomTimeToRect(rect); }

void CVlm1DGraphEnumPortlet::Pan(int dx, int) { PanTime(dx); }

Metier_Velmar_Graphics::CVlm1DGraph* CVlm1DGraphEnumPortlet::GetGraph() { return m_graph; }

} // namespace Presentation_Velmar_Graphics
