/*
 * Wraps the placeholder run. After each start, stop or query it passes the placeholder's running
 * state to the document through SetSimulationRunning.
 */
#include "gui/app/frame/DocumentRunPlaceholder.h"

#include "gui/app/shell/ProjectDocument.h"

namespace Application_Velmar {

CVlmDocumentRunPlaceholder::CVlmDocumentRunPlaceholder(CVlmProjectDocument& document)
    : CVlmSimulationRunPlaceholder(document), m_document(document)
{
}

bool CVlmDocumentRunPlaceholder::StartSimulation()
{
    const bool started = CVlmSimulationRunPlaceholder::StartSimulation();
    // The returned value is dropped; the call is made for its side effect of pushing the new state
    // to the document.
    IsSimulationRunning();
    return started;
}

bool CVlmDocumentRunPlaceholder::StopSimulation()
{
    const bool stopped = CVlmSimulationRunPlaceholder::StopSimulation();
    IsSimulationRunning();
    return stopped;
}

bool CVlmDocumentRunPlaceholder::IsSimulationRunning()
{
    const bool running = CVlmSimulationRunPlaceholder::IsSimulationRunning();
    m_document.SetSimulationRunning(running);
    return running;
}

} // namespace Application_Velmar
