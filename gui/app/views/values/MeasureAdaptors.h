#pragma once

#include "gui/viewing/graphs/MeasureKindTable.h"

namespace Metier_UserInterface_Text {
class CNumericValueAdaptor;
}

namespace Application_Velmar {

class CVlmAdaptorSet;

// The application's shared adaptor in a measure kind's slot; null for plain numbers.
const Metier_UserInterface_Text::CNumericValueAdaptor* MeasureAdaptor(CVlmAdaptorSet& adaptors, E_measureAdaptor slot);

} // namespace Application_Velmar
