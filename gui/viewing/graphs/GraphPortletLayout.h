#pragma once

#include "gui/viewing/graphs/VisibleSpan.h"
#include "gui/viewing/plot/Plot2DGeometry.h"

namespace Presentation_Velmar_Graphics {

using Application_Velmar::CDateTimeSpan;
using Application_Velmar::SVisibleSpan;
using Outils_Plot2D::RectF;

enum class E_graphPortletKind { Enum, Measure };

// The legend's column, on the left of a graph.
inline constexpr int kGraphLegendWidth = 150;
// Kept free left of the widest vertical label, so that it stands apart from the legend.
inline constexpr int kVerticalLabelGap = 12;

// Where a graph portlet puts its plot inside its content area: the plot's rectangle in content
// coordinates, the legend's and the plotting area's in the plot's. The measure graph keeps one
// pixel more on the right and at the bottom for the plot's outline.
struct SGraphPortletLayout {
    RectF plot;
    RectF legend;
    RectF plottingArea;
};

// For a content area `contentWidth` x `contentHeight`, vertical labels `leftMargin` wide,
// horizontal labels `labelHeight` high, with or without the legend. A content area too small
// gives a plotting area without positive width or height, which draws nothing.
SGraphPortletLayout LayOutGraphPortlet(E_graphPortletKind kind, int contentWidth, int contentHeight, int leftMargin,
                                       float labelHeight, bool legendShown);

// The left margin that holds vertical labels `labelWidth` wide with the gap before them; 0
// without labels.
int VerticalLabelMargin(double labelWidth);

// The least height of a portlet whose legend entries take `entriesHeight` pixels, with the
// frame's top and bottom margins: the legend rectangle of the layout then holds them all.
int GraphHeightForLegend(E_graphPortletKind kind, float entriesHeight, int topMargin, int bottomMargin);

// The time axis as the mouse reads it, the same for both kinds: from L + 150 over w - L - 152
// pixels with the legend, from L over w - L - 2 without.
struct STimeAxis {
    int left = 0;
    int width = 0;
};
STimeAxis TimeAxisOf(int contentWidth, int leftMargin, bool legendShown);

// The time at x (content coordinates): range start + trunc((x - left) / width * length). False,
// and `time` untouched, when x is off the axis, the axis has no width or the range is not valid.
bool PointToTime(const STimeAxis& axis, int x, const SVisibleSpan& range, CDateTimeSpan& time);

// A time as the percentage of the range that the horizontal scales run over (0 to 100); false
// for a range without length.
bool TimeToPercent(const CDateTimeSpan& time, const SVisibleSpan& range, double& percent);

// The height that shows `stateCount` states 1.2 text lines each, with the top margin, the
// horizontal labels and a few pixels: n * 1.2 * Hv + top + 2 + 2 + Hh + 2, rounded (single
// precision, as the text heights).
int EnumGraphPreferredHeight(int stateCount, float verticalTextHeight, float horizontalTextHeight, int topMargin);

} // namespace Presentation_Velmar_Graphics
