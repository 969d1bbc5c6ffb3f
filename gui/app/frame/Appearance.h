#pragma once

#include <QPalette>

namespace Application_Velmar {

// Colour themes of general/appearance: 0 "standard", 1 "blue", 2 "black", 3 "silver"; any
// other code is "blue".
int NormalizedAppearance(int code);
QPalette AppearancePalette(int code);
// Installs the Fusion style (once) and the theme's palette on the application; the property
// grids paint with the palette in the black and silver themes.
void ApplyAppearanceToApplication(int code);

} // namespace Application_Velmar
