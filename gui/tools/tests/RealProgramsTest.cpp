// The suite's own programs run through the process kinds, started from the argument vectors
// the builders make, as the windowed program runs them.

#include "FakeChildSupport.h"
#include "RecordingTargets.h"

#include "gui/tools/ConverterProcesses.h"
#include "gui/tools/ConverterQueue.h"
#include "gui/tools/EngineCommandLine.h"
#include "gui/tools/ExporterCommandLine.h"
#include "gui/tools/ImporterCommandLine.h"
#include "gui/tools/KalfusReceiver.h"
#include "gui/tools/OutputLine.h"
#include "gui/tools/ProcessKalfus.h"
#include "gui/tools/ToolPath.h"
#include "testsupport/gui/ManualDispatcher.h"
#include "testsupport/mission/OutputSummary.h"
#include "testsupport/mission/SampleMission.h"
#include "testsupport/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Application_Velmar;
using faketest::DialogTarget;
using faketest::FrameTarget;
using faketest::Joined;
using faketest::WaitFor;

// Waits up to two minutes for the child to end, then for its receiver threads to finish. This
// ensures all output has reached the sink before the exit state is checked. The standard error
// tail is shown if the exit was abnormal or nonzero.
template <class Process>
void ExpectCleanExit(Process& process, const std::string& context)
{
    ASSERT_TRUE(WaitFor([&] { return !process.IsRunning(); }, std::chrono::minutes(2))) << context;
    ASSERT_TRUE(process.WaitReceivers(std::chrono::seconds(10))) << context;
    platform::SChildExit exit;
    ASSERT_TRUE(process.GetExit(exit)) << context;
    EXPECT_TRUE(exit.exited) << context << process.GetStderrTail();
    EXPECT_EQ(exit.code, 0) << context << process.GetStderrTail();
}

TEST(RealPrograms, KalfusProcessesASampleMission)
{
    testsupport::TempDir dir;
    testsupport::mission::MissionOptions options;
    // A 330-second mission at 20 per second, in one pass with no outage. The test later expects
    // 330 output records, matching the duration.
    options.duration = 330;
    options.rate = 20;
    options.twoPass = false;
    options.outageLength = 0;
    testsupport::mission::MissionResult mission;
    ASSERT_TRUE(testsupport::mission::WriteSampleMission(dir.path(), options, mission)) << mission.error;

    testsupport::ManualDispatcher dispatcher;
    FrameTarget target;
    CKalfusReceiver receiver(&dispatcher, &target);
    target.receiver = &receiver;
    CProcessKalfus engine;
    // The receiver is the engine's sink, so parsed lines become queued posts that reach the target
    // only when the dispatcher is pumped.
    engine.SetSink(&receiver);
    const auto argv = BuildKalfusArguments(ResolveToolPath(INERTIAL_BIN_DIR, "Kalfus"), mission.parameters.string());
    // If the child cannot be started, GetStartError supplies the reason for the failure message.
    ASSERT_TRUE(engine.StartRemote(argv)) << engine.GetStartError();
    engine.Start();
    ExpectCleanExit(engine, Joined(target.output));
    // Pumped only after the child has exited and its receivers have finished, so every
    // notification is present.
    dispatcher.Pump();
    ASSERT_FALSE(target.progress.empty());
    // The last progress value the engine reports must be exactly 100.
    EXPECT_EQ(target.progress.back(), 100.0f);
    ASSERT_FALSE(target.output.empty());
    const std::string output = Joined(target.output);
    // The 20 per second rate set above is expected to draw the engine's low-frequency warning.
    EXPECT_NE(output.find("WARNING : Low imu data frequency (20 Hz)"), std::string::npos) << output;
    EXPECT_NE(output.find("INFO : Algorithm version: "), std::string::npos) << output;
    EXPECT_NE(output.find("INFO : Simulation completed in "), std::string::npos) << output;
    engine.Close();

    testsupport::mission::OutputSummary summary;
    std::string error;
    ASSERT_TRUE(testsupport::mission::SummarizeOutput(mission.output, nullptr, summary, error)) << error;
    EXPECT_EQ(summary.records, 330u);
}

// An NMEA log imported, then its packet file exported as text.
TEST(RealPrograms, Nmea2VelinThenVelin2Txt)
{
    testsupport::TempDir dir;
    INERTIAL_REQUIRE_TESTDATA(log, "nmea/skytraq.log");
    // The space in the file name checks that a path containing spaces survives the argument vector
    // as one argument.
    const std::string velin = (dir / "gps log.velin").string();
    testsupport::ManualDispatcher dispatcher;
    DialogTarget importTarget;
    CConverterQueue importQueue(&dispatcher, &importTarget);
    CProcessSimpleImporter importer;
    importer.SetSink(&importQueue);
    SImporterOptions importOptions;
    importOptions.kind = 0;
    // The "nmea2Velin" setting names the built Nmea2Velin.
    const auto importArgv =
        BuildImporterArguments(ResolveToolPath(INERTIAL_BIN_DIR, "Nmea2Velin"), importOptions, log, velin);
    ASSERT_TRUE(importer.StartRemote(importArgv)) << importer.GetStartError();
    ExpectCleanExit(importer, "Nmea2Velin");
    dispatcher.Pump();
    EXPECT_EQ(importTarget.progress.back(), 100.0f);
    EXPECT_NE(Joined(importTarget.output).find("INFO : "), std::string::npos) << Joined(importTarget.output);
    // Informational lines are expected, but no error line may appear.
    EXPECT_EQ(Joined(importTarget.output).find("ERROR : "), std::string::npos) << Joined(importTarget.output);
    ASSERT_TRUE(std::filesystem::exists(velin));

    // Named as MakeExportTargetName would name it with no previous target and no folder: the full
    // source name plus ".txt".
    const std::string text = (dir / "gps log.velin.txt").string();
    DialogTarget exportTarget;
    CConverterQueue exportQueue(&dispatcher, &exportTarget);
    CProcessSimpleExporter exporter;
    exporter.SetSink(&exportQueue);
    SExporterOptions exportOptions;
    exportOptions.sourceIndex = kExportSourceFirstAiding;
    const auto exportArgv = BuildExporterArguments(ResolveToolPath(INERTIAL_BIN_DIR, "Velin2Txt"), exportOptions,
                                                   Outils_Temps::CDateTimeSpan(0), Outils_Temps::CDateTime(), velin,
                                                   text);
    ASSERT_TRUE(exporter.StartRemote(exportArgv)) << exporter.GetStartError();
    ExpectCleanExit(exporter, "Velin2Txt");
    dispatcher.Pump();
    EXPECT_EQ(Joined(exportTarget.output).find("ERROR : "), std::string::npos) << Joined(exportTarget.output);
    ASSERT_TRUE(std::filesystem::exists(text));
    // More than 100 bytes shows that the exporter wrote content, not just an empty file.
    EXPECT_GT(std::filesystem::file_size(text), 100u);
}

} // namespace
