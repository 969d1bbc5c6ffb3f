#pragma once

#include "gui/tools/ChildOutputLines.h"
#include "gui/tools/Process.h"
#include "gui/tools/RemoteProcessReceiverThread.h"
#include "platform/Pipe.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace Communication_Processus {

// A child driven over its standard streams: command words go to its standard input, its
// standard output is cut into lines and each line into words for OnCommand, its standard
// error is drained and only its tail kept. Two receiver threads read the two output pipes.
//
// StartRemote, SendCommand, Close, IsRunning and Terminate belong to one thread (the
// user-interface thread); OnCommand runs on the standard-output receiver. A subclass whose
// OnCommand uses its own members calls StopReceivers first thing in its destructor.
class CRemoteProcess : public CProcess {
public:
    // Longest line taken from a child; a longer one is dropped.
    static constexpr std::size_t kMaxLineLength = CChildOutputLines::kDefaultMaxLine;
    // Bytes of standard error kept, the last ones.
    static constexpr std::size_t kStderrTailSize = 4096;

    CRemoteProcess();
    // Stops the receivers and closes the pipes; the child itself is left alone.
    ~CRemoteProcess() override;

    // Makes the three pipes, starts the child on them and starts both receivers. False, with
    // nothing left open and no child held, when a pipe cannot be made or the child cannot be
    // started (GetStartError says why).
    bool StartRemote(const std::vector<std::string>& argv);
    // Writes one command line made of `word` (quoted when it holds a blank or a tab) to the
    // child. A child that has ended makes the write fail quietly. Returns 0.
    int SendCommand(const std::string& word);
    // Waits until both receivers have ended or the timeout passes; true when both ended.
    bool WaitReceivers(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
    // Forgets the child, stops the receivers and closes the pipes; closing the command pipe
    // ends the child's standard input.
    void Close() override;

    // The last bytes the child wrote on its standard error (at most kStderrTailSize).
    std::string GetStderrTail() const;

    // A chunk read by a receiver.
    void OnReceivedData(EChildStream stream, const char* data, std::size_t size);

protected:
    // One line's words (never empty). The base does nothing.
    virtual int OnCommand(const std::vector<std::string>& words);
    // A chunk of standard error. The base keeps the tail.
    virtual void OnStderr(const char* data, std::size_t size);
    // Wakes and joins both receivers.
    void StopReceivers();

private:
    void ClosePipes();

    platform::CUniqueFd m_commandPipe;
    platform::CUniqueFd m_outputPipe;
    platform::CUniqueFd m_errorPipe;
    CRemoteProcessReceiverThread m_outputReceiver;
    CRemoteProcessReceiverThread m_errorReceiver;
    CChildOutputLines m_pendingOutput; // standard-output receiver only
    mutable std::mutex m_stderrMutex;
    std::string m_stderrTail;
};

} // namespace Communication_Processus
