#pragma once

namespace Application {
class CDocumentEx;
}

namespace Application_Velmar {

// The document's members that run the processing engine, as the processing view's button
// calls them. User-interface thread only.
class IVlmSimulationRun {
public:
    virtual ~IVlmSimulationRun() = default;
    // True when the engine has been started.
    virtual bool StartSimulation() = 0;
    // True when the engine was running at the call.
    virtual bool StopSimulation() = 0;
    // True while the engine runs; the first call that finds a run ended performs its end
    // (hint 25).
    virtual bool IsSimulationRunning() = 0;
};

// A run without an engine: a start succeeds at once (hint 24) unless told to fail, a stop
// ends the run (hint 25), and FinishEngine lets the next poll find it ended, as an engine that
// ended by itself. Stands for the document's engine run where none is wired.
class CVlmSimulationRunPlaceholder : public IVlmSimulationRun {
public:
    explicit CVlmSimulationRunPlaceholder(Application::CDocumentEx& document) : m_document(document) {}

    bool StartSimulation() override;
    bool StopSimulation() override;
    bool IsSimulationRunning() override;

    // Starts that follow fail (as a refused start does) while false.
    void SetStartSucceeds(bool succeeds) { m_startSucceeds = succeeds; }
    // The engine ends by itself: the next poll finds the run over.
    void FinishEngine() { m_engineRuns = false; }
    int GetStartCount() const { return m_starts; }
    int GetStopCount() const { return m_stops; }

private:
    void EndOfRun();

    Application::CDocumentEx& m_document;
    bool m_startSucceeds = true;
    bool m_running = false;   // a run started and its end not yet seen
    bool m_engineRuns = false;
    int m_starts = 0;
    int m_stops = 0;
};

} // namespace Application_Velmar
