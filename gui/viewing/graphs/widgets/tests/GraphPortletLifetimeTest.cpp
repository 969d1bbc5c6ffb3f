// Datasets and portlets going in either order: nothing is read after it is freed, nothing is
// left counted.
#include "gui/viewing/graphs/Vlm1DGraphEnum.h"
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphEnumPortlet.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphMeasurePortlet.h"
#include "gui/viewing/graphs/widgets/tests/GraphPortletFixture.h"
#include "gui/viewing/plot/widgets/Plot2DSerieChronogram.h"
#include "gui/viewing/plot/widgets/Plot2DSerieCurve.h"
#include "model/files/DataFile.h"

#include <gtest/gtest.h>

using namespace Presentation_Velmar_Graphics;
using namespace graphtest;
using Metier_Velmar_Graphics::CVlm1DCurve;
using Presentation::SPixelRect;

namespace {

// A measure graph of the GPS altitude and an enum graph of the GPS mode: both read the GPS
// channel's datasets.
class GraphPortletLifetimeTest : public ::testing::Test {
protected:
    // The altitude curve is added in the constructor, before any test builds a portlet, so every
    // measure portlet from MakeMeasure starts with an altitude series. `altitude` is a raw pointer
    // into m_curves and stays valid while measureGraph lives.
    GraphPortletLifetimeTest()
    {
        measureGraph.m_curves.push_back(
            std::make_unique<CVlm1DCurve>(&measureGraph, &file, kGpsChannel, CKvfVelinGpsPacketV2::E_altitude, "Altitude"));
        altitude = measureGraph.m_curves.back().get();
    }

    std::unique_ptr<CVlm1DGraphMeasurePortlet> MakeMeasure()
    {
        // Both portlets share one container and the same 0 to 4 s view. The enum portlet sits just
        // below this one, from y 150.
        auto portlet = std::make_unique<CVlm1DGraphMeasurePortlet>(SPixelRect{0, 0, 400, 150}, &container,
                                                                   &measureGraph, nullptr, nullptr, nullptr, 1.0);
        portlet->SetTimeRange(CDateTimeSpan(0), CDateTimeSpan(4 * kS));
        return portlet;
    }
    std::unique_ptr<CVlm1DGraphEnumPortlet> MakeEnum()
    {
        auto portlet = std::make_unique<CVlm1DGraphEnumPortlet>(SPixelRect{0, 150, 400, 250}, &container, &enumGraph,
                                                                nullptr, nullptr, nullptr);
        portlet->SetTimeRange(CDateTimeSpan(0), CDateTimeSpan(4 * kS));
        return portlet;
    }

    // Every portlet is a local of a test body, so it is destroyed before these members. `file` is
    // declared before both graphs because they keep `&file`.
    FakeContainer container;
    Metier_Velmar::CVlmDataFile file{"mission.velin", nullptr};
    Metier_Velmar_Graphics::CVlm1DGraphMeasure measureGraph{nullptr, 13};
    Metier_Velmar_Graphics::CVlm1DGraphEnum enumGraph{"GPS mode", nullptr, &file, kGpsChannel, kGpsModeItem, "Mode"};
    CVlm1DCurve* altitude = nullptr;
};

} // namespace

TEST_F(GraphPortletLifetimeTest, DatasetSharedByTwoPortletsLeavesBothBeforeItsPacketsGo)
{
    auto measure = MakeMeasure();
    auto enumPortlet = MakeEnum();
    auto dataset = GpsDataset(&file, {{0, 0, 0}, {1, 0, 2}, {3, 3, 3}});
    measure->AttachDataset(dataset.get());
    enumPortlet->AttachDataset(dataset.get());
    // Attaching counts one reference for each portlet that uses the dataset, here one for each.
    EXPECT_EQ(dataset->GetUseCount(measure.get()), 1);
    EXPECT_EQ(dataset->GetUseCount(enumPortlet.get()), 1);

    // Freeing the dataset while both portlets still use it must clear both series' data sources
    // and both GetDataset results before its packets are freed.
    dataset.reset();
    EXPECT_EQ(measure->GetSerie(altitude)->GetDataSource(), nullptr);
    EXPECT_EQ(measure->GetDataset(altitude), nullptr);
    EXPECT_EQ(enumPortlet->GetSerie()->GetDataSource(), nullptr);
    EXPECT_EQ(enumPortlet->GetDataset(), nullptr);
    // Drawing and fitting read nothing of the freed dataset.
    DrawPortlet(*measure, 400, 250);
    DrawPortlet(*enumPortlet, 400, 250);
    measure->AutoScaleVertical();
}

TEST_F(GraphPortletLifetimeTest, DestroyedPortletsGiveBackEveryReference)
{
    auto first = GpsDataset(&file, {{0, 0, 0}, {2, 2, 2}});
    auto second = GpsDataset(&file, {{1, 1, 1}});
    {
        auto measure = MakeMeasure();
        auto enumPortlet = MakeEnum();
        measure->AttachDataset(first.get());
        enumPortlet->AttachDataset(first.get());
        // A second dataset of the same channel replaces the first in the measure portlet. `first`
        // stays in use only through the enum portlet.
        measure->AttachDataset(second.get());
        // An echo is active when the portlets are destroyed, so their teardown is exercised with
        // one set.
        measure->SetEcho(true, &file, kGpsChannel, altitude->m_fieldIndex, CDateTimeSpan(kS), 3.0);
        EXPECT_TRUE(first->IsInUse());
        EXPECT_TRUE(second->IsInUse());
    }
    // Leaving the scope destroys both portlets, and both datasets drop back to no use.
    EXPECT_FALSE(first->IsInUse());
    EXPECT_FALSE(second->IsInUse());
    // The datasets then go without telling the portlets that are gone.
    first.reset();
    second.reset();
}
