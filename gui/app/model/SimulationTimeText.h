#pragma once

#include "gui/app/model/SimulationTimeAdaptor.h"
#include "gui/viewing/graphs/SimulationTimeText.h"

namespace Metier_Velmar {

// The application's simulation-time adaptor as the graphs' time axis reads it. Holds the
// adaptor, which it does not own, so that a change of mode or notation shows at once.
class CVlmSimulationTimeText final : public Presentation_Velmar_Graphics::IVlmSimulationTimeText {
public:
    explicit CVlmSimulationTimeText(const CVlmSimulationTimeAdaptor& adaptor) : m_adaptor(adaptor) {}

    std::int32_t GetMode() const override { return m_adaptor.GetMode(); }
    bool Format(const CVlmSimulationParameters& parameters, std::string& text,
                const Outils_Temps::CDateTimeSpan& time) const override
    {
        return m_adaptor.Format(parameters, text, time);
    }
    // Through copies of the span and date adaptors whose precisions are raised.
    bool FormatWithExtraDecimals(const CVlmSimulationParameters& parameters, std::string& text,
                                 const Outils_Temps::CDateTimeSpan& time, int extraDecimals) const override;

private:
    const CVlmSimulationTimeAdaptor& m_adaptor;
};

} // namespace Metier_Velmar
