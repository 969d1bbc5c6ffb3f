#pragma once

#include "engine/interfaces/IKalfusNotification.h"
#include "engine/manager/KalfusRemoteNotifier.h"
#include "engine/worker/KalfusWorkerThread.h"
#include "model/parameters/ParametersFile.h"
#include "model/parameters/SimulationParameters.h"
#include "platform/Event.h"
#include "platform/StandardInput.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>

namespace enginetest {

// A new file at `path` (never one that is there), open for reading and writing as a run makes
// its intermediate files; -1 when it cannot be made.
inline int CreateNewFile(const std::filesystem::path& path)
{
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// Collects the protocol lines that the program would write, from any thread. The date of the
// start message is replaced by "<date>" so that sequences can be compared whole.
class RecordingNotifier : public Communication_Interfaces::IKalfusNotification {
public:
    void OnProgress(float value) override
    {
        Add(Application_Kalfus::CKalfusRemoteNotifier::FormatProgress(value));
    }
    void OnMessage(int level, int code, const std::string& text) override
    {
        std::string shown = text;
        const std::string start = "Starting simulation (";
        const auto at = shown.find(" at ");
        if (shown.rfind(start, 0) == 0 && at != std::string::npos && shown.size() >= 3 &&
            shown.compare(shown.size() - 3, 3, "...") == 0)
            shown = shown.substr(0, at) + " at <date>...";
        Add(Application_Kalfus::CKalfusRemoteNotifier::FormatMessage(level, code, shown));
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    void Add(std::string line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(std::move(line));
    }
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// A worker whose stages follow a script and record their calls.
class ScriptedWorker : public Application_Kalfus::CKalfusWorkerThread {
public:
    using CKalfusWorkerThread::CKalfusWorkerThread;

    bool openOk = true;
    int rate = 100;
    bool rateAccepted = true;
    bool forwardSetUpOk = true;
    bool forwardOk = true;
    bool backwardSetUpOk = true;
    bool backwardOk = true;
    bool mergeOk = true;
    bool forwardWaitsForStop = false; // the forward pass runs until it sees a stop
    double elapsedSeconds = 3725.0;
    // Set while the forward pass runs.
    platform::Event forwardRunning{true, false};
    // The call ("delete-writers", "release") where the job sets `paused` and waits for `goOn`.
    std::string pauseIn;
    platform::Event paused{true, false};
    platform::Event goOn{true, false};

    // Read after the job has ended (the join orders the accesses).
    std::vector<std::string> calls;

protected:
    void BuildJobObjects() override { calls.push_back("build"); }
    bool OpenInputFiles() override
    {
        calls.push_back("open");
        if (!openOk)
            SendMessage(2, "Failed to open main input data file");
        return openOk;
    }
    bool DetectImuRate(int& measured) override
    {
        calls.push_back("rate");
        measured = rate;
        return rateAccepted;
    }
    std::string GetAlgorithmVersion() override { return "149"; }
    bool SetUpForwardPass() override { return Step("setup-forward", forwardSetUpOk); }
    bool RunForwardPass() override
    {
        calls.push_back("forward");
        forwardRunning.Set();
        if (forwardWaitsForStop) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!IsStopRequested() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return true; // a stopped pass ends normally; the stop decides the outcome
        }
        return forwardOk;
    }
    bool SetUpBackwardPass() override { return Step("setup-backward", backwardSetUpOk); }
    bool RunBackwardPass() override { return Step("backward", backwardOk); }
    bool RunMergePass() override { return Step("merge", mergeOk); }
    void DeleteWriters() override { Pause("delete-writers"); }
    void ReleaseJobObjects() override { Pause("release"); }
    std::time_t Now() const override { return m_clockCalls++ == 0 ? 1000 : 1000 + static_cast<std::time_t>(elapsedSeconds); }

private:
    void Pause(const char* name)
    {
        calls.push_back(name);
        if (pauseIn == name) {
            paused.Set();
            goOn.Wait(std::chrono::seconds(20));
        }
    }
    bool Step(const char* name, bool ok)
    {
        calls.push_back(name);
        if (!ok)
            SendMessage(2, std::string(name) + " failed");
        return ok;
    }
    mutable int m_clockCalls = 0;
};

// Parameters with the given input and output files and processing mode (0 one pass, 1 two).
inline std::unique_ptr<Metier_Velmar::CVlmSimulationParameters> MakeParameters(const std::string& input,
                                                                              const std::string& output,
                                                                              int mode = 0)
{
    auto parameters = std::make_unique<Metier_Velmar::CVlmSimulationParameters>();
    parameters->m_processingMode = mode;
    parameters->m_inputDataFile->m_path = input;
    parameters->m_outputDataFile->m_path = output;
    return parameters;
}

inline bool WriteParameters(const std::string& path, const std::string& input, const std::string& output,
                            int mode = 0)
{
    std::string error;
    return Metier_Velmar::WriteParametersFile(*MakeParameters(input, output, mode), path, error);
}

} // namespace enginetest
