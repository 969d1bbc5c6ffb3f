#include "gui/viewing/graphs/Vlm1DGraphFormaters.h"

#include "adaptors/numeric/NumericValueAdaptor.h"
#include "gui/viewing/graphs/SimulationTimeText.h"
#include "gui/viewing/graphs/Vlm1DGraphSimulationTimeScale.h"
#include "gui/viewing/graphs/VisibleSpan.h"

#include <cmath>

namespace Presentation_Velmar_Graphics {

IMPLEMENT_DYNAMIC_CLASS(CVlm1DGraphNumericAdaptorFormater, Outils_Plot2D::CPlot2DValueFormater)
IMPLEMENT_DYNAMIC_CLASS(CVlm1DGraphTimeAdaptorFormater, Outils_Plot2D::CPlot2DValueFormater)

std::string CVlm1DGraphNumericAdaptorFormater::Format(double value) const {
    std::string text;
    if (m_adaptor == nullptr || !m_adaptor->Format(value, text))
        return {};
    return text;
}

std::string CVlm1DGraphTimeAdaptorFormater::Format(double value) const {
    const Outils_Plot2D::CPlot2DScale* scale = m_scaleOfAxis ? m_scaleOfAxis() : nullptr;
    const auto* timeScale = dynamic_cast<const CVlm1DGraphSimulationTimeScale*>(scale);
    if (timeScale == nullptr || m_timeText == nullptr || m_parameters == nullptr)
        return {};
    const CDateTimeSpan length = timeScale->m_rangeEnd - timeScale->m_rangeStart;
    std::int64_t offset = 0;
    if (!length.IsValid() || length.GetTicks() == 0 ||
        !Application_Velmar::ToTicks(std::trunc(static_cast<double>(length.GetTicks()) / 100.0 * value), offset))
        return {};
    const CDateTimeSpan time = timeScale->m_rangeStart + CDateTimeSpan(offset);
    std::string text;
    if (!time.IsValid() || !m_timeText->Format(*m_parameters, text, time))
        return {};
    return text;
}

} // namespace Presentation_Velmar_Graphics
