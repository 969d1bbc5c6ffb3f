// Simulated marine missions processed by the real worker stages and estimation core, compared
// with their truth: the merged solution against the forward one, and the accuracy reached.

#include "EngineTestSupport.h"

#include "model/parameters/ParametersFile.h"
#include "testsupport/TempDir.h"
#include "testsupport/mission/OutputSummary.h"
#include "testsupport/mission/SampleMission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using testsupport::mission::MissionOptions;
using testsupport::mission::MissionResult;
using testsupport::mission::OutputSummary;

// Writes the mission into `folder`, runs the job in this process and summarises its output;
// the job's messages go to `lines` when given.
OutputSummary Process(const std::filesystem::path& folder, const MissionOptions& options,
                      std::vector<std::string>* lines = nullptr)
{
    OutputSummary summary;
    MissionResult mission;
    EXPECT_TRUE(testsupport::mission::WriteSampleMission(folder, options, mission)) << mission.error;
    std::string error;
    const auto parameters = Metier_Velmar::ReadParametersFile(mission.parameters.string(), error);
    if (parameters == nullptr) {
        ADD_FAILURE() << error;
        return summary;
    }

    enginetest::RecordingNotifier notifier;
    int fds[2] = {-1, -1};
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    {
        platform::WakeableReader input(fds[0]);
        Application_Kalfus::CKalfusWorkerThread worker(&notifier, nullptr, &input);
        worker.SetConfigurationPath("");
        worker.SetParameters(parameters.get());
        EXPECT_TRUE(worker.Start());
        worker.WaitForEnd();
        EXPECT_EQ(worker.GetExitCode(), Application_Kalfus::kJobCompleted);
    }
    ::close(fds[0]);
    ::close(fds[1]);
    if (lines != nullptr)
        *lines = notifier.Lines();
    EXPECT_TRUE(testsupport::mission::SummarizeOutput(mission.output, &mission.truth, summary, error)) << error;
    EXPECT_TRUE(summary.compared);
    return summary;
}

// The engine aligns for its configured 300 s, alongside; then 6 minutes under way with a
// 2-minute GPS outage.
MissionOptions ShortMission()
{
    MissionOptions options;
    options.duration = 660;
    options.alignment = 300;
    options.rate = 100;
    options.outageLength = 120;
    return options;
}

TEST(KalfusAccuracy, MergedSolutionBeatsTheForwardPass)
{
    // A tactical-grade IMU without DVL drifts in the outage: the backward pass, seeded after it,
    // closes the gap from the other side.
    testsupport::TempDir dir;
    MissionOptions options = ShortMission();
    options.tactical = true;
    options.dvlRate = 0;
    options.twoPass = false;
    const OutputSummary forward = Process(dir / "forward", options);
    options.twoPass = true;
    const OutputSummary merged = Process(dir / "merged", options);

    ASSERT_EQ(merged.records, forward.records);
    ASSERT_GT(merged.outage.count, 100u);
    EXPECT_LT(merged.outage.horizontalMax, forward.outage.horizontalMax);
    EXPECT_LT(merged.outage.horizontalRms, 0.5 * forward.outage.horizontalRms);
    EXPECT_LT(merged.withGps.horizontalRms, forward.withGps.horizontalRms);
    EXPECT_LT(merged.withGps.horizontalRms, 0.3);
    EXPECT_LT(merged.outage.verticalMax, 0.2);
    // The merged deviations cannot exceed what either pass alone reports.
    EXPECT_LE(merged.maxStdDevNorth, forward.maxStdDevNorth);
    EXPECT_LE(merged.maxStdDevEast, forward.maxStdDevEast);
}

TEST(KalfusAccuracy, TacticalGradeWithCentimetreGpsStaysAtTheCentimetreLevel)
{
    testsupport::TempDir dir;
    MissionOptions options = ShortMission();
    options.tactical = true;
    options.gpsNoise = 0.02;
    options.gpsVerticalNoise = 0.03;
    options.gpsStdDev = 0.02;
    options.gpsVerticalStdDev = 0.03;
    const OutputSummary merged = Process(dir / "merged", options);
    ASSERT_GT(merged.withGps.count, 100u);
    EXPECT_LT(merged.withGps.horizontalRms, 0.02);
    EXPECT_LT(merged.withGps.horizontalMax, 0.06);
    EXPECT_LT(merged.withGps.verticalRms, 0.02);
    EXPECT_LT(merged.outage.horizontalMax, 0.15);
}

// GPS positions far noisier than they announce: the gate refuses runs of them that do not agree
// with one another, and the job warns (level 1) when a run lasts longer than the gate's 3 s
// reacquisition span; positions as good as they announce give no such warning.
TEST(KalfusAccuracy, LongRunsOfRefusedGpsPositionsAreReported)
{
    testsupport::TempDir dir;
    MissionOptions options;
    options.duration = 420;
    options.alignment = 300;
    options.rate = 25;
    options.twoPass = false;
    options.outageLength = 0;
    options.dvlRate = 0;
    const std::string warning = "GPS 1 positions refused for more than 3 s";
    auto count = [&](const std::vector<std::string>& lines) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(warning) != std::string::npos; });
    };
    std::vector<std::string> lines;
    Process(dir / "good", options, &lines);
    EXPECT_EQ(count(lines), 0);
    options.gpsNoise = 3.0; // announced 0.5 m
    Process(dir / "noisy", options, &lines);
    EXPECT_GT(count(lines), 0);
    for (const std::string& l : lines)
        if (l.find(warning) != std::string::npos) {
            EXPECT_NE(l.find("(simulation time = "), std::string::npos) << l;
        }
}

// At 25 Hz the Kalman cycle lasts about 2 s: the vertical channel, held while it waits, must
// start as soon as a bottom-track velocity has set it, or it starts from a velocity a cycle of
// swell old and the refused measurements let the altitude run away (metres before the mend).
TEST(KalfusAccuracy, VerticalChannelAtTwentyFiveHertzWithBottomTrack)
{
    testsupport::TempDir dir;
    MissionOptions options;
    options.duration = 600;
    options.rate = 25;
    options.twoPass = false;
    const OutputSummary summary = Process(dir / "mission", options);
    ASSERT_GT(summary.withGps.count, 100u);
    ASSERT_GT(summary.outage.count, 50u);
    EXPECT_LT(summary.withGps.verticalRms, 0.1);
    EXPECT_LT(summary.outage.verticalMax, 0.1);
}

} // namespace
