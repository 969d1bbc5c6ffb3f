// The graph and value queries on the sample mission's input file and on the output file the
// built engine writes from it, against a brute force over every packet of each channel.
#include "common/kvf/KvfFile.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "gui/viewing/graphs/View1DDataQuery.h"
#include "gui/viewing/values/ViewValueDataQuery.h"
#include "model/parameters/SimulationParameters.h"
#include "testsupport/TempDir.h"
#include "testsupport/kvf/ReferenceSampling.h"
#include "testsupport/mission/SampleMission.h"
#include "testsupport/process/RunProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

using namespace Application_Velmar;
using namespace Persistance_Kvf;
using testsupport::PacketVector;

namespace {

// Ten million date ticks, the span these tests use as one second; the spans and instants below
// reach past each channel's ends by whole multiples of it.
constexpr std::int64_t kS = 10'000'000;

// The suite builds one mission and runs the engine on it once, while each test gets new data file
// objects and a new cache, since gtest constructs a new fixture for every test.
class SampleMissionQueries : public ::testing::Test {
protected:
    // A failure here is stored in s_error and not asserted, because SetUp turns it into a failed
    // assertion in every test, with the mission's error or the engine's output as the message.
    static void SetUpTestSuite() {
        s_dir = new testsupport::TempDir();
        s_mission = new testsupport::mission::MissionResult();
        testsupport::mission::MissionOptions options;
        options.duration = 330; // the engine aligns for 300 s
        options.rate = 20;
        options.twoPass = false;
        options.outageLength = 0;
        if (!testsupport::mission::WriteSampleMission(s_dir->path(), options, *s_mission)) {
            s_error = "no mission: " + s_mission->error;
            return;
        }
        // RunProgram is given the path of this one-line file holding "start" beside the engine's
        // command line of "/remote" and the parameters file.
        std::ofstream(s_dir->path() / "start.txt") << "start\n";
        const auto run = testsupport::RunProgram(
            {std::string(INERTIAL_BIN_DIR) + "/Kalfus", "/remote", s_mission->parameters.string()},
            (s_dir->path() / "start.txt").string());
        // A nonzero exit code fails the whole suite, and the run's full output becomes the
        // message.
        if (run.exitCode != 0)
            s_error = "engine: " + run.output;
    }
    static void TearDownTestSuite() {
        // Both are deleted even when SetUpTestSuite returned early, since each pointer is assigned
        // before anything can fail.
        delete s_mission;
        delete s_dir;
    }
    void SetUp() override {
        ASSERT_TRUE(s_error.empty()) << s_error;
        // Both files are rebuilt for each test from the paths the mission wrote, and the queries
        // reach them only through these parameters' members.
        parameters.m_inputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>(s_mission->input.string(), &parameters);
        parameters.m_outputDataFile =
            std::make_unique<Metier_Velmar::CVlmDataFile>(s_mission->output.string(), &parameters);
    }

    // The brute-force reference is every packet of the channel as ReadChannelPackets returns it; a
    // file that does not open fails the test and yields an empty list, which the size checks in
    // the tests then stop on.
    PacketVector Packets(Metier_Velmar::CVlmDataFile* dataFile, std::uint16_t channel) {
        auto file = dataFile->OpenPacketFile();
        EXPECT_NE(file, nullptr);
        return file ? testsupport::ReadChannelPackets(*file, channel) : PacketVector();
    }

    static testsupport::TempDir* s_dir;
    static testsupport::mission::MissionResult* s_mission;
    static std::string s_error;
    Metier_Velmar::CVlmSimulationParameters parameters;
    CKvfFileCache cache;
};
testsupport::TempDir* SampleMissionQueries::s_dir = nullptr;
testsupport::mission::MissionResult* SampleMissionQueries::s_mission = nullptr;
std::string SampleMissionQueries::s_error;

// The ticks of field 0 read as a date; the read's result is not checked, so a packet without a
// date gives the ticks of a default CDateTimeSpan.
std::int64_t DateOf(const CKvfPacket& packet) {
    CDateTimeSpan date;
    packet.GetDateValue(0, date);
    return date.GetTicks();
}

// Exact equality, with two NaNs counted as equal because NaN never compares equal to itself; the
// queries must reproduce the reference's numbers exactly.
bool SameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

} // namespace

TEST_F(SampleMissionQueries, GraphSamplesOfInputAndOutputChannelsEqualABruteForce) {
    // Four input channels and the engine's standard output channel, each run through the same four
    // spans.
    struct SCase {
        const char* name;
        bool output;
        std::uint16_t channel;
    } cases[] = {
        {"IMU", false, Persistance_Kvf_Velin::E_velinImu},
        {"GPS", false, Persistance_Kvf_Velin::E_velinGps1},
        {"DVL", false, Persistance_Kvf_Velin::E_velinDvlBottomTrack},
        {"depth", false, Persistance_Kvf_Velin::E_velinDepth},
        {"standard output", true, Persistance_Kvf_Velout::CKvfVeloutFileV2::kStandardId},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Metier_Velmar::CVlmDataFile* dataFile = c.output ? parameters.m_outputDataFile.get()
                                                         : parameters.m_inputDataFile.get();
        const PacketVector packets = Packets(dataFile, c.channel);
        // More than ten packets are required so the spans below cover a real stretch of the
        // channel.
        ASSERT_GT(packets.size(), 10u);
        const std::int64_t first = DateOf(*packets.front());
        const std::int64_t last = DateOf(*packets.back());
        // The whole channel, a middle stretch twice (the second from the cache) and the end.
        const std::pair<std::int64_t, std::int64_t> spans[] = {
            {first - kS, last + kS}, {first + (last - first) / 3, first + (last - first) / 2},
            {first + (last - first) / 3, first + (last - first) / 2}, {last - 10 * kS, last + 10 * kS}};
        for (const auto& [start, end] : spans) {
            // This gives about 997 buckets per span and never a zero width: a span of 9,970,000
            // ticks gives a width of 10,000, and any span under 1,994 ticks gives 1.
            const std::int64_t width = std::max<std::int64_t>(1, (end - start) / 997);
            // The fixture's cache is shared by every span and case of this test, so the repeated
            // middle span is answered after the previous query filled it.
            CVlmView1DDataQuery query(nullptr, &cache, dataFile, c.channel, CDateTimeSpan(start), CDateTimeSpan(end),
                                      CDateTimeSpan(width), true);
            bool aborted = false;
            ASSERT_TRUE(query.Execute(aborted)) << start;
            const auto dataset = query.TakeDataset();
            ASSERT_NE(dataset, nullptr);
            const auto reference = testsupport::ReferenceSampling(packets, start, end, width);
            // The dataset must hold one sample and one minimum per reference bucket, and each
            // sample must equal, byte for byte, the packet the reference picked by index.
            ASSERT_EQ(dataset->GetSamples().size(), reference.size());
            ASSERT_EQ(dataset->GetMinima().size(), reference.size());
            for (std::size_t i = 0; i < reference.size(); ++i) {
                const CKvfPacket& sample = *dataset->GetSamples()[i];
                const CKvfPacket& expected = *packets[reference[i].sample];
                ASSERT_EQ(std::memcmp(sample.GetData(), expected.GetData(), sample.GetSize()), 0) << i;
                // The minimum packet carries the bucket's date in field 0, which must match the
                // reference's date.
                ASSERT_EQ(DateOf(*dataset->GetMinima()[i]), reference[i].date) << i;
                // Field 0 is the date, so numeric fields start at 1; a field with no reference
                // minimum is skipped, and its maximum goes unchecked too.
                for (std::size_t f = 1; f < reference[i].minimum.size(); ++f) {
                    if (!reference[i].minimum[f])
                        continue;
                    ASSERT_TRUE(SameNumber(*testsupport::FieldNumber(*dataset->GetMinima()[i], int(f)),
                                           *reference[i].minimum[f]))
                        << i << " " << f;
                    ASSERT_TRUE(SameNumber(*testsupport::FieldNumber(*dataset->GetMaxima()[i], int(f)),
                                           *reference[i].maximum[f]))
                        << i << " " << f;
                }
            }
        }
    }
}

TEST_F(SampleMissionQueries, ValuesAreThePacketsNearestToTheInstant) {
    // A fixed seed, so every run draws the same 60 instants per file.
    std::mt19937 random(11);
    for (bool output : {false, true}) {
        Metier_Velmar::CVlmDataFile* dataFile = output ? parameters.m_outputDataFile.get()
                                                       : parameters.m_inputDataFile.get();
        // GPS in the input and the standard channel in the output, one channel per file.
        const std::uint16_t channel = output ? Persistance_Kvf_Velout::CKvfVeloutFileV2::kStandardId
                                             : std::uint16_t(Persistance_Kvf_Velin::E_velinGps1);
        const PacketVector packets = Packets(dataFile, channel);
        ASSERT_FALSE(packets.empty());
        const std::int64_t first = DateOf(*packets.front());
        const std::int64_t last = DateOf(*packets.back());
        for (int i = 0; i < 60; ++i) {
            // Uniform over [first − kS, last + kS): the modulus is the width of that range, so
            // instants up to a second outside the channel are drawn too, where the query must
            // agree with the reference about finding a packet at all.
            const std::int64_t instant =
                first - kS + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(last - first + 2 * kS));
            CVlmViewValueDataQuery query(nullptr, &cache, CDateTimeSpan(instant), dataFile, channel);
            bool aborted = false;
            ASSERT_TRUE(query.Execute(aborted)) << instant;
            const auto packet = query.TakePacket();
            const auto expected = testsupport::ReferenceNearest(packets, instant);
            // A packet must come back exactly when the reference finds one, and it must then equal
            // the reference's packet byte for byte.
            ASSERT_EQ(packet != nullptr, expected.has_value()) << instant;
            if (packet) {
                EXPECT_EQ(std::memcmp(packet->GetData(), packets[*expected]->GetData(), packet->GetSize()), 0)
                    << instant;
            }
        }
    }
}
