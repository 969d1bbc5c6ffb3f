#pragma once

#include "common/time/DateTimeSpan.h"
#include "gui/app/grid/model/HGItmEdit.h"

#include <string>

namespace Metier_Velmar {
class CVlmSimulationParameters;
}

namespace Application_Velmar {

using Outils_Controles_HierarchicalGrid::CHGItmEdit;

// What the simulation-time row asks of the simulation-time adaptor.
class ISimulationTimeText {
public:
    virtual ~ISimulationTimeText() = default;
    virtual bool Format(const Metier_Velmar::CVlmSimulationParameters& parameters, std::string& text,
                        const Outils_Temps::CDateTimeSpan& span) const = 0;
    virtual bool Parse(Outils_Temps::CDateTimeSpan& span, const std::string& text,
                       const Metier_Velmar::CVlmSimulationParameters& parameters) const = 0;
};

// A processing time (span from the mission's time zero) shown as elapsed time or as a UTC
// date of the project. With allowEmpty an empty text stands for no time (an invalid span).
class CItmSimulationTimeEdit : public CHGItmEdit {
public:
    CItmSimulationTimeEdit(const Outils_Temps::CDateTimeSpan& span, int labelId,
                           const Metier_Velmar::CVlmSimulationParameters* parameters,
                           const ISimulationTimeText* adaptor, bool allowEmpty);

    void SetValue(const Outils_Temps::CDateTimeSpan& span);
    // Marked invalid for an empty row.
    Outils_Temps::CDateTimeSpan GetValue() const { return m_value; }
    bool OnValueChanging(bool cancel, std::string& text) override;

private:
    std::string Format(const Outils_Temps::CDateTimeSpan& span) const;

    Outils_Temps::CDateTimeSpan m_value;
    const Metier_Velmar::CVlmSimulationParameters* m_parameters;
    const ISimulationTimeText* m_adaptor;
    bool m_allowEmpty;
};

} // namespace Application_Velmar
