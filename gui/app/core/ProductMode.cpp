/*
 * Maps an INS equipment code to a product mode, and a product mode to its menu resource
 * identifiers.
 */
#include "gui/app/core/ProductMode.h"

#include "model/parameters/SimulationParameters.h"

namespace Application_Velmar {

int ProductModeOfEquipment(int equipmentCode)
{
    switch (equipmentCode) {
    case 1:
    case 2: return 3;
    case 13:
    case 15: return 2;
    case 14: return 1;
    default: return 0;
    }
}

int ProductModeOf(const Metier_Velmar::CVlmSimulationParameters* parameters)
{
    // A missing parameters object, INS configuration or INS type gives mode 0, the same as an
    // unknown equipment code.
    if (parameters == nullptr || !parameters->m_insConfiguration || !parameters->m_insConfiguration->m_insType)
        return 0;
    return ProductModeOfEquipment(parameters->m_insConfiguration->m_insType->m_equipment);
}

int MainMenuOfProductMode(int mode) { return 1050 + mode; }

int ProcessingMenuOfProductMode(int mode) { return 1080 + mode; }

} // namespace Application_Velmar
