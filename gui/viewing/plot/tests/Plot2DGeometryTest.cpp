/*
 * Checks curve geometry, chronogram strokes and the cardinal spline against pixel coordinates
 * worked out by hand. Small scales and areas keep the numbers simple, each following from (X +
 * xs(x), Y + H - ys(y)). The stream operators let gtest print points and strokes when a comparison
 * fails, and Line and Band build the expected strokes.
 */
#include "FakeDataSource.h"

#include "gui/viewing/plot/Plot2DChronogramGeometry.h"
#include "gui/viewing/plot/Plot2DCurveGeometry.h"
#include "gui/viewing/plot/Plot2DScale.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Outils_Plot2D;

namespace Outils_Plot2D {
// Declared in the library's namespace, so gtest finds them by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const PointF& p) { return out << '(' << p.x << ", " << p.y << ')'; }
std::ostream& operator<<(std::ostream& out, const CPlot2DChronogramStroke& s)
{
    if (s.kind == CPlot2DChronogramStroke::Line)
        return out << "line " << s.from << " - " << s.to;
    return out << "band " << s.band.x << ' ' << s.band.y << ' ' << s.band.width << ' ' << s.band.height;
}
} // namespace Outils_Plot2D

namespace {

CPlot2DChronogramStroke Line(float x1, float y1, float x2, float y2)
{
    return {CPlot2DChronogramStroke::Line, {x1, y1}, {x2, y2}, {}};
}
CPlot2DChronogramStroke Band(float x, float y, float w, float h)
{
    return {CPlot2DChronogramStroke::Band, {}, {}, {x, y, w, h}};
}

} // namespace

TEST(Plot2DGeometryTest, CurveEnvelopeRunsAlongTheMinimaAndBackAlongTheMaxima)
{
    const CPlot2DLinearScale xs(0.0, 100.0, 10.0);
    const CPlot2DLinearScale ys(0.0, 10.0, 1.0);
    // Each x unit is one pixel from X 10; y maps 5 pixels per unit up from the bottom at 70, so y
    // 5 gives 45 and y 10 gives 20.
    const RectF area{10.0F, 20.0F, 100.0F, 50.0F};
    // The middle sample cannot be read: it keeps the coordinates read last.
    const FakeDataSource source({{0, 5, 4, 6}, {50, 2, 1, 3, false}, {100, 10, 10, 10}}, true, 10.0);
    CPlot2DCurveGeometry geometry;
    ASSERT_TRUE(BuildCurveGeometry(&source, &xs, &ys, area, geometry));
    EXPECT_EQ(geometry.points, (std::vector<PointF>{{10, 45}, {10, 45}, {110, 20}}));
    // A sample width of 10 puts the corners at x ± 5. Minima run forward (4 gives 50, 10 gives
    // 20), then maxima run back right corner first (10 gives 20, 6 gives 40). The unreadable
    // middle sample repeats the first sample's corners in both runs, as when maxima are read
    // forward and emitted in reverse.
    EXPECT_EQ(geometry.envelope, (std::vector<PointF>{{5, 50},
                                                      {15, 50},
                                                      {5, 50},
                                                      {15, 50},
                                                      {105, 20},
                                                      {115, 20},
                                                      {115, 20},
                                                      {105, 20},
                                                      {15, 40},
                                                      {5, 40},
                                                      {15, 40},
                                                      {5, 40}}));
}

TEST(Plot2DGeometryTest, CurveWithoutExtremaHasOnlyItsLine)
{
    const CPlot2DLinearScale xs(0.0, 100.0, 10.0);
    const CPlot2DLinearScale ys(0.0, 10.0, 1.0);
    const RectF area{0.0F, 0.0F, 100.0F, 10.0F};
    // An unreadable first sample takes the coordinates (0, 0).
    const FakeDataSource source({{40, 3, 0, 0, false}, {60, 4}}, false, 1.0);
    CPlot2DCurveGeometry geometry;
    geometry.envelope.resize(8); // left from an earlier drawing with extrema
    ASSERT_TRUE(BuildCurveGeometry(&source, &xs, &ys, area, geometry));
    // x 60 stays 60 and y 4 gives 10 - 4 = 6; the unreadable first sample's (0, 0) lands at (0,
    // 10).
    EXPECT_EQ(geometry.points, (std::vector<PointF>{{0, 10}, {60, 6}}));
    EXPECT_TRUE(geometry.envelope.empty());
    EXPECT_FALSE(BuildCurveGeometry(&source, nullptr, &ys, area, geometry));
    EXPECT_FALSE(BuildCurveGeometry(nullptr, &xs, &ys, area, geometry));
    // After the failed builds the points are empty rather than the earlier two.
    EXPECT_TRUE(geometry.points.empty());
}

class ChronogramGeometryTest : public ::testing::Test {
protected:
    ChronogramGeometryTest() { ys.SetRange(0.0, 3.0); } // levels 25 (1), 15 (2); band from 5 to 35

    std::vector<CPlot2DChronogramStroke> Strokes(const FakeDataSource& source)
    {
        // x values map one to one; category c sits at 40 - (c + 0.5) / 4 * 40.
        return BuildChronogramStrokes(&source, &xs, &ys, RectF{0.0F, 0.0F, 100.0F, 40.0F});
    }

    CPlot2DLinearScale xs{0.0, 100.0, 10.0};
    CPlot2DChronogramScale ys;
};

TEST_F(ChronogramGeometryTest, SingleStateSamplesMakeOneStepLine)
{
    const FakeDataSource source({{5, 1}, {15, 1}, {25, 2}}, false, 10.0);
    // Segments span x ± 5. Neighbours are joined by a vertical at their shared edge, which has
    // zero length when the level does not change.
    EXPECT_EQ(Strokes(source), (std::vector<CPlot2DChronogramStroke>{Line(0, 25, 10, 25), Line(10, 25, 10, 25),
                                                                     Line(10, 25, 20, 25), Line(20, 25, 20, 25),
                                                                     Line(20, 25, 20, 15), Line(20, 15, 30, 15)}));
}

TEST_F(ChronogramGeometryTest, RunsOfMixedSamplesBecomeFullHeightBands)
{
    const FakeDataSource source({{5, 1, 1, 1}, {15, 1, 0, 2}, {25, 2, 1, 3}, {35, 2, 2, 2}, {45, 0, 0, 1}}, true, 10.0);
    // Samples whose minimum and maximum differ (the second, third and fifth) become bands over x
    // 10 to 30 and 40 to 50, spanning y 5 to 35; the fourth keeps its line.
    EXPECT_EQ(Strokes(source), (std::vector<CPlot2DChronogramStroke>{
                                   Line(0, 25, 10, 25), Line(10, 25, 10, 25), Band(10, 5, 20, 30), Line(30, 15, 40, 15),
                                   Line(40, 15, 40, 15), Line(40, 15, 40, 35), Band(40, 5, 10, 30)}));
}

TEST_F(ChronogramGeometryTest, NarrowSamplesDrawOnlyTheSteps)
{
    const FakeDataSource source({{5, 1}, {6, 2}}, false, 0.5);
    // With width 0.5 the expected strokes are only the level-1 line from x 5 to 6 and the step to
    // level 2.
    EXPECT_EQ(Strokes(source), (std::vector<CPlot2DChronogramStroke>{Line(5, 25, 6, 25), Line(6, 25, 6, 15)}));
    EXPECT_TRUE(BuildChronogramStrokes(&source, &xs, nullptr, RectF{}).empty());
}

TEST(Plot2DGeometryTest, CardinalSplinePassesThroughEveryPointWithTangentsAlongTheNeighbours)
{
    // The chord around (6, 6) is (12, 0) and a sixth of it is (2, 0), giving (4, 6) and (8, 6); at
    // the ends the chord to the neighbour, (6, 6), gives (1, 1).
    const std::vector<PointF> points{{0, 0}, {6, 6}, {12, 0}};
    // Tangent 0.5 x chord, control points a third of it away: 1/6 of the chord.
    EXPECT_EQ(CardinalSplineBeziers(points), (std::vector<PointF>{{0, 0}, {1, 1}, {4, 6}, {6, 6}, {8, 6}, {11, 1}, {12, 0}}));
    // Without tension the segments are straight: the control points lie on the points.
    EXPECT_EQ(CardinalSplineBeziers(points, 0.0F),
              (std::vector<PointF>{{0, 0}, {0, 0}, {6, 6}, {6, 6}, {6, 6}, {12, 0}, {12, 0}}));
    // Fewer than two points make no segment, so there are no points at all.
    EXPECT_TRUE(CardinalSplineBeziers(std::vector<PointF>{{3, 4}}).empty());
    EXPECT_TRUE(CardinalSplineBeziers({}).empty());
}
