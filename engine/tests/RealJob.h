#pragma once
// One job of the real worker (set-up, passes, estimation core) on generated files.

#include "EngineTestSupport.h"

#include "platform/StandardInput.h"
#include "testsupport/TempDir.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace enginetest {

class FixedClockWorkerThread : public Application_Kalfus::CKalfusWorkerThread {
public:
    using CKalfusWorkerThread::CKalfusWorkerThread;

protected:
    std::time_t Now() const override { return 1000; }
};

struct RealJobResult {
    int exitCode = -1;
    // The protocol lines, without the progress lines between 0 and 100 (they depend on speed).
    std::vector<std::string> lines;

    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    long Count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
    // Lines that begin with `prefix`.
    std::vector<std::string> Starting(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& line : lines)
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }
};

// Runs a job on `parameters` (read from `parametersPath`, none when empty) with the configuration
// text written in `dir` ("" for none).
inline RealJobResult RunRealJob(const Metier_Velmar::CVlmSimulationParameters& parameters,
                              const std::filesystem::path& dir, const std::string& configuration,
                              const std::string& parametersPath = "")
{
    RealJobResult run;
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return run;
    {
        platform::WakeableReader reader(fds[0]);
        RecordingNotifier notifier;
        FixedClockWorkerThread worker(&notifier, nullptr, &reader);
        std::string path;
        if (!configuration.empty()) {
            path = (dir / "Kalfus.conf.xml").string();
            testsupport::WriteFileBytes(path, configuration);
        }
        worker.SetConfigurationPath(path);
        worker.SetParameters(&parameters);
        worker.SetParametersPath(parametersPath);
        if (worker.Start()) {
            worker.WaitForEnd();
            run.exitCode = worker.GetExitCode();
        }
        for (const auto& line : notifier.Lines())
            if (line.rfind("progress ", 0) != 0 || line == "progress 0.000000" || line == "progress 100.000000")
                run.lines.push_back(line);
    }
    ::close(fds[0]);
    ::close(fds[1]);
    return run;
}

} // namespace enginetest
