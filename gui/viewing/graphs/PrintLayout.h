#pragma once

#include <cstddef>
#include <vector>

namespace Application_Velmar {

// What printing needs of the printer's page, in printer pixels.
struct SPrinterPage {
    int physicalWidth = 0;
    int physicalHeight = 0;
    int pixelsPerInchX = 0;
    int pixelsPerInchY = 0;
    int physicalOffsetX = 0; // unprintable edge, left
    int physicalOffsetY = 0; // unprintable edge, top
};

// Page margins and the space between graphs, in centimetres.
struct SPrintMargins {
    double left = 2.0;
    double right = 2.0;
    double top = 2.0;
    double bottom = 2.0;
    double verticalSpacing = 0.5;
};

// A graph as the view shows it, in screen pixels.
struct SGraphExtent {
    int width = 0;
    int height = 0;
};

// One printed page: the graphs first to last (indexes in the view's order).
struct SPrintedPageInfo {
    std::size_t firstGraph = 0;
    std::size_t lastGraph = 0;
    bool operator==(const SPrintedPageInfo&) const = default;
};

// Where a graph prints on its page, in printer pixels from the printable area's corner.
struct SPrintedGraphPlace {
    std::size_t graph = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const SPrintedGraphPlace&) const = default;
};

// The page table: every graph is scaled to the usable width and the graphs fill the pages
// in order, `verticalSpacing` apart; a graph as high as the usable height or higher gets a
// page of its own. Made for the printer that will print the pages.
std::vector<SPrintedPageInfo> PaginateGraphs(const std::vector<SGraphExtent>& graphs, const SPrinterPage& printer,
                                             const SPrintMargins& margins);

// The graphs of `page`, each recorded one pixel larger than it shows, scaled to the usable
// width, stacked down from the top margin. A graph taller than the room left below the graphs
// above it on the page (never less than none) is shrunk to that room, keeping its aspect.
// Empty when the page names graphs that do not exist.
std::vector<SPrintedGraphPlace> PlacePrintedGraphs(const SPrintedPageInfo& page,
                                                   const std::vector<SGraphExtent>& graphs,
                                                   const SPrinterPage& printer, const SPrintMargins& margins);

} // namespace Application_Velmar
