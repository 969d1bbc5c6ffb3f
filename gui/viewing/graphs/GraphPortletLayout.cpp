/*
 * Pixel and time arithmetic for graph portlets: the layout rectangles, the margins and heights
 * that fit labels, legend entries or enum states, and the conversions between a mouse x, a time
 * and a percentage of the visible range.
 */
#include "gui/viewing/graphs/GraphPortletLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Presentation_Velmar_Graphics {

SGraphPortletLayout LayOutGraphPortlet(E_graphPortletKind kind, int contentWidth, int contentHeight, int leftMargin,
                                       float labelHeight, bool legendShown)
{
    const bool measure = kind == E_graphPortletKind::Measure;
    // The measure graph's plot ends one pixel short of the content area.
    const int outline = measure ? 1 : 0;
    const auto w = static_cast<float>(contentWidth);
    const auto h = static_cast<float>(contentHeight);
    const auto margin = static_cast<float>(leftMargin);
    const auto legend = static_cast<float>(kGraphLegendWidth);
    SGraphPortletLayout layout;
    // Example, measure kind, 800 x 300, margin 40, labels 14 high, legend shown: plot 799 x 299,
    // legend 295 high, plotting area from x 190, 607 wide and 279 high.
    layout.plot = RectF{0.0F, 0.0F, w - outline, h - outline};
    layout.legend = RectF{0.0F, 2.0F, legend, h - 4.0F - outline};
    layout.plottingArea = RectF{legendShown ? margin + legend : margin, 2.0F,
                                (legendShown ? w - margin - legend - 2.0F : w - margin - 2.0F) - outline,
                                h - 4.0F - outline - labelHeight - 2.0F};
    return layout;
}

int VerticalLabelMargin(double labelWidth)
{
    // The negated test also sends NaN to 0; otherwise 37.2 gives 38 + 12 = 50.
    if (!(labelWidth > 0.0))
        return 0;
    // Beyond any screen, the margin stops growing rather than overflow.
    if (!(labelWidth < 1e6))
        return 1000000 + kVerticalLabelGap;
    return static_cast<int>(std::ceil(labelWidth)) + kVerticalLabelGap;
}

int GraphHeightForLegend(E_graphPortletKind kind, float entriesHeight, int topMargin, int bottomMargin)
{
    // The legend rectangle is 4 pixels shorter than the content area, 5 for the measure graph.
    const int outline = kind == E_graphPortletKind::Measure ? 1 : 0;
    const float entries = std::clamp(entriesHeight, 0.0F, 1e6F);
    // Example: entries 100.3 high, measure kind, margins 20 and 10: 101 + 4 + 1 + 30 = 136.
    return static_cast<int>(std::ceil(entries)) + 4 + outline + topMargin + bottomMargin;
}

STimeAxis TimeAxisOf(int contentWidth, int leftMargin, bool legendShown)
{
    // Same edge and width as the plotting area, but without the outline pixel: width 800 and
    // margin 40 give {190, 608}.
    if (legendShown)
        return {leftMargin + kGraphLegendWidth, contentWidth - leftMargin - kGraphLegendWidth - 2};
    return {leftMargin, contentWidth - leftMargin - 2};
}

bool PointToTime(const STimeAxis& axis, int x, const SVisibleSpan& range, CDateTimeSpan& time)
{
    std::int64_t length = 0;
    if (axis.width <= 0 || x < axis.left || x > axis.left + axis.width ||
        !Application_Velmar::SpanLength(range, length))
        return false;
    std::int64_t offset = 0;
    std::int64_t ticks = 0;
    // Example: with axis {190, 608}, x 494 is halfway, so half the range length is added to the
    // start; the sum is checked for overflow.
    if (!Application_Velmar::ToTicks(static_cast<double>(x - axis.left) / axis.width * static_cast<double>(length),
                                     offset) ||
        __builtin_add_overflow(range.start.GetTicks(), offset, &ticks))
        return false;
    time = CDateTimeSpan(ticks);
    return true;
}

bool TimeToPercent(const CDateTimeSpan& time, const SVisibleSpan& range, double& percent)
{
    const double length = static_cast<double>(range.end.GetTicks()) - static_cast<double>(range.start.GetTicks());
    if (length == 0.0)
        return false;
    // Doubles keep the tick difference from overflowing. Start 0, end 1000 and time 250 give 25;
    // times outside the range fall below 0 or above 100.
    percent = (static_cast<double>(time.GetTicks()) - static_cast<double>(range.start.GetTicks())) * 100.0 / length;
    return true;
}

int EnumGraphPreferredHeight(int stateCount, float verticalTextHeight, float horizontalTextHeight, int topMargin)
{
    const float height = static_cast<float>(stateCount) * 1.2F * verticalTextHeight + static_cast<float>(topMargin) +
                         2.0F + 2.0F + horizontalTextHeight + 2.0F;
    // Adding 0.5 before truncating rounds halves up. Example: 3 states, Hv 10, top 5, Hh 12 give
    // 36 + 5 + 2 + 2 + 12 + 2 = 59.
    const float rounded = std::trunc(height + 0.5F);
    // A state count beyond any screen still gives an integer.
    if (!(rounded < 2147483520.0F))
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

} // namespace Presentation_Velmar_Graphics
