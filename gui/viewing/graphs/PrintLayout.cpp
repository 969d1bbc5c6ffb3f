/*
 * Lays the view's graphs out for printing in two passes. PaginateGraphs splits the graphs into
 * pages, and PlacePrintedGraphs then positions the graphs of one page. Both turn the centimetre
 * margins into printer pixels with the printer's resolution and scale each graph to the usable
 * width, so both need the same graphs, printer and margins for placements to match the page table.
 */
#include "gui/viewing/graphs/PrintLayout.h"

#include "gui/viewing/plot/Plot2DNumbers.h"

#include <algorithm>

namespace Application_Velmar {

using Outils_Plot2D::TruncateToInt32;

namespace {

constexpr double kCentimetresPerInch = 2.54;

} // namespace

std::vector<SPrintedPageInfo> PaginateGraphs(const std::vector<SGraphExtent>& graphs, const SPrinterPage& printer,
                                             const SPrintMargins& margins)
{
    // Printer pixels per centimetre. The margins are truncated to whole pixels before being taken
    // off the physical size, as in PlacePrintedGraphs.
    const double fx = printer.pixelsPerInchX / kCentimetresPerInch;
    const double fy = printer.pixelsPerInchY / kCentimetresPerInch;
    const double usableWidth = printer.physicalWidth - TruncateToInt32((margins.left + margins.right) * fx);
    const double usableHeight = printer.physicalHeight - TruncateToInt32((margins.top + margins.bottom) * fy);
    const double spacing = margins.verticalSpacing * fy;

    std::vector<SPrintedPageInfo> pages;
    double used = 0.0;
    std::size_t onPage = 0;
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        const SGraphExtent& graph = graphs[i];
        // Height once scaled to the usable width: a 400x200 graph on a 1800-pixel usable width
        // prints 900 high. A graph without width counts as zero high.
        const double printed = graph.width > 0 ? double(graph.height) * usableWidth / graph.width : 0.0;
        // onPage is 0 at the start and after a graph that filled a page alone, so this graph opens
        // a new page. An oversized one leaves onPage at 0, so no graph can join it.
        if (onPage == 0) {
            pages.push_back({i, i});
            if (printed < usableHeight) {
                used = printed;
                onPage = 1;
            } else {
                used = 0.0;
            }
        } else if (printed >= usableHeight) {
            pages.push_back({i, i});
            used = 0.0;
            onPage = 0;
        } else if (used + printed + spacing > usableHeight) {
            pages.push_back({i, i});
            used = printed;
            onPage = 1;
        } else {
            pages.back().lastGraph = i;
            used += printed + spacing;
            ++onPage;
        }
    }
    return pages;
}

std::vector<SPrintedGraphPlace> PlacePrintedGraphs(const SPrintedPageInfo& page,
                                                   const std::vector<SGraphExtent>& graphs,
                                                   const SPrinterPage& printer, const SPrintMargins& margins)
{
    std::vector<SPrintedGraphPlace> places;
    if (page.firstGraph > page.lastGraph || page.lastGraph >= graphs.size())
        return places;
    const double left = margins.left * printer.pixelsPerInchX / kCentimetresPerInch;
    const double right = margins.right * printer.pixelsPerInchX / kCentimetresPerInch;
    const double top = margins.top * printer.pixelsPerInchY / kCentimetresPerInch;
    const double bottom = margins.bottom * printer.pixelsPerInchY / kCentimetresPerInch;
    const double spacing = margins.verticalSpacing * printer.pixelsPerInchY / kCentimetresPerInch;
    // Shifted by the unprintable edge so that coordinates start at the printable area's corner.
    const int x = TruncateToInt32(left) - printer.physicalOffsetX;
    const int topY = TruncateToInt32(top) - printer.physicalOffsetY;
    const double usableWidth = printer.physicalWidth - TruncateToInt32(left + right);
    const double usableHeight = printer.physicalHeight - TruncateToInt32(top + bottom);

    int y = topY;
    for (std::size_t i = page.firstGraph; i <= page.lastGraph; ++i) {
        // The graph is recorded with its frame, one pixel wider and higher than it shows.
        const double recordedWidth = double(graphs[i].width) + 1.0;
        const double recordedHeight = double(graphs[i].height) + 1.0;
        double printedWidth = 0.0;
        double printedHeight = 0.0;
        if (recordedWidth > 0.0 && recordedHeight > 0.0) {
            double k = usableWidth / recordedWidth;
            printedHeight = k * recordedHeight;
            printedWidth = k * recordedWidth;
            const double room = std::max(0.0, usableHeight - (double(y) - topY));
            // Both sides scale by room over height: recorded 900x450 at k = 2 prints 1800x900, and
            // with 600 of room k becomes 4/3, giving 1200x600. No room left gives zero size.
            if (printedHeight > room && printedHeight != 0.0) {
                k = k * room / printedHeight;
                printedHeight = k * recordedHeight;
                printedWidth = k * recordedWidth;
            }
        }
        places.push_back({i, x, y, TruncateToInt32(printedWidth), TruncateToInt32(printedHeight)});
        y = TruncateToInt32(double(y) + TruncateToInt32(spacing) + TruncateToInt32(printedHeight));
    }
    return places;
}

} // namespace Application_Velmar
