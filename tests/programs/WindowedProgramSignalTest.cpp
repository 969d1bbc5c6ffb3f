// The windowed program ended by SIGTERM or by its session's end (SIGHUP) ends as File > Exit does,
// asking nothing: the parameters file its Process wrote in the temporary folder goes, and an engine
// still running is asked to quit first. It runs on the offscreen platform from links to the built
// programs in a folder of its own (its configuration goes beside it), with a library preloaded that
// presses its Process button as the operator would.
#include "ChildProcess.h"

#include "testsupport/TempDir.h"
#include "testsupport/process/RunProgram.h"
#include "testsupport/process/StopAt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using programtests::CChildProcess;
using programtests::ProgramPath;

namespace
{

namespace fs = std::filesystem;

// The names in `folder` that begin with `prefix`.
std::vector<std::string> NamesBeginningWith(const fs::path& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            names.push_back(entry.path().filename().string());
    return names;
}

// A line "<key>\t..." of /proc/<pid>/status, after its key; empty when there is none.
std::string StatusLine(pid_t pid, const std::string& key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

// A child of `parent` running `program` (as the system names it); -1 when there is none.
pid_t ChildRunning(pid_t parent, const std::string& program)
{
    for (const auto& entry : fs::directory_iterator("/proc"))
    {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        std::istringstream ppid(StatusLine(pid, "PPid"));
        pid_t of = 0;
        if (ppid >> of && of == parent && testsupport::ProcessState(pid) != 'Z')
        {
            std::istringstream named(StatusLine(pid, "Name"));
            std::string text;
            if (named >> text && text == program)
                return pid;
        }
    }
    return -1;
}

// Whether `signal` waits to be handled by the process (it is stopped).
bool Pending(pid_t pid, int signal)
{
    const unsigned long long bit = 1ull << (signal - 1);
    for (const char* key : {"SigPnd", "ShdPnd"})
    {
        std::istringstream mask(StatusLine(pid, key));
        unsigned long long value = 0;
        if (mask >> std::hex >> value && (value & bit) != 0)
            return true;
    }
    return false;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(120))
{
    const auto limit = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TEST(WindowedProgram, AQuitSignalEndsItAsExitDoesAndItsParametersFileGoes)
{
    const struct
    {
        const char* name;
        int signal;
        bool engineRuns;  // at the signal: stopped as it makes its result
    } cases[] = {
        {"SIGTERM", SIGTERM, false},
        {"SIGHUP, the session's end", SIGHUP, false},
        {"SIGTERM while the engine runs", SIGTERM, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path bin = dir / "bin";
        const fs::path temp = dir / "tmp";
        fs::create_directories(bin);
        fs::create_directories(temp);
        for (const char* program : {"MarvoINS", "Kalfus"})
        {
            std::error_code ec;
            fs::create_hard_link(ProgramPath(program), bin / program, ec);
            if (ec)
                fs::copy_file(ProgramPath(program), bin / program);
        }
        const fs::path mission = dir / "mission";
        const auto made = testsupport::RunProgram(
            {ProgramPath("SampleMission"), "make", mission.string(), "--duration", "60", "--single-pass"});
        ASSERT_EQ(made.exitCode, 0) << made.output;

        testsupport::CStopAt stopAt(dir.path().string());
        if (c.engineRuns)
        {
            ASSERT_TRUE(stopAt.Arm("/.mission.velout.*"));
        }
        // The presser ahead of the stop library, which stops only an armed engine.
        std::vector<std::string> environment = stopAt.Environment();
        const std::string preload = "LD_PRELOAD=";
        for (std::string& entry : environment)
            if (entry.rfind(preload, 0) == 0)
                entry.insert(preload.size(), std::string(testsupport::paths::TestProgram("libpress.so")) + ":");
        environment.insert(environment.end(), {"PRESS=process", "QT_QPA_PLATFORM=offscreen", "TMPDIR=" + temp.string(),
                                               "HOME=" + dir.path().string(),
                                               "XDG_CONFIG_HOME=" + (dir / "config").string()});
        CChildProcess program;
        program.SetEnvironment(environment);
        ASSERT_TRUE(program.Start({(bin / "MarvoINS").string(), (mission / "mission.vlprj").string()}));

        // Processed (or stopped as the engine makes its result): its parameters file is there.
        pid_t engine = -1;
        if (c.engineRuns)
        {
            ASSERT_TRUE(WaitFor([&] { return stopAt.Reached(); })) << program.Output() << program.Errors();
            engine = ChildRunning(program.Pid(), "Kalfus");
            ASSERT_GT(engine, 0);
            ASSERT_TRUE(testsupport::WaitUntilStopped(engine));
        }
        else
        {
            ASSERT_TRUE(WaitFor([&] {
                return fs::exists(mission / "mission.velout") && !fs::exists(mission / "mission.velout.lock") &&
                       ChildRunning(program.Pid(), "Kalfus") < 0;
            })) << program.Output()
                << program.Errors();
        }
        ASSERT_EQ(NamesBeginningWith(temp, "SIM").size(), 1u);

        program.Signal(c.signal);
        if (c.engineRuns)
        {
            // Asked to quit: let go, it removes what it wrote.
            EXPECT_TRUE(WaitFor([&] { return Pending(engine, SIGTERM); }, std::chrono::seconds(20)));
            ::kill(engine, SIGCONT);
        }
        EXPECT_EQ(program.Wait(std::chrono::seconds(60)), 0) << program.Output() << program.Errors();
        EXPECT_EQ(NamesBeginningWith(temp, "SIM"), std::vector<std::string>{});
        if (c.engineRuns)
        {
            // Its end collected by the program, which waited for it.
            EXPECT_EQ(testsupport::ProcessState(engine), 0);
            if (testsupport::ProcessState(engine) != 0)
                ::kill(engine, SIGKILL);
            EXPECT_EQ(NamesBeginningWith(mission, ".mission"), std::vector<std::string>{});
            EXPECT_FALSE(fs::exists(mission / "mission.velout.lock"));
        }
    }
}

}  // namespace
