#pragma once
// A sample mission with a complete result, and the engine run on it as a console would: to its
// end, stopped at a known point, killed. Until a run completes, the result's path holds the
// previous result; the run writes under names of its own beside it (".mission.velout.Ab12Cd").
#include "ChildProcess.h"

#include "common/kvf/KvfRecords.h"

#include "model/parameters/ParametersFile.h"
#include "model/parameters/SimulationParameters.h"
#include "testsupport/TempDir.h"
#include "testsupport/mission/OutputSummary.h"
#include "testsupport/mission/SampleMission.h"
#include "testsupport/process/Faults.h"
#include "testsupport/process/StopAt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>

#include <sys/stat.h>

namespace programtests
{

namespace fs = std::filesystem;

inline mode_t ModeOf(const fs::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A copy of the mission's parameters file with its result elsewhere, or another change.
inline fs::path ParametersWith(const testsupport::mission::MissionResult& mission, const fs::path& file,
                               const std::function<void(Metier_Velmar::CVlmSimulationParameters&)>& change)
{
    std::string error;
    auto parameters = Metier_Velmar::ReadParametersFile(mission.parameters.string(), error);
    EXPECT_NE(parameters, nullptr) << error;
    if (parameters == nullptr)
        return {};
    change(*parameters);
    EXPECT_TRUE(Metier_Velmar::WriteParametersFile(*parameters, file.string(), error)) << error;
    return file;
}

// The same complete result as `complete`: the same bytes past the file header, whose date is the
// run's.
inline bool SameResult(const std::string& bytes, const std::string& complete)
{
    const std::size_t header = Persistance_Kvf::S_kvfFileHeader::kSize;
    return bytes.size() == complete.size() && bytes.size() > header &&
           bytes.compare(header, std::string::npos, complete, header, std::string::npos) == 0;
}

// The names in a folder that begin so, sorted.
inline std::vector<std::string> NamesBeginning(const fs::path& folder, const std::string& start)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (const std::string name = entry.path().filename().string(); name.rfind(start, 0) == 0)
            names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// What the bytes of a file are, in short.
inline std::string Digest(const std::string& bytes)
{
    return std::to_string(bytes.size()) + " bytes #" + std::to_string(std::hash<std::string>{}(bytes));
}

// The files of a folder, with a digest of their bytes (a link as "-> target").
inline std::map<std::string, std::string> Files(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            files[name] = Digest(testsupport::ReadFileBytes(entry.path()));
    }
    return files;
}

inline std::vector<std::string> Names(const std::map<std::string, std::string>& files)
{
    std::vector<std::string> names;
    for (const auto& [name, digest] : files)
        names.push_back(name);
    return names;
}

struct PreviousResultProgram : testing::Test
{
    testsupport::TempDir dir;
    testsupport::mission::MissionResult mission;
    fs::path temp = dir / "tmp";
    std::string previous;
    std::map<std::string, std::string> before; // the mission folder with its complete result
    // More of every child's environment (a preloaded fault library, say).
    std::vector<std::string> environment;
    // Where the stop library's control file is.
    fs::path control = dir.path();
    // The engine the runs start (see UseEngineConfiguration).
    std::string engine = ProgramPath("Kalfus");
    // The numeric user (and group) the runs are started as; 0: as this process.
    uid_t runAs = 0;

    // The engine's configuration file holds `configuration`: the engine reads it beside itself,
    // so the runs start a second name of the engine in a folder of its own beside that file.
    void UseEngineConfiguration(const std::string& configuration)
    {
        const fs::path folder = dir / "engine";
        fs::create_directories(folder);
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        const fs::path program = folder / "Kalfus";
        if (!fs::exists(program))
        {
            std::error_code error;
            fs::create_hard_link(ProgramPath("Kalfus"), program, error);
            if (error)
            {
                ASSERT_TRUE(fs::copy_file(ProgramPath("Kalfus"), program)) << program;
            }
        }
        ASSERT_TRUE(testsupport::WriteFileBytes(folder / "Kalfus.conf.xml", configuration));
        engine = program.string();
    }
    static constexpr const char* kKeepIntermediateFiles =
        "<configuration><general><removeIntermediateFile>no</removeIntermediateFile></general></configuration>";

    void Write(bool twoPass)
    {
        testsupport::mission::MissionOptions options;
        options.duration = 330;
        options.alignment = 300;
        options.rate = 20;
        options.twoPass = twoPass;
        options.outageLength = 0;
        ASSERT_TRUE(testsupport::mission::WriteSampleMission(dir / "mission", options, mission)) << mission.error;
        fs::create_directories(temp);
        CChildProcess first;
        ASSERT_EQ(RunToEnd(first, "start\n"), 0) << first.Output();
        previous = testsupport::ReadFileBytes(mission.output);
        ASSERT_GT(previous.size(), 1000u);
        before = Files(mission.output.parent_path());
    }
    // The child's environment: the temporary folder, `environment` and `more`.
    std::vector<std::string> ChildEnvironment(const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> entries = testsupport::MergeEnvironments(environment, more);
        entries.push_back("TMPDIR=" + temp.string());
        return entries;
    }
    // A run of the engine that stops itself as it starts writing its result: as it makes the new
    // result's file, under a name of its own beside the result named `result` (in two passes,
    // as the merge begins).
    void StartStoppedAtTheResult(CChildProcess& child, testsupport::CStopAt& stopAt,
                                 const std::string& result = "mission.velout")
    {
        child.SetEnvironment(ChildEnvironment(stopAt.Environment()));
        if (runAs != 0)
            child.SetUser(runAs, runAs);
        ASSERT_TRUE(stopAt.Arm("/." + result + ".*"));
        ASSERT_TRUE(child.Start({engine, "/remote", mission.parameters.string()}));
        child.Write("start\n");
        ASSERT_TRUE(testsupport::WaitUntilStopped(child.Pid())) << child.Output() << child.Errors();
        ASSERT_TRUE(stopAt.Reached());
    }
    // Ends the stopped run with a signal that its main thread handles before the job goes on.
    void Interrupt(CChildProcess& child, testsupport::CStopAt& stopAt, int signal, const std::string& name)
    {
        ASSERT_TRUE(stopAt.Hold());
        child.Signal(signal);
        child.Signal(SIGCONT);
        EXPECT_TRUE(child.WaitForOutput("Simulation interrupted on request (" + name + ")")) << child.Output();
        stopAt.Release();
        EXPECT_EQ(child.Wait(std::chrono::minutes(1)), 2) << child.Output();
    }
    // A run given its commands at once, to its end; its exit code.
    int RunToEnd(CChildProcess& child, const std::string& commands, const fs::path& parameters = {})
    {
        child.SetEnvironment(ChildEnvironment());
        const std::string file = parameters.empty() ? mission.parameters.string() : parameters.string();
        if (runAs != 0)
            child.SetUser(runAs, runAs);
        if (!child.Start({engine, "/remote", file}))
            return -1;
        child.Write(commands);
        child.CloseInput();
        return child.Wait(std::chrono::minutes(1));
    }
    // A run killed as it begins its result: its lock file and the files it made are left beside
    // the previous result.
    void LeaveAKilledRun(CChildProcess&& killed = CChildProcess())
    {
        testsupport::CStopAt stopAt(control.string());
        ASSERT_NO_FATAL_FAILURE(StartStoppedAtTheResult(killed, stopAt));
        killed.Signal(SIGKILL);
        killed.Wait();
    }
    // The mission's folder as it was, the previous result at its path byte for byte, nothing in
    // the temporary folder.
    void ExpectThePreviousResultAlone(const std::string& output)
    {
        EXPECT_TRUE(testsupport::ReadFileBytes(mission.output) == previous) << output;
        EXPECT_EQ(Files(mission.output.parent_path()), before) << output;
        EXPECT_TRUE(fs::is_empty(temp)) << output;
    }
    // The bytes of a complete result of the mission over a span ten seconds shorter: a result
    // that differs from the mission's.
    std::string AShorterResult()
    {
        const fs::path shorter = ParametersWith(mission, dir / "shorter.dat", [](auto& p) {
            p.m_outputDataFile->m_path += ".short";
            p.m_simulationEnd = Outils_Temps::CDateTimeSpan(p.m_simulationEnd.GetTicks() - 10LL * 10000000);
        });
        CChildProcess other;
        EXPECT_EQ(RunToEnd(other, "start\n", shorter), 0) << other.Output();
        const std::string bytes = testsupport::ReadFileBytes(mission.output.string() + ".short");
        fs::remove(mission.output.string() + ".short");
        fs::remove(shorter);
        EXPECT_GT(bytes.size(), 1000u);
        return bytes;
    }
};

}  // namespace programtests
