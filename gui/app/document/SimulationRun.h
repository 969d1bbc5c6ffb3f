#pragma once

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

} // namespace Application_Velmar
