/*
 * Forwards each call of the run interface unchanged to the project document, which owns the run's
 * state.
 */
#include "gui/app/frame/DocumentSimulationRun.h"

#include "gui/app/shell/ProjectDocument.h"

namespace Application_Velmar {

bool CVlmDocumentSimulationRun::StartSimulation() { return m_document.StartSimulation(); }

bool CVlmDocumentSimulationRun::StopSimulation() { return m_document.StopSimulation(); }

bool CVlmDocumentSimulationRun::IsSimulationRunning() { return m_document.IsSimulationRunning(); }

} // namespace Application_Velmar
