/*
 * Registers the abstract sample source with the persistence runtime-class system.
 */
#include "gui/viewing/plot/Plot2DDataSource.h"

namespace Outils_Plot2D {

IMPLEMENT_DYNAMIC_CLASS(CPlot2DDataSource, Persistance::CObject)

} // namespace Outils_Plot2D
