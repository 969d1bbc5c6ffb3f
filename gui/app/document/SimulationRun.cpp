/*
 * Tracks a run with two flags: m_engineRuns follows the engine, while m_running is whether the
 * views were told of a start. Hint 25 therefore goes out once, from whichever of a stop or a later
 * running check first finds the engine ended. Starts and stops are counted even when refused.
 */
#include "gui/app/document/SimulationRun.h"

#include "gui/app/document/DocumentEx.h"
#include "gui/app/document/UpdateHint.h"

namespace Application_Velmar {

bool CVlmSimulationRunPlaceholder::StartSimulation()
{
    ++m_starts;
    // Refused while running or when told to fail, after the counter has already moved.
    if (IsSimulationRunning() || !m_startSucceeds)
        return false;
    m_running = true;
    m_engineRuns = true;
    m_document.UpdateAllViews(nullptr, kHintProcessingStarted);
    return true;
}

bool CVlmSimulationRunPlaceholder::StopSimulation()
{
    ++m_stops;
    if (!m_engineRuns)
        return false;
    m_engineRuns = false;
    EndOfRun();
    return true;
}

bool CVlmSimulationRunPlaceholder::IsSimulationRunning()
{
    if (m_engineRuns)
        return true;
    EndOfRun();
    return false;
}

void CVlmSimulationRunPlaceholder::EndOfRun()
{
    // A second end finds m_running false and sends nothing.
    if (!m_running)
        return;
    m_running = false;
    m_document.UpdateAllViews(nullptr, kHintProcessingEnded);
}

} // namespace Application_Velmar
