#pragma once

#include "platform/Thread.h"

namespace Outils {

// Base of every worker thread. A subclass puts its work in Run (and optionally a start-up step
// in InitInstance) and its own stop signal in Stop:
//
//     bool CWorker::Stop() { m_stopEvent.Set(); platform::YieldThread(); return CThread::Stop(); }
//
// The object is owned by its creator and outlives its thread. Threads are never killed: a
// stop is cooperative, the work polls its stop signal. Terminate asks for the stop and waits
// for the end, so the owner calls it before it destroys anything the work uses. A subclass
// destructor must call Terminate itself, since its Stop is no longer reachable from here.
class CThread {
public:
    CThread() = default;
    // Waits for a thread that still runs (never call it from the thread itself).
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Start-up step, run on the new thread before Run; false ends the thread without Run.
    virtual bool InitInstance() { return true; }
    // The thread's body; its result is the thread's exit code. The base ends at once with 0.
    virtual int Run() { return 0; }

    // Asks the running thread to stop (through Stop) and waits until it has ended; then the
    // thread is forgotten. Nothing happens when no thread was started.
    virtual void Terminate();
    // Starts a new run. False while the previous run is still going or when no thread can be
    // created. Yields once after a successful start.
    virtual bool Start();
    // True when no thread runs (any more); an ended thread is then forgotten. False while it
    // runs. Subclasses signal their stop event or flag first, then report through this.
    virtual bool Stop();

    // True while a started run has not ended.
    bool IsRunning() const { return m_thread.IsRunning(); }
    // Exit code of the last ended run (0 before).
    int GetExitCode() const { return m_thread.ExitCode(); }

private:
    platform::Thread m_thread;
};

} // namespace Outils
