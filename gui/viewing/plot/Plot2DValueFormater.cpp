#include "gui/viewing/plot/Plot2DValueFormater.h"

#include "adaptors/text/NumberText.h"
#include "gui/viewing/plot/Plot2DNumbers.h"

namespace Outils_Plot2D {

IMPLEMENT_DYNAMIC_CLASS(CPlot2DValueFormater, Persistance::CObject)
IMPLEMENT_DYNAMIC_CLASS(CPlot2DSimpleFormater, CPlot2DValueFormater)
IMPLEMENT_DYNAMIC_CLASS(CPlot2DChronogramFormater, CPlot2DValueFormater)

std::string CPlot2DSimpleFormater::Format(double value) const
{
    return Metier_UserInterface_Text::FormatFixed(value, 2);
}

std::string CPlot2DChronogramFormater::Format(double value) const
{
    const std::int32_t category = TruncateToInt32(value + 0.5);
    const auto label = m_labels.find(category);
    if (label != m_labels.end())
        return label->second;
    return std::to_string(category);
}

} // namespace Outils_Plot2D
