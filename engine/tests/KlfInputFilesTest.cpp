/*
 * Exercises CKlfInputFiles. It opens the main data file and the further files that sensor channels
 * belong to, attaches each adapter to its channel, and moves start and end dates onto the IMU
 * sample grid. The fixture writes a main file with known packet dates, builds depth and DVL
 * adapters from the parameters, and collects every message reported through the callback. Tests
 * call WriteMain, add sensors, call Open, then SynchronizeForward. They call SynchronizeBackward
 * only once the forward pass has read the IMU channel up to the end.
 */
#include "engine/input/KlfInputFiles.h"
#include "engine/sensors/KlfOtherSensors.h"
#include "engine/sensors/KlfVelocitySensors.h"
#include "engine/tests/RecordingCore.h"
#include "engine/tests/SensorFileFixture.h"
#include "engine/tests/SensorFixtures.h"
#include "model/files/DataFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace Metier_Kalfus;
using namespace Metier_Velmar;
using namespace Persistance_Kvf_Velin;
using Application_Kalfus::CKlfInputFiles;
using enginetest::AddSensor;
using enginetest::At;
using enginetest::kSecond;
using enginetest::RecordingCore;
using enginetest::Seconds;
using Outils_Temps::CDateTimeSpan;

namespace {

// One report from the file set's callback. The tests expect level 2 when the main file cannot open
// and level 1 when the start is after the data.
struct Message {
    int level;
    std::string text;
};

class KlfInputFilesTest : public ::testing::Test {
protected:
    // IMU samples at 10 Hz from 1.0 s to 1.5 s, navigation records at 1.0 s, 1.3 s and 1.5 s, depth
    // packets at 1.05 s and 1.25 s.
    void WriteMain(bool navigation = true)
    {
        std::vector<velintest::SPacket> packets;
        for (int i = 0; i <= 5; ++i)
            packets.push_back(At(E_velinImu, 1.0 + i * 0.1));
        // Without navigation records the forward synchronisation must fail, even though IMU
        // samples cover the start.
        if (navigation) {
            packets.push_back(At(E_velinTavixNav, 1.0));
            packets.push_back(At(E_velinTavixNav, 1.3));
            packets.push_back(At(E_velinTavixNav, 1.5));
        }
        packets.push_back(At(E_velinDepth, 1.05));
        packets.push_back(At(E_velinDepth, 1.25));
        const auto path = m_dir / "main.velin";
        ASSERT_TRUE(velintest::WriteVelinFile(path, packets));
        m_parameters.m_inputDataFile->m_path = path.string();
    }

    bool Open()
    {
        m_setup.clear();
        // Adapters follow the sensor order, and each DVL yields two: bottom track, then water
        // track. With two depth sensors and one DVL, entries 0 and 1 are depth, 2 is bottom track
        // and 3 is water track. Descriptions of other types add nothing.
        for (const auto& s : m_parameters.m_sensors) {
            if (auto* depth = dynamic_cast<CVlmSensorDepth*>(s.get()))
                m_setup.push_back(std::make_unique<CKlfSensorDepth>(depth, &m_core));
            if (auto* dvl = dynamic_cast<CVlmSensorDvl*>(s.get())) {
                m_setup.push_back(std::make_unique<CKlfSensorDvlBottomTrack>(dvl, &m_core));
                m_setup.push_back(std::make_unique<CKlfSensorDvlWaterTrack>(dvl, &m_core));
            }
        }
        return m_files.Open(m_parameters, m_setup);
    }

    // Date of the IMU packet the backward pass would read first, or of the forward pass.
    double NextImu(bool forward)
    {
        CKvfVelinImuPacketV2 packet;
        // Each read consumes a packet and moves the IMU channel cursor, so calling this shifts
        // where the next read starts.
        const bool ok = forward ? m_files.GetImuChannel()->ReadNext(packet)
                                : m_files.GetImuChannel()->ReadPrevious(packet);
        EXPECT_TRUE(ok);
        return static_cast<double>(packet.GetDate().GetTicks()) / kSecond;
    }

    testsupport::TempDir m_dir;
    CVlmSimulationParameters m_parameters;
    RecordingCore m_core;
    std::vector<Message> m_messages;
    CKlfInputFiles m_files{[this](int level, const std::string& text) { m_messages.push_back({level, text}); }};
    CKlfInputFiles::SensorList m_setup;
};

TEST_F(KlfInputFilesTest, MissingMainFileFails)
{
    m_parameters.m_inputDataFile->m_path = (m_dir / "absent.velin").string();
    EXPECT_FALSE(Open());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "Failed to open main input data file");
    EXPECT_EQ(m_messages[0].level, 2);
}

// Two depth sensors share a further file, so the file set holds two files, not three, and both
// depth adapters get one channel object. The water-track adapter gets the main file's water-track
// channel, although the DVL was added with its bottom-track channel.
TEST_F(KlfInputFilesTest, SensorsSharingAFurtherFileOpenItOnce)
{
    WriteMain();
    auto further = std::make_unique<CVlmDataFile>((m_dir / "further.velin").string(), &m_parameters);
    ASSERT_TRUE(velintest::WriteVelinFile(further->m_path, {At(E_velinDepth, 1.1)}));
    for (int i = 0; i < 2; ++i) {
        auto* depth = AddSensor<CVlmSensorDepth>(m_parameters, "DEPTH", E_velinDepth);
        // The raw pointer stays valid after the move below, since moving a unique_ptr hands over
        // ownership without moving the object.
        depth->m_channel->m_owner = further.get();
    }
    auto* dvl = AddSensor<CVlmSensorDvl>(m_parameters, "DVL_BT", E_velinDvlBottomTrack);
    (void)dvl;
    m_parameters.m_externalDataFiles.push_back(std::move(further));
    ASSERT_TRUE(Open());
    EXPECT_EQ(m_files.GetFileCount(), 2u);
    EXPECT_EQ(m_setup[0]->GetChannel(), m_setup[1]->GetChannel());
    EXPECT_EQ(m_setup[3]->GetChannel(), m_files.GetMainFile()->GetChannel(E_velinDvlWaterTrack));
}

// Channel 99 is absent from the main file, so Open fails after the main file has opened. It must
// leave no file and no main file behind.
TEST_F(KlfInputFilesTest, UnknownChannelFailsAndClosesEverything)
{
    WriteMain();
    AddSensor<CVlmSensorDepth>(m_parameters, "DEPTH", 99);
    EXPECT_FALSE(Open());
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages.back().text, "Channel does not exists in this file");
    EXPECT_EQ(m_files.GetFileCount(), 0u);
    EXPECT_EQ(m_files.GetMainFile(), nullptr);
}

TEST_F(KlfInputFilesTest, UnreadableFurtherFileIsNamed)
{
    WriteMain();
    auto further = std::make_unique<CVlmDataFile>((m_dir / "nothere.velin").string(), &m_parameters);
    AddSensor<CVlmSensorDepth>(m_parameters, "DEPTH", E_velinDepth)->m_channel->m_owner = further.get();
    EXPECT_FALSE(Open());
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages.back().text, "Failed to open input data file " + further->m_path);
}

// Start date, the start the forward synchronisation settles on, and the first IMU packet read.
struct ForwardCase {
    double start;
    double settled;
};

class KlfForwardSync : public KlfInputFilesTest, public ::testing::WithParamInterface<ForwardCase> {};

// Samples lie every 0.1 s from 1.0 to 1.5 s, so a start of 0.5 s settles on 1.0 s and a start of
// 1.17 s settles on 1.2 s. The next forward read returns that same sample.
TEST_P(KlfForwardSync, StartMovesToTheNextImuSample)
{
    WriteMain();
    AddSensor<CVlmSensorDepth>(m_parameters, "DEPTH", E_velinDepth);
    ASSERT_TRUE(Open());
    CDateTimeSpan start = Seconds(GetParam().start);
    ASSERT_TRUE(m_files.SynchronizeForward(start, 10, m_setup));
    EXPECT_EQ(start.GetTicks(), Seconds(GetParam().settled).GetTicks());
    EXPECT_DOUBLE_EQ(NextImu(true), GetParam().settled);
    // The depth packets are at 1.05 s and 1.25 s.
    EXPECT_EQ(m_setup[0]->HasPacket(), GetParam().settled < 1.25);
    // After a settled start of 1.0 s the 1.05 s packet is current, after 1.2 s the 1.25 s packet
    // is, and after 1.5 s none is. A current packet must not lie before the start.
    if (m_setup[0]->HasPacket()) {
        EXPECT_FALSE(m_setup[0]->CorrectedDate() < start);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KlfForwardSync,
                         ::testing::Values(ForwardCase{0.5, 1.0}, ForwardCase{1.0, 1.0}, ForwardCase{1.17, 1.2},
                                           ForwardCase{1.5, 1.5}));

TEST_F(KlfInputFilesTest, StartAfterTheImuDataFails)
{
    WriteMain();
    ASSERT_TRUE(Open());
    CDateTimeSpan start = Seconds(2);
    EXPECT_FALSE(m_files.SynchronizeForward(start, 10, m_setup));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].level, 1);
    EXPECT_EQ(m_messages[0].text, "Simulation can't be performed, beginning date is after the end of the datafile");
}

TEST_F(KlfInputFilesTest, NoNavigationRecordsFailsTheForwardSynchronisation)
{
    WriteMain(false);
    ASSERT_TRUE(Open());
    CDateTimeSpan start = Seconds(1);
    EXPECT_FALSE(m_files.SynchronizeForward(start, 10, m_setup));
}

struct BackwardCase {
    double end;
    double settled;
};

class KlfBackwardSync : public KlfInputFilesTest, public ::testing::WithParamInterface<BackwardCase> {};

TEST_P(KlfBackwardSync, EndMovesToThePreviousImuSample)
{
    WriteMain();
    AddSensor<CVlmSensorDepth>(m_parameters, "DEPTH", E_velinDepth);
    ASSERT_TRUE(Open());
    CDateTimeSpan start = Seconds(1.0);
    ASSERT_TRUE(m_files.SynchronizeForward(start, 10, m_setup));
    // The forward pass leaves the IMU channel after the sample of its end date.
    const double last = std::min(GetParam().end, 1.5) - 1e-9;
    while (NextImu(true) < last) {
    }
    CDateTimeSpan end = Seconds(GetParam().end);
    // Backward settles on the sample at or before the end: 1.34 s gives 1.3 s, and 3.0 s gives the
    // last sample, 1.5 s.
    ASSERT_TRUE(m_files.SynchronizeBackward(end, 10, m_setup));
    EXPECT_EQ(end.GetTicks(), Seconds(GetParam().settled).GetTicks());
    EXPECT_DOUBLE_EQ(NextImu(false), GetParam().settled);
    if (m_setup[0]->HasPacket()) {
        EXPECT_FALSE(end < m_setup[0]->CorrectedDate());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KlfBackwardSync,
                         ::testing::Values(BackwardCase{1.3, 1.3}, BackwardCase{1.34, 1.3}, BackwardCase{1.5, 1.5},
                                           BackwardCase{3.0, 1.5}));

TEST_F(KlfInputFilesTest, EndBeforeTheImuDataFails)
{
    WriteMain();
    ASSERT_TRUE(Open());
    CDateTimeSpan end = Seconds(0.5);
    EXPECT_FALSE(m_files.SynchronizeBackward(end, 10, m_setup));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "Simulation can't be performed, end date is before the beginning of the datafile");
}

// At 10 samples per second the step is 1'000'000 ticks, so 1'499'999 rounds down and the half step
// 1'500'000 rounds up. At 30 per second the step is 333'333.3 ticks, so 333'334 gives 333'333.
TEST(KlfRoundToImuGrid, NearestSample)
{
    EXPECT_EQ(CKlfInputFiles::RoundToImuGrid(CDateTimeSpan(1'499'999), 10).GetTicks(), 1'000'000);
    EXPECT_EQ(CKlfInputFiles::RoundToImuGrid(CDateTimeSpan(1'500'000), 10).GetTicks(), 2'000'000);
    EXPECT_EQ(CKlfInputFiles::RoundToImuGrid(CDateTimeSpan(333'334), 30).GetTicks(), 333'333);
    // A damaged date does not overflow.
    EXPECT_FALSE(CKlfInputFiles::RoundToImuGrid(CDateTimeSpan(INT64_MAX - 5), 200).IsValid());
}

} // namespace
