#pragma once

#include "gui/app/document/DocumentEx.h"
#include "gui/app/document/SimulationRun.h"
#include "gui/app/document/UpdateHint.h"

namespace Application_Velmar {

// A run without an engine: a start succeeds at once (hint 24) unless told to fail, a stop
// ends the run (hint 25), and FinishEngine lets the next poll find it ended, as an engine that
// ended by itself. Stands for the document's engine run in the tests of the rows and views.
class CVlmSimulationRunPlaceholder : public IVlmSimulationRun {
public:
    explicit CVlmSimulationRunPlaceholder(Application::CDocumentEx& document) : m_document(document) {}

    bool StartSimulation() override
    {
        ++m_starts;
        if (IsSimulationRunning() || !m_startSucceeds)
            return false;
        m_running = true;
        m_engineRuns = true;
        m_document.UpdateAllViews(nullptr, kHintProcessingStarted);
        return true;
    }

    bool StopSimulation() override
    {
        ++m_stops;
        if (!m_engineRuns)
            return false;
        m_engineRuns = false;
        EndOfRun();
        return true;
    }

    bool IsSimulationRunning() override
    {
        if (m_engineRuns)
            return true;
        EndOfRun();
        return false;
    }

    // Starts that follow fail (as a refused start does) while false.
    void SetStartSucceeds(bool succeeds) { m_startSucceeds = succeeds; }
    // The engine ends by itself: the next poll finds the run over.
    void FinishEngine() { m_engineRuns = false; }
    int GetStartCount() const { return m_starts; }
    int GetStopCount() const { return m_stops; }

private:
    void EndOfRun()
    {
        if (!m_running)
            return;
        m_running = false;
        m_document.UpdateAllViews(nullptr, kHintProcessingEnded);
    }

    Application::CDocumentEx& m_document;
    bool m_startSucceeds = true;
    bool m_running = false;   // a run started and its end not yet seen
    bool m_engineRuns = false;
    int m_starts = 0;
    int m_stops = 0;
};

} // namespace Application_Velmar
