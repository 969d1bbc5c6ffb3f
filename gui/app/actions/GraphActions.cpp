#include "gui/app/actions/GraphActions.h"

namespace Application_Velmar_Action {

IMPLEMENT_DYNAMIC_CLASS(CVlmActAdd1DGraphMeasure, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAdd1DGraphEnum, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAdd1DCurve, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChange1DCurve, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActRemove1DCurve, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActRemove1DGraph, Application_Velmar::CVlmUserAction)

// The project holds no graph settings until the graph model is in: every action refuses
// silently.
bool CVlmActAdd1DGraphMeasure::Execute() { return false; }
bool CVlmActAdd1DGraphEnum::Execute() { return false; }
bool CVlmActAdd1DCurve::Execute() { return false; }
bool CVlmActChange1DCurve::Execute() { return false; }
bool CVlmActRemove1DCurve::Execute() { return false; }
bool CVlmActRemove1DGraph::Execute() { return false; }

} // namespace Application_Velmar_Action
