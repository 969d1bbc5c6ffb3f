#pragma once

#include "gui/viewing/plot/Plot2DValueFormater.h"

#include <functional>

namespace Metier_UserInterface_Text {
class CNumericValueAdaptor;
}
namespace Metier_Velmar {
class CVlmSimulationParameters;
}
namespace Outils_Plot2D {
class CPlot2DScale;
}

namespace Presentation_Velmar_Graphics {

class IVlmSimulationTimeText;

// Vertical labels written by one of the application's numeric adaptors (in its current unit
// for a physical quantity); empty without an adaptor or when it refuses the value.
class CVlm1DGraphNumericAdaptorFormater : public Outils_Plot2D::CPlot2DValueFormater {
    DECLARE_DYNAMIC_CLASS(CVlm1DGraphNumericAdaptorFormater)
public:
    explicit CVlm1DGraphNumericAdaptorFormater(const Metier_UserInterface_Text::CNumericValueAdaptor* adaptor)
        : m_adaptor(adaptor) {}

    std::string Format(double value) const override;
    // As the adaptor writes it with its precision raised by `extraDecimals`, all its other
    // settings kept.
    std::string FormatWithExtraDecimals(double value, int extraDecimals) const override;
    const Metier_UserInterface_Text::CNumericValueAdaptor* GetAdaptor() const { return m_adaptor; }

private:
    const Metier_UserInterface_Text::CNumericValueAdaptor* m_adaptor; // not owned
};

// Time labels: the percent of the visible range turned back into a time and written as an
// elapsed time or a date. Reads the scale that the horizontal axis holds when it formats;
// empty when that is not the graphs' time scale or its range is empty.
class CVlm1DGraphTimeAdaptorFormater : public Outils_Plot2D::CPlot2DValueFormater {
    DECLARE_DYNAMIC_CLASS(CVlm1DGraphTimeAdaptorFormater)
public:
    using ScaleOfAxis = std::function<const Outils_Plot2D::CPlot2DScale*()>;

    // None of them is owned.
    CVlm1DGraphTimeAdaptorFormater(const IVlmSimulationTimeText* timeText,
                                   const Metier_Velmar::CVlmSimulationParameters* parameters, ScaleOfAxis scaleOfAxis)
        : m_timeText(timeText), m_parameters(parameters), m_scaleOfAxis(std::move(scaleOfAxis)) {}

    std::string Format(double value) const override;
    // The time written with more decimals of the second, where the time text has them.
    std::string FormatWithExtraDecimals(double value, int extraDecimals) const override;

private:
    std::string FormatTime(double value, int extraDecimals) const;

    const IVlmSimulationTimeText* m_timeText;
    const Metier_Velmar::CVlmSimulationParameters* m_parameters;
    ScaleOfAxis m_scaleOfAxis;
};

} // namespace Presentation_Velmar_Graphics
