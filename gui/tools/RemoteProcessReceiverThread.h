#pragma once

#include "common/console/Thread.h"
#include "platform/Event.h"
#include "platform/StandardInput.h"

#include <chrono>
#include <memory>

namespace Communication_Processus {

class CRemoteProcess;

// Which of a child's output streams a receiver reads.
enum class EChildStream { Output, Error };

// Reads one of a child's output pipes on its own thread and hands every chunk to its owner.
// It ends by itself at the end of the pipe (the child and its copies of the pipe are gone) or
// when stopped: the read waits on the pipe and on a wake-up event, so a stop never depends on
// the child.
class CRemoteProcessReceiverThread : public Outils::CThread {
public:
    static constexpr std::size_t kChunkSize = 1024;

    CRemoteProcessReceiverThread(CRemoteProcess& owner, EChildStream stream);
    ~CRemoteProcessReceiverThread() override;

    // Starts reading `fd` (owned by the caller, open until the thread is joined).
    bool Begin(int fd);
    // Wakes the pending read; true once the thread has ended.
    bool Stop() override;
    // Waits until the thread has ended or the deadline passes; true when it has ended (or
    // never ran).
    bool WaitEnded(std::chrono::steady_clock::time_point deadline);

    int Run() override;

private:
    CRemoteProcess& m_owner;
    const EChildStream m_stream;
    std::unique_ptr<platform::WakeableReader> m_reader;
    platform::Event m_ended{true, true};
};

} // namespace Communication_Processus
