#pragma once

namespace Metier_Velmar {
class CVlmSimulationParameters;
}

namespace Application_Velmar {

// Product mode of an INS equipment code: 3 for codes 1 and 2, 2 for the land systems 13
// and 15, 1 for the airborne system 14, 0 for any other.
int ProductModeOfEquipment(int equipmentCode);
// The mode of a project's parameters; 0 without a project.
int ProductModeOf(const Metier_Velmar::CVlmSimulationParameters* parameters);
// Main menu (1050 + mode) and processing-view context menu (1080 + mode) of a mode.
int MainMenuOfProductMode(int mode);
int ProcessingMenuOfProductMode(int mode);

} // namespace Application_Velmar
