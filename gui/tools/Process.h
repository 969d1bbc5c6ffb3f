#pragma once

#include "platform/ChildProcess.h"

#include <string>
#include <utility>
#include <vector>

namespace Communication_Processus {

// Owner of one child process. The child is held from a successful Start until Close; the
// object never kills it unless asked (Terminate).
class CProcess {
public:
    CProcess() = default;
    // Lets a child that still runs go on.
    virtual ~CProcess();
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    // Starts the child from an argument vector (argv[0] the program's path). `in`, `out` and
    // `err` become its standard streams; -1 leaves that one this process's own. False when a
    // child is still held or the program cannot be started (GetStartError says why).
    virtual bool Start(const std::vector<std::string>& argv, int in, int out, int err);
    // Forgets the child (which is not stopped).
    virtual void Close();

    // True while a child is held and runs; false before any start, after its end and when its
    // state cannot be read.
    bool IsRunning();
    // Kills the child, then Close. The child ends by SIGKILL.
    void Terminate();
    // Asks the child to end (SIGTERM) and returns at once: the child stays held, so that its
    // owner can see it end, or kill it with Terminate. False when none runs.
    bool AskToEnd();

    bool HoldsChild() const { return m_child.IsHeld(); }
    // The held child's process id; 0 when none is held.
    // How the child ended: the held one, or the last one closed after its end. False while it
    // runs, and when no ended child is known since the last start.
    bool GetExit(platform::SChildExit& exit);
    const std::string& GetStartError() const { return m_startError; }

protected:
    void SetStartError(std::string error) { m_startError = std::move(error); }

private:
    platform::CChildProcess m_child;
    std::string m_startError;
    bool m_lastExitKnown = false;
    platform::SChildExit m_lastExit;
};

} // namespace Communication_Processus
