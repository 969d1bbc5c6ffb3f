#pragma once

#include "common/time/DateTimeSpan.h"

#include <cstdint>
#include <string>

namespace Metier_Velmar {
class CVlmSimulationParameters;
}

namespace Presentation_Velmar_Graphics {

// How the application writes processing times: elapsed time, or in UTC mode (with the
// project's reference date) a date. The application's simulation-time adaptor provides it;
// the time axis of the graphs reads it.
class IVlmSimulationTimeText {
public:
    enum E_mode : std::int32_t { ElapsedTime = 0, UtcTime = 1 };

    virtual std::int32_t GetMode() const = 0;
    // False when the time cannot be written.
    virtual bool Format(const Metier_Velmar::CVlmSimulationParameters& parameters, std::string& text,
                        const Outils_Temps::CDateTimeSpan& time) const = 0;
    // The same with `extraDecimals` more decimals of the second; without them, as Format.
    virtual bool FormatWithExtraDecimals(const Metier_Velmar::CVlmSimulationParameters& parameters,
                                         std::string& text, const Outils_Temps::CDateTimeSpan& time,
                                         int extraDecimals) const
    {
        return Format(parameters, text, time);
    }

protected:
    ~IVlmSimulationTimeText() = default;
};

} // namespace Presentation_Velmar_Graphics
