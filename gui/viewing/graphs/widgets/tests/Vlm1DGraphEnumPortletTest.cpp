// The enum graph's portlet: its chronogram on one dataset, the state labels and its height.
#include "gui/viewing/DataModel.h"
#include "gui/viewing/graphs/Vlm1DGraphDataSource.h"
#include "gui/viewing/graphs/Vlm1DGraphEnum.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphEnumPortlet.h"
#include "gui/viewing/graphs/widgets/tests/GraphPortletFixture.h"
#include "gui/viewing/plot/widgets/Plot2DSerieChronogram.h"
#include "model/files/DataFile.h"
#include "model/parameters/SimulationParameters.h"
#include "model/sensors/Sensor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Presentation_Velmar_Graphics;
using namespace graphtest;
using Metier_Velmar_Graphics::CVlm1DGraphEnum;
using Presentation::SPixelRect;

namespace {

// Gives null when the portlet has no series, or when the series has no data source (the
// dynamic_cast of a null pointer is null), or when the source is not the enum kind.
const CVlm1DGraphDataSourceEnum* SourceOf(const CVlm1DGraphEnumPortlet& portlet)
{
    return portlet.GetSerie() != nullptr
               ? dynamic_cast<const CVlm1DGraphDataSourceEnum*>(portlet.GetSerie()->GetDataSource())
               : nullptr;
}

// An enum graph of the GPS mode, whose definition has four literals in the data model. The
// portlet sits at (10, 10), 400 pixels wide, 10 s in view.
class EnumPortletTest : public ::testing::Test {
protected:
    // The layer and its enum definition are moved into the model before MakePortlet runs, so the
    // portlet finds the four literals when it is built. Their indices 0 to 3 follow the order they
    // are added, so 2 formats as "Differential".
    EnumPortletTest()
    {
        auto layer = std::make_unique<Metier_Velmar_DataModel::CVlmDataLayer>("GPS", "", &file, kGpsChannel);
        Metier_Velmar_DataModel::CVlmEnumDef* modes = layer->AddEnumDef("Mode", "GPS mode", kGpsModeItem);
        for (const char* name : {"None", "Autonomous", "Differential", "RTK fixed"})
            modes->AddLiteral(name, "");
        model.m_layers.push_back(std::move(layer));
        portlet = MakePortlet(&model);
    }

    // The left margin is set and the layout redone before the time range, so the range is mapped
    // onto the final plotting width.
    std::unique_ptr<CVlm1DGraphEnumPortlet> MakePortlet(const Metier_Velmar_DataModel::CVlmDataModel* dataModel)
    {
        auto made = std::make_unique<CVlm1DGraphEnumPortlet>(SPixelRect{10, 10, 412, 160}, &container, &graph, nullptr,
                                                             nullptr, dataModel);
        made->SetLeftMargin(40);
        made->Relayout();
        made->SetTimeRange(CDateTimeSpan(0), CDateTimeSpan(10 * kS));
        return made;
    }

    // n * 1.2 lines of the vertical font, the title bar, the time labels and 6 pixels.
    int ExpectedHeight(int states) const
    {
        const auto& plot = portlet->GetPlot();
        const auto vertical = static_cast<float>(plot.GetVerticalAxis().GetTextSize().height());
        const auto horizontal = static_cast<float>(plot.GetHorizontalAxis().GetTextSize().height());
        // Worked example: with 12-pixel text on both axes and 4 states, the sum is 4 × 1.2 × 12 +
        // 21 + 6 + 12 = 96.6, and adding 0.5 before truncating rounds it to 97.
        return static_cast<int>(static_cast<float>(states) * 1.2F * vertical + 21.0F + 6.0F + horizontal + 0.5F);
    }

    // Members are declared in dependency order: `parameters` before `file`, and `file` before
    // `graph`. `portlet` comes last so it is destroyed first.
    FakeContainer container;
    Metier_Velmar::CVlmSimulationParameters parameters;
    Metier_Velmar::CVlmDataFile file{"mission.velin", &parameters};
    Metier_Velmar_DataModel::CVlmDataModel model;
    CVlm1DGraphEnum graph{"GPS mode", nullptr, &file, kGpsChannel, kGpsModeItem, "GPS - Mode"};
    std::unique_ptr<CVlm1DGraphEnumPortlet> portlet;
};

} // namespace

TEST_F(EnumPortletTest, FirstDatasetMakesTheChronogramItsLabelsAndHeight)
{
    // The file's offset is changed before any dataset is attached. The source made at attach time
    // picks up the 2 s, as checked further on.
    file.m_timeOffset = CDateTimeSpan(2 * kS);
    const auto& vertical = portlet->GetPlot().GetVerticalAxis();
    // Before any data arrives, the vertical scale already spans the literal indices 0 to 3, taken
    // from the definition.
    EXPECT_EQ(vertical.GetScale()->GetMinimum(), 0.0);
    EXPECT_EQ(vertical.GetScale()->GetMaximum(), 3.0);
    EXPECT_EQ(vertical.GetFormater()->Format(2.0), "Differential");
    EXPECT_EQ(portlet->GetPreferredHeight(), ExpectedHeight(4));
    // The legend names the graph before any data, and whether data ever comes.
    ASSERT_NE(portlet->GetSerie(), nullptr);
    EXPECT_EQ(portlet->GetSerie()->GetTitle(), "GPS - Mode");
    EXPECT_EQ(portlet->GetSerie()->GetColor(), Presentation::MakeArgb(255, 128, 128, 128));
    EXPECT_EQ(portlet->GetSerie()->GetDataSource(), nullptr);

    // A dataset of the depth channel matches no part of this graph. It stays unused, and the
    // portlet keeps its 150-pixel height.
    auto depth = DepthDataset(&file, kDepthChannel, {1.0F});
    portlet->AttachDataset(depth.get());
    EXPECT_EQ(portlet->GetSerie()->GetDataSource(), nullptr) << "another channel";
    EXPECT_FALSE(depth->IsInUse());
    EXPECT_EQ(portlet->GetRect().Height(), 150);

    auto first = GpsDataset(&file, {{0, 0, 0}, {1, 1, 1}});
    // The first matching dataset builds the chronogram and resizes the rect to the preferred
    // height. Its top stays at 10.
    portlet->AttachDataset(first.get());
    ASSERT_EQ(portlet->GetPlot().GetSeries().size(), 1U);
    EXPECT_EQ(portlet->GetPlot().GetSeries().front().get(), portlet->GetSerie());
    EXPECT_EQ(portlet->GetRect(), (SPixelRect{10, 10, 412, 10 + ExpectedHeight(4)})) << "top kept";
    EXPECT_EQ(first->GetUseCount(portlet.get()), 1);
    const CVlm1DGraphDataSourceEnum* source = SourceOf(*portlet);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetDataset(), first.get());
    EXPECT_EQ(source->GetFieldIndex(), static_cast<std::int32_t>(kGpsModeItem));
    EXPECT_EQ(source->GetTimeOffset().GetTicks(), 2 * kS);
    // The source's range end is the 10 s end given to SetTimeRange.
    EXPECT_EQ(source->GetRangeEnd().GetTicks(), 10 * kS);

    // A second dataset replaces the first.
    auto second = GpsDataset(&file, {{2, 2, 2}});
    portlet->AttachDataset(second.get());
    EXPECT_FALSE(first->IsInUse());
    EXPECT_EQ(second->GetUseCount(portlet.get()), 1);
    EXPECT_EQ(SourceOf(*portlet)->GetDataset(), second.get());
    EXPECT_EQ(portlet->GetDataset(), second.get());
    // Attaching the same dataset again does not add a second reference.
    portlet->AttachDataset(second.get());
    EXPECT_EQ(second->GetUseCount(portlet.get()), 1);

    // Detaching a dataset the portlet does not hold leaves its current source in place.
    portlet->DetachDataset(first.get()); // not its own: nothing
    EXPECT_EQ(SourceOf(*portlet)->GetDataset(), second.get());
    portlet->DetachDataset(second.get());
    EXPECT_FALSE(second->IsInUse());
    EXPECT_EQ(portlet->GetSerie()->GetDataSource(), nullptr);
    EXPECT_EQ(portlet->GetDataset(), nullptr);
}

// The loop checks two ways of having no definition: no data model at all, and a model whose layer
// has no enum definition for field 0. Both give a single state labelled "0".
TEST_F(EnumPortletTest, WithoutItsDefinitionTheGraphHasOneUnnamedState)
{
    const Metier_Velmar_DataModel::CVlmDataModel* const models[] = {nullptr, &model};
    for (const Metier_Velmar_DataModel::CVlmDataModel* dataModel : models) {
        // The field is changed before MakePortlet because the portlet reads the definition when it
        // is built. Reassigning `portlet` destroys the previous one.
        if (dataModel != nullptr)
            graph.m_fieldIndex = 0; // the layer has no enum definition there
        portlet = MakePortlet(dataModel);
        const auto& vertical = portlet->GetPlot().GetVerticalAxis();
        EXPECT_EQ(vertical.GetScale()->GetMinimum(), 0.0);
        EXPECT_EQ(vertical.GetScale()->GetMaximum(), 0.0);
        EXPECT_EQ(vertical.GetFormater()->Format(0.0), "0");
        EXPECT_EQ(portlet->GetPreferredHeight(), ExpectedHeight(1));
    }
}

TEST_F(EnumPortletTest, StatesAreDrawnAsLevelsOfTheirCategory)
{
    // Two seconds per state, then a mixed second, then RTK fixed.
    auto dataset = GpsDataset(&file, {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {2, 2, 2}, {2, 2, 2},
                                      {2, 1, 3}, {3, 3, 3}, {3, 3, 3}, {3, 3, 3}});
    portlet->AttachDataset(dataset.get());
    const QImage image = DrawPortlet(*portlet, 430, 200);
    const QRectF area = PlottingAreaInHost(*portlet);
    const auto* scale = portlet->GetPlot().GetVerticalAxis().GetScale();
    const QColor grey(128, 128, 128);
    for (int state = 0; state < 4; ++state) {
        SCOPED_TRACE(state);
        // The level of each state, a little after the second it starts.
        const double seconds = state == 3 ? 8.5 : 2.0 * state + 0.5;
        const int x = static_cast<int>(area.left() + area.width() * seconds / 10.0);
        const float pixel = scale->ValueToPixel(state, static_cast<float>(area.height()));
        // ValueToPixel counts from the bottom of the plotting area, so the host y is the area's
        // bottom minus that pixel.
        const int y = static_cast<int>(area.top() + area.height() - pixel);
        // A window three pixels high allows one pixel of rounding either side of the level.
        EXPECT_GE(CountColor(image, grey, QRect(x, y - 1, 1, 3)), 1);
    }
    // The mixed second (5.5 s to 6.5 s) is a band from the first state's level to the last's.
    const int x = static_cast<int>(area.left() + area.width() * 6.0 / 10.0);
    const auto levelY = [&](int state) {
        return static_cast<int>(area.top() + area.height() - scale->ValueToPixel(state, static_cast<float>(area.height())));
    };
    // The band covers from just inside the top level down to just inside the bottom level. It is
    // grey two pixels below state 3's y, at states 2 and 1, and two pixels above state 0's y.
    for (const int y : {levelY(3) + 2, levelY(2), levelY(1), levelY(0) - 2})
        EXPECT_EQ(image.pixelColor(x, y), grey) << y;
    EXPECT_NE(image.pixelColor(x, levelY(3) - 3), grey) << "the band ends at the last level";
}

// Only the portlet's own file changes the offset. Another file's change leaves 0, and the own
// file's change gives 1 s.
TEST_F(EnumPortletTest, TimeOffsetsZoomAndPanMoveOnlyTheTime)
{
    auto dataset = GpsDataset(&file, {{0, 0, 0}});
    portlet->AttachDataset(dataset.get());
    file.m_timeOffset = CDateTimeSpan(kS);
    Metier_Velmar::CVlmDataFile elsewhere("extra.velin", &parameters);
    portlet->OnDataFileTimeOffsetChanged(&elsewhere);
    EXPECT_EQ(SourceOf(*portlet)->GetTimeOffset().GetTicks(), 0);
    portlet->OnDataFileTimeOffsetChanged(&file);
    EXPECT_EQ(SourceOf(*portlet)->GetTimeOffset().GetTicks(), kS);
    parameters.m_sensors.push_back(std::make_unique<Metier_Velmar::CVlmSensor>(&parameters));
    Metier_Velmar::CVlmSensor* sensor = parameters.m_sensors.back().get();
    // The sensor is bound to the GPS channel of this file, so its 1 s adds to the file's 1 s,
    // giving 2 s.
    sensor->m_channel = file.AddChannel(kGpsChannel, "GPS", "");
    sensor->m_timeOffset = CDateTimeSpan(kS);
    portlet->OnSensorTimeOffsetChanged(sensor);
    EXPECT_EQ(SourceOf(*portlet)->GetTimeOffset().GetTicks(), 2 * kS);

    const QRectF area = PlottingAreaInHost(*portlet);
    double fx = 0.5, fy = 0.5;
    // Zooming by 0.5 about the area's left edge keeps the start at 0 and halves the span: 0 to 10
    // s becomes 0 to 5 s.
    portlet->ZoomAt(static_cast<int>(area.left()), static_cast<int>(area.top()), fx, fy);
    // A purely vertical drag moves neither the time range nor the enum's fixed 0 to 3 scale.
    portlet->Pan(0, 40);
    CDateTimeSpan start, end;
    portlet->GetTimeRange(start, end);
    EXPECT_EQ(start.GetTicks(), 0);
    EXPECT_EQ(end.GetTicks(), 5 * kS);
    EXPECT_EQ(SourceOf(*portlet)->GetRangeEnd().GetTicks(), 5 * kS);
    EXPECT_EQ(portlet->GetPlot().GetVerticalAxis().GetScale()->GetMaximum(), 3.0);
}
