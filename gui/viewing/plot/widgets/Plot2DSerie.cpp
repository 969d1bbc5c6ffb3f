/*
 * Supplies the series base's dynamic-class implementation; its other members are defined inline.
 */
#include "gui/viewing/plot/widgets/Plot2DSerie.h"

namespace Outils_Plot2D {

IMPLEMENT_DYNAMIC_CLASS(CPlot2DSerie, Persistance::CObject)

} // namespace Outils_Plot2D
