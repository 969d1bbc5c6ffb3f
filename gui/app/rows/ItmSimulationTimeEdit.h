#pragma once

#include "common/time/DateTimeSpan.h"
#include "gui/grid/model/HGItmEdit.h"
#include "gui/app/model/SimulationTimeAdaptor.h"

#include <string>

namespace Application_Velmar {

using Outils_Controles_HierarchicalGrid::CHGItmEdit;

// A processing time (span from the mission's time zero) shown as elapsed time or as a UTC
// date of the project, through the simulation-time adaptor (not owned). With allowEmpty an
// empty text stands for no time (an invalid span).
class CItmSimulationTimeEdit : public CHGItmEdit {
public:
    CItmSimulationTimeEdit(const Outils_Temps::CDateTimeSpan& span, int labelId,
                           const Metier_Velmar::CVlmSimulationParameters* parameters,
                           const Metier_Velmar::CVlmSimulationTimeAdaptor* adaptor, bool allowEmpty);

    void SetValue(const Outils_Temps::CDateTimeSpan& span);
    // Marked invalid for an empty row.
    Outils_Temps::CDateTimeSpan GetValue() const { return m_value; }
    bool OnValueChanging(bool cancel, std::string& text) override;

private:
    std::string Format(const Outils_Temps::CDateTimeSpan& span) const;

    Outils_Temps::CDateTimeSpan m_value;
    const Metier_Velmar::CVlmSimulationParameters* m_parameters;
    const Metier_Velmar::CVlmSimulationTimeAdaptor* m_adaptor;
    bool m_allowEmpty;
};

} // namespace Application_Velmar
