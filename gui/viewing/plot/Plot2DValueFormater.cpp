/*
 * Tick labels: two-decimal fixed text, category names looked up in a map, and a pass that adds
 * decimals to every label of an axis until neighbouring labels differ. FormatTickLabels only calls
 * Format and FormatWithExtraDecimals, so it works with any formatter.
 */
#include "gui/viewing/plot/Plot2DValueFormater.h"

#include "adaptors/text/NumberText.h"
#include "gui/viewing/plot/Plot2DNumbers.h"

#include <algorithm>

namespace Outils_Plot2D {

IMPLEMENT_DYNAMIC_CLASS(CPlot2DValueFormater, Persistance::CObject)
IMPLEMENT_DYNAMIC_CLASS(CPlot2DSimpleFormater, CPlot2DValueFormater)
IMPLEMENT_DYNAMIC_CLASS(CPlot2DChronogramFormater, CPlot2DValueFormater)

namespace {

// Only adjacent labels are compared, which is enough for increasing ticks.
bool HasEqualNeighbours(const std::vector<std::string>& labels)
{
    for (std::size_t i = 1; i < labels.size(); ++i)
        if (labels[i] == labels[i - 1])
            return true;
    return false;
}

} // namespace

std::vector<std::string> FormatTickLabels(const CPlot2DValueFormater& formater, const std::vector<double>& ticks)
{
    std::vector<std::string> labels;
    labels.reserve(ticks.size());
    for (const double tick : ticks)
        labels.push_back(formater.Format(tick));
    // Each pass reformats every tick with one more decimal, up to kMaxExtraTickDecimals: 0.035 and
    // 0.045 both read 0.04 with two decimals and differ with three.
    for (int extra = 1; extra <= kMaxExtraTickDecimals && HasEqualNeighbours(labels); ++extra) {
        std::vector<std::string> finer;
        finer.reserve(ticks.size());
        for (const double tick : ticks)
            finer.push_back(formater.FormatWithExtraDecimals(tick, extra));
        // Labels that stay the same mean the formatter adds no decimals, so further passes would
        // not change anything.
        if (finer == labels)
            break;
        labels = std::move(finer);
    }
    return labels;
}

std::string CPlot2DSimpleFormater::Format(double value) const
{
    return Metier_UserInterface_Text::FormatFixed(value, 2);
}

std::string CPlot2DSimpleFormater::FormatWithExtraDecimals(double value, int extraDecimals) const
{
    return Metier_UserInterface_Text::FormatFixed(value, 2 + std::max(0, extraDecimals));
}

std::string CPlot2DChronogramFormater::Format(double value) const
{
    // Same rounding as the category scale: 0.49 gives category 0 and 0.5 gives 1.
    const std::int32_t category = TruncateToInt32(value + 0.5);
    const auto label = m_labels.find(category);
    if (label != m_labels.end())
        return label->second;
    return std::to_string(category);
}

} // namespace Outils_Plot2D
