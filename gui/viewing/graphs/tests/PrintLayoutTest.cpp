#include "gui/viewing/graphs/PrintLayout.h"

#include <gtest/gtest.h>

using namespace Application_Velmar;

namespace {

// 254 pixels per inch: 100 pixels per centimetre. 1000 × 1000 usable pixels within margins
// of 1 cm; the spacing of 0.5 cm is 50 pixels.
SPrinterPage Printer() { return {1200, 1200, 254, 254, 30, 40}; }
SPrintMargins Margins() { return {1.0, 1.0, 1.0, 1.0, 0.5}; }

} // namespace

TEST(PrintLayoutTest, GraphsFillThePagesInOrder)
{
    struct Case {
        const char* name;
        std::vector<SGraphExtent> graphs;
        std::vector<SPrintedPageInfo> pages;
    } cases[] = {
        {"two fit, the third starts page 2", {{500, 200}, {500, 200}, {500, 200}}, {{0, 1}, {2, 2}}},
        {"a graph of a page or more is alone", {{500, 200}, {500, 600}, {500, 200}}, {{0, 0}, {1, 1}, {2, 2}}},
        {"first graph taller than a page", {{500, 500}, {500, 100}, {500, 100}}, {{0, 0}, {1, 2}}},
        {"exactly filled page", {{400, 190}, {400, 190}}, {{0, 1}}}, // 475 + 50 + 475
        {"zero width prints nothing", {{0, 300}, {500, 100}}, {{0, 1}}},
        {"no graph", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaginateGraphs(c.graphs, Printer(), Margins()), c.pages) << c.name;
}

TEST(PrintLayoutTest, GraphsPaginatedOnAPagePrintUnshrunk)
{
    // Screen graphs 999 wide are recorded 1000 wide: scale 1 onto the 1000 usable pixels. The
    // second graph ends 950 pixels below the top margin, within the 1000 usable pixels though
    // more than 1000 below the printable area's top.
    const std::vector<SGraphExtent> graphs{{999, 449}, {999, 449}, {999, 449}};
    const auto pages = PaginateGraphs(graphs, Printer(), Margins());
    ASSERT_EQ(pages, (std::vector<SPrintedPageInfo>{{0, 1}, {2, 2}}));
    // x and y start at the margin minus the unprintable edge.
    EXPECT_EQ(PlacePrintedGraphs(pages[0], graphs, Printer(), Margins()),
              (std::vector<SPrintedGraphPlace>{{0, 70, 60, 1000, 450}, {1, 70, 560, 1000, 450}}));
    EXPECT_EQ(PlacePrintedGraphs(pages[1], graphs, Printer(), Margins()),
              (std::vector<SPrintedGraphPlace>{{2, 70, 60, 1000, 450}}));
}

TEST(PrintLayoutTest, AGraphPastTheRoomLeftShrinksKeepingItsAspect)
{
    const std::vector<SGraphExtent> graphs{{999, 599}, {999, 599}, {999, 1999}};
    // Page records made for another page size: the second graph has 350 pixels left.
    const auto places = PlacePrintedGraphs({0, 1}, graphs, Printer(), Margins());
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[1].y, 60 + 600 + 50);
    EXPECT_EQ(places[1].height, 350);
    EXPECT_EQ(places[1].width, 583); // 1000 × 350 / 600
    // A graph alone that is taller than the page fills the usable height.
    const auto alone = PlacePrintedGraphs({2, 2}, graphs, Printer(), Margins());
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].height, 1000);
    EXPECT_EQ(alone[0].width, 500);
    // No room at all: the graph is drawn empty rather than upside down.
    const auto full = PlacePrintedGraphs({2, 0}, graphs, Printer(), Margins());
    EXPECT_TRUE(full.empty());
    const auto overfull = PlacePrintedGraphs({0, 2}, {{999, 999}, {999, 999}, {999, 99}}, Printer(), Margins());
    ASSERT_EQ(overfull.size(), 3u);
    EXPECT_EQ(overfull[1].height, 0);
    EXPECT_EQ(overfull[2].height, 0);
    EXPECT_TRUE(PlacePrintedGraphs({0, 3}, graphs, Printer(), Margins()).empty());
}
