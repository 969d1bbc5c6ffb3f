// SIGINT, SIGTERM and SIGHUP act as the command "quit": the job is abandoned as "quit" abandons it
// (outputs closed in a readable state, intermediate files removed) and the exit is non-zero.
#include "ChildProcess.h"
#include "ConverterInputs.h"
#include "PreviousResultFixture.h"

#include "testsupport/TempDir.h"
#include "testsupport/mission/SampleMission.h"
#include "testsupport/process/Faults.h"
#include "testsupport/process/RunProgram.h"
#include "testsupport/process/StopAt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <thread>

using programtests::CChildProcess;
using programtests::MainThreadWaitsForItsWorker;
using programtests::ProgramPath;

namespace
{

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}  // namespace

TEST(QuitSignalProgram, AWaitingProgramQuitsWithTheSignalsExitCode)
{
    struct SCase
    {
        std::vector<std::string> argv;
        int signal;
    };
    testsupport::TempDir dir;
    ASSERT_TRUE(programtests::WriteVeloutResults(dir / "in.velout", 10));
    const std::string in = (dir / "in.velout").string();
    const std::string out = (dir / "out.sbet").string();
    const SCase cases[] = {
        {{ProgramPath("Velout2Sbet"), "/autostart", "off", in, out}, SIGINT},
        {{ProgramPath("Velout2Sbet"), "/remote", "/autostart", "off", in, out}, SIGTERM},
        {{ProgramPath("Kalfus"), (dir / "mission.dat").string()}, SIGINT},
        {{ProgramPath("Kalfus"), "/remote", (dir / "mission.dat").string()}, SIGTERM},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.argv[0] + " " + c.argv[1] + " signal " + std::to_string(c.signal));
        CChildProcess child;
        ASSERT_TRUE(child.Start(c.argv));
        // Its command loop answers: it waits for commands.
        child.Write("help\n");
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((child.Output() + child.Errors()).find("start :") == std::string::npos &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_NE((child.Output() + child.Errors()).find("start :"), std::string::npos);
        child.Signal(c.signal);
        EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 128 + c.signal) << child.Output() << child.Errors();
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(QuitSignalProgram, ASignalAbandonsAnExportAndLeavesAReadableOutput)
{
    testsupport::TempDir dir;
    const auto input = dir / "in.velout";
    ASSERT_TRUE(programtests::WriteVeloutResults(input, 200000));
    struct SCase
    {
        std::string format;
        std::string output;
        int signal;
    };
    const SCase cases[] = {{"GeoJSON", "out.geojson", SIGTERM}, {"GPKG", "out.gpkg", SIGINT}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.format);
        const auto output = dir / c.output;
        CChildProcess child;
        ASSERT_TRUE(child.Start({ProgramPath("Velout2Geo"), "/remote", "/f", c.format, input.string(), output.string()}));
        // The job has exported for a while: a progress line after its first is out (a signal
        // before its first point would leave nothing to read).
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Count(child.Output(), "progress ") < 2 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_GE(Count(child.Output(), "progress "), 2u) << child.Output();
        child.Signal(c.signal);
        EXPECT_EQ(child.Wait(std::chrono::seconds(30)), 3) << child.Output() << child.Errors();
        EXPECT_NE(child.Output().find("message warning \"Process interrupted: the output is incomplete.\""),
                  std::string::npos)
            << child.Output();
        EXPECT_FALSE(std::filesystem::exists(output.string() + "-journal"));
        EXPECT_FALSE(std::filesystem::exists(output.string() + "-wal"));
        if (testsupport::HasProgram("ogrinfo"))
        {
            const auto info = testsupport::RunProgram({"ogrinfo", "-ro", "-al", "-so", output.string()});
            EXPECT_EQ(info.exitCode, 0) << info.output;
            EXPECT_NE(info.output.find("Feature Count: "), std::string::npos) << info.output;
            EXPECT_EQ(info.output.find("ERROR"), std::string::npos) << info.output;
        }
    }
}

TEST(QuitSignalProgram, ASignalAbandonsATwoPassJobAndRemovesItsIntermediateFiles)
{
    testsupport::TempDir dir;
    testsupport::mission::MissionOptions options;
    options.duration = 900;
    options.rate = 50;
    testsupport::mission::MissionResult mission;
    ASSERT_TRUE(testsupport::mission::WriteSampleMission(dir.path(), options, mission)) << mission.error;

    const std::filesystem::path temp = dir / "tmp";
    std::filesystem::create_directory(temp);
    const std::pair<int, std::string> signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& [signal, name] : signals)
    {
        SCOPED_TRACE(name);
        // Signalled as it makes its forward intermediate file, its job held there until the
        // signal is handled.
        testsupport::CStopAt stopAt(dir.path().string());
        ASSERT_TRUE(stopAt.Arm("/.mission_FW.velout.*"));
        std::vector<std::string> environment = stopAt.Environment();
        environment.push_back("TMPDIR=" + temp.string());
        CChildProcess child;
        child.SetEnvironment(environment);
        ASSERT_TRUE(child.Start({ProgramPath("Kalfus"), "/remote", mission.parameters.string()}));
        child.Write("start\n");
        ASSERT_TRUE(testsupport::WaitUntilStopped(child.Pid())) << child.Output();
        ASSERT_TRUE(stopAt.Hold());
        child.Signal(signal);
        child.Signal(SIGCONT);
        EXPECT_TRUE(child.WaitForOutput("Simulation interrupted on request (" + name + ")")) << child.Output();
        stopAt.Release();
        EXPECT_EQ(child.Wait(std::chrono::seconds(60)), 2) << child.Output() << child.Errors();
        EXPECT_NE(child.Output().find("Simulation aborted"), std::string::npos) << child.Output();
        EXPECT_EQ(Count(child.Output(), "Simulation interrupted on request"), 1u) << child.Output();
        EXPECT_EQ(child.Output().find("Simulation completed"), std::string::npos) << child.Output();
        // Nor any temporary log of the job, nor its lock file.
        EXPECT_TRUE(std::filesystem::is_empty(temp));
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find("_FW"), std::string::npos) << name;
            EXPECT_EQ(name.find("_BW"), std::string::npos) << name;
            EXPECT_EQ(name.find(".lock"), std::string::npos) << name;
        }
    }
}

// A signal that comes once the job is settling its whole result, past its last look at a stop,
// cannot abandon it any more: the job completes, says so alone, and the exit code is its own.
struct QuitSignalResultProgram : programtests::PreviousResultProgram
{
};

TEST_F(QuitSignalResultProgram, ASignalPastTheJobsPointOfNoReturnLeavesItCompleted)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    const std::size_t complete = previous.size();
    previous = AShorterResult();
    ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    // Stopped right after the new result's sync, before it takes the result's name; held there
    // while the main thread takes the signal.
    const testsupport::CFaults faults("fsync:/.mission.velout.*=stop@1", dir.path().string());
    CChildProcess child;
    child.SetEnvironment(ChildEnvironment(faults.Environment()));
    ASSERT_TRUE(child.Start({ProgramPath("Kalfus"), "/remote", mission.parameters.string()}));
    child.Write("start\n");
    ASSERT_TRUE(testsupport::WaitUntilStopped(child.Pid())) << child.Output() << child.Errors();
    EXPECT_TRUE(testsupport::ReadFileBytes(mission.output) == previous);
    ASSERT_TRUE(faults.Hold());
    child.Signal(SIGTERM);
    child.Signal(SIGCONT);
    faults.Release();
    EXPECT_EQ(child.Wait(std::chrono::minutes(1)), 0) << child.Output() << child.Errors();
    const std::string output = child.Output();
    EXPECT_EQ(Count(output, "Simulation completed in "), 1u) << output;
    EXPECT_EQ(output.find("Simulation interrupted on request"), std::string::npos) << output;
    EXPECT_EQ(output.find("Simulation aborted"), std::string::npos) << output;
    // The new result, whole, in the previous one's place; nothing of the run beside it.
    EXPECT_EQ(programtests::Names(programtests::Files(mission.output.parent_path())), programtests::Names(before))
        << output;
    EXPECT_EQ(std::filesystem::file_size(mission.output), complete) << output;
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << output;
}

// SIGTERM while a converter writes over an earlier output: the job ends where it stands and its
// output takes the name holding what it converted, well formed; nothing is left beside it. The
// importers that convert to the end whatever comes complete, and say that their output is whole.
TEST(QuitSignalProgram, ASignalPutsWhatWasConvertedInPlace)
{
    const std::string earlier = "an earlier output";
    for (const programtests::SConverterCase& c : programtests::ConverterCases())
    {
        // GDAL writes through the C library, which the fault library does not see: the Geo
        // exporters are the test above's.
        if (c.program.ends_with("2Geo"))
            continue;
        SCOPED_TRACE(c.program);
        const bool toTheEnd = c.program == "DecodedTavix2Velin" || c.program == "Novatel2Velin";
        testsupport::TempDir dir;
        const auto input = dir / c.inputName;
        const auto output = dir / c.outputName;
        // Enough for the text dump to write before its end (it writes by the megabyte).
        ASSERT_TRUE(c.writeInput(input, c.program == "Velin2Txt" ? 20000 : 8000));
        ASSERT_TRUE(testsupport::WriteFileBytes(output, earlier));
        // Held at its first write of the output while the signal comes.
        testsupport::TempDir hold;
        const testsupport::CFaults faults("write:/" + c.outputName + "=stop", hold.path().string());
        CChildProcess child;
        child.SetEnvironment(faults.Environment());
        ASSERT_TRUE(child.Start(programtests::ConverterArguments(c, input.string(), output.string())));
        ASSERT_TRUE(testsupport::WaitUntilStopped(child.Pid())) << child.Output() << child.Errors();
        EXPECT_TRUE(testsupport::ReadFileBytes(output) == earlier);
        ASSERT_TRUE(faults.Hold());
        child.Signal(SIGTERM);
        child.Signal(SIGCONT);
        // Released once the main thread has taken the signal and waits for the job to end.
        EXPECT_TRUE(MainThreadWaitsForItsWorker(child.Pid()));
        faults.Release();
        EXPECT_EQ(child.Wait(std::chrono::seconds(60)), 3) << child.Output() << child.Errors();
        EXPECT_NE(child.Output().find(toTheEnd ? "The conversion was stopped after its last record: the output file is whole: "
                                               : "Process interrupted: the output is incomplete."),
                  std::string::npos)
            << child.Output();
        const std::string written = testsupport::ReadFileBytes(output);
        ASSERT_FALSE(written.empty());
        EXPECT_NE(written, earlier);
        if (c.outputName.ends_with(".kml"))
        {
            EXPECT_TRUE(written.ends_with("</Document>\n</kml>\n"));
        }
        else if (c.outputName.ends_with(".sbet"))
        {
            EXPECT_EQ(written.size() % 136, 0u);
        }
        else if (c.outputName.ends_with(".velin"))
        {
            EXPECT_TRUE(written.starts_with("KVF"));
        }
        else
        {
            EXPECT_TRUE(written.ends_with("\n"));
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = {c.inputName, c.outputName};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }
}

// "stop", "quit" or a quit signal before a converter has written any record: nothing was
// converted, so the earlier output stays byte for byte and nothing is made beside it, and the
// converter says so (never that the output is incomplete). The same after its last record (held
// as its output takes the name): the new output is whole, and it says that. Exit codes as for any
// stop. The importers that convert to the end whatever comes complete, and say so after a stop.
TEST(QuitSignalProgram, AStopQuitOrSignalBeforeAnyRecordOrAfterTheLastLosesNothing)
{
    enum class EAct
    {
        stop,
        quit,
        terminate,
        interrupt,
    };
    struct SAct
    {
        EAct act;
        const char* name;
        bool over;       // an earlier output at the name
        bool afterLast;  // held once the output took its name, else before the first record
    };
    const SAct acts[] = {
        {EAct::stop, "stop", true, false},
        {EAct::quit, "quit", true, false},
        {EAct::terminate, "SIGTERM", true, false},
        {EAct::stop, "stop, no earlier output", false, false},
        {EAct::stop, "stop after the last record", true, true},
        {EAct::quit, "quit after the last record", true, true},
        {EAct::terminate, "SIGTERM after the last record", false, true},
        {EAct::interrupt, "SIGINT after the last record", true, true},
    };
    const std::string earlier = "an earlier output";
    for (const programtests::SConverterCase& c : programtests::ConverterCases())
        for (const SAct& a : acts)
        {
            SCOPED_TRACE(c.program + ": " + a.name);
            const bool toTheEnd = c.program == "DecodedTavix2Velin" || c.program == "Novatel2Velin";
            testsupport::TempDir dir;
            const auto input = dir / c.inputName;
            const auto output = dir / c.outputName;
            ASSERT_TRUE(c.writeInput(input, 50));
            if (a.over)
            {
                ASSERT_TRUE(testsupport::WriteFileBytes(output, earlier));
            }
            // Held as it makes the folder of its new output, before it writes a record, or once
            // its output has taken the name.
            testsupport::TempDir hold;
            testsupport::CStopAt stopAt(hold.path().string());
            // The rename that gives its output the name (from the folder beside it, by names).
            const testsupport::CFaults faults("rename:" + c.outputName + "=stop", hold.path().string());
            if (!a.afterLast)
            {
                ASSERT_TRUE(stopAt.Arm("/conversion"));
            }
            CChildProcess child;
            child.SetEnvironment(a.afterLast ? faults.Environment() : stopAt.Environment());
            ASSERT_TRUE(child.Start(programtests::ConverterArguments(c, input.string(), output.string())));
            ASSERT_TRUE(testsupport::WaitUntilStopped(child.Pid())) << child.Output() << child.Errors();
            ASSERT_TRUE(a.afterLast ? faults.Hold() : stopAt.Hold());
            switch (a.act)
            {
            case EAct::stop:
                // The answer to "help" tells that the stop before it was read.
                child.Write("stop\nhelp\n");
                child.Signal(SIGCONT);
                {
                    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                    while ((child.Output() + child.Errors()).find("start :") == std::string::npos &&
                           std::chrono::steady_clock::now() < limit)
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                break;
            case EAct::quit:
                child.Write("quit\n");
                child.Signal(SIGCONT);
                EXPECT_TRUE(MainThreadWaitsForItsWorker(child.Pid()));
                break;
            case EAct::terminate:
            case EAct::interrupt:
                child.Signal(a.act == EAct::terminate ? SIGTERM : SIGINT);
                child.Signal(SIGCONT);
                EXPECT_TRUE(MainThreadWaitsForItsWorker(child.Pid()));
                break;
            }
            if (a.afterLast)
                faults.Release();
            else
                stopAt.Release();
            const int exitCode = child.Wait(std::chrono::seconds(60));
            const std::string out = child.Output();
            std::vector<std::string> expected{c.inputName};
            if (a.over || toTheEnd || a.afterLast)
                expected.push_back(c.outputName);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(testsupport::EntryNames(dir.path()), expected) << out;
            EXPECT_EQ(exitCode, a.act == EAct::stop ? 0 : 3) << out << child.Errors();
            if (toTheEnd || a.afterLast)
            {
                EXPECT_NE(testsupport::ReadFileBytes(output), earlier);
                EXPECT_GT(std::filesystem::file_size(output), 1000u);
                EXPECT_NE(out.find("message info \"The conversion was stopped after its last record: the output "
                                   "file is whole: " +
                                   output.string() + "\""),
                          std::string::npos)
                    << out;
            }
            else if (a.over)
            {
                EXPECT_TRUE(testsupport::ReadFileBytes(output) == earlier);
                EXPECT_NE(out.find("message info \"The conversion was stopped before any record was written. The "
                                   "earlier output file is kept as it was: " +
                                   output.string() + "\""),
                          std::string::npos)
                    << out;
            }
            else
            {
                EXPECT_NE(out.find("message info \"The conversion was stopped before any record was written. No "
                                   "output file was written.\""),
                          std::string::npos)
                    << out;
            }
            EXPECT_EQ(out.find("Process interrupted"), std::string::npos) << out;
            EXPECT_EQ(out.find("message error"), std::string::npos) << out;
        }
}
