/*
 * Wires a child to three pipes. Commands go out on the command pipe, and two receiver threads feed
 * the output and error pipes back through OnReceivedData. There, standard output is cut into lines
 * and word lists for OnCommand, while standard error only trims a tail under a mutex.
 */
#include "gui/tools/RemoteProcess.h"

#include "common/console/RemoteProcessNotifier.h"
#include "gui/tools/CommandWords.h"
#include "platform/StandardInput.h"

namespace Communication_Processus {

CRemoteProcess::CRemoteProcess()
    : m_outputReceiver(*this, EChildStream::Output), m_errorReceiver(*this, EChildStream::Error)
{
}

CRemoteProcess::~CRemoteProcess()
{
    StopReceivers();
    ClosePipes();
}

bool CRemoteProcess::StartRemote(const std::vector<std::string>& argv)
{
    // A command written to a child that has ended must fail, not end this process.
    platform::IgnoreBrokenPipe();
    if (HoldsChild()) {
        SetStartError("a child process is still held");
        return false;
    }
    // Receivers of an earlier run may still be reading the old pipes, so they are stopped before
    // those pipes are closed and the line buffer is cleared.
    StopReceivers();
    ClosePipes();
    m_pendingOutput.Clear();
    {
        std::lock_guard lock(m_stderrMutex);
        m_stderrTail.clear();
    }

    platform::CUniqueFd childInput, childOutput, childError;
    // The child reads childInput while this process writes m_commandPipe; the output and error
    // pipes run the other way, with their read ends kept here.
    if (!platform::CreatePipe(childInput, m_commandPipe) || !platform::CreatePipe(m_outputPipe, childOutput) ||
        !platform::CreatePipe(m_errorPipe, childError)) {
        SetStartError("cannot make the pipes of the child process");
        ClosePipes();
        return false;
    }
    if (!CProcess::Start(argv, childInput.Get(), childOutput.Get(), childError.Get())) {
        ClosePipes();
        return false;
    }
    // The child's ends are closed here (leaving scope), so that the pipes break with the child.
    if (!m_outputReceiver.Begin(m_outputPipe.Get()) || !m_errorReceiver.Begin(m_errorPipe.Get())) {
        // Terminate kills the child and, through the overriding Close, stops any receiver already
        // begun and closes the pipes.
        Terminate();
        return false;
    }
    return true;
}

int CRemoteProcess::SendCommand(const std::string& word)
{
    if (!m_commandPipe.IsOpen())
        return 0;
    const std::string line = CRemoteProcessNotifier::FormatLine({word}) + "\n";
    platform::WriteAll(m_commandPipe.Get(), line.data(), line.size());
    return 0;
}

bool CRemoteProcess::WaitReceivers(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const bool output = m_outputReceiver.WaitEnded(deadline);
    const bool error = m_errorReceiver.WaitEnded(deadline);
    return output && error;
}

void CRemoteProcess::Close()
{
    CProcess::Close();
    StopReceivers();
    ClosePipes();
}

std::string CRemoteProcess::GetStderrTail() const
{
    std::lock_guard lock(m_stderrMutex);
    return m_stderrTail;
}

void CRemoteProcess::OnReceivedData(EChildStream stream, const char* data, std::size_t size)
{
    if (stream == EChildStream::Error) {
        OnStderr(data, size);
        return;
    }
    m_pendingOutput.Append(data, size, [this](const std::string& line) {
        std::vector<std::string> words;
        // Lines that cannot be cut into words, or that give no words, are dropped, so OnCommand
        // never sees an empty list.
        if (CutCommandWords(line, words) && !words.empty())
            OnCommand(words);
    });
}

int CRemoteProcess::OnCommand(const std::vector<std::string>&)
{
    return 0;
}

void CRemoteProcess::OnStderr(const char* data, std::size_t size)
{
    std::lock_guard lock(m_stderrMutex);
    // A chunk at least as long as the tail replaces it outright with its own last bytes: with the
    // 4096-byte limit, a 5000-byte chunk keeps bytes 904 to 4999.
    if (size >= kStderrTailSize) {
        m_stderrTail.assign(data + size - kStderrTailSize, kStderrTailSize);
        return;
    }
    m_stderrTail.append(data, size);
    if (m_stderrTail.size() > kStderrTailSize)
        m_stderrTail.erase(0, m_stderrTail.size() - kStderrTailSize);
}

void CRemoteProcess::StopReceivers()
{
    m_outputReceiver.Terminate();
    m_errorReceiver.Terminate();
}

void CRemoteProcess::ClosePipes()
{
    m_commandPipe.Reset();
    m_outputPipe.Reset();
    m_errorPipe.Reset();
}

} // namespace Communication_Processus
