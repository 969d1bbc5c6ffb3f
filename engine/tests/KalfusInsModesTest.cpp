// ZUPT and altitude modes, saturation messages and frame counters of the passes, run by the
// real worker and estimation core on small generated files; the modes are read back from the
// status words of records written at every IMU sample.

#include "EndToEndFiles.h"
#include "EngineTestSupport.h"
#include "RealJob.h"

#include "estimation/status/StatutAlgo.h"
#include "model/periods/Period.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace enginetest::files;
using Persistance_Kvf_Velin::CKvfVelinTavixNavPacketV2;
using Dates = std::set<std::int64_t>;

constexpr std::int64_t kSample = kSecond / 100;

// Status words 1 and 2 of an INS navigation record.
struct NavStatus {
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
};

constexpr std::uint32_t kInsZupt = 1U << 16;      // word 2: "Mode ZUPT"
constexpr std::uint32_t kInsZuptValid = 1U << 18; // word 2: "Mode ZUPT valid"
constexpr std::uint32_t kInsAltitudeDepth = 1U << 5;
constexpr std::uint32_t kInsAltitudeStabilized = 1U << 6;

// `seconds` of a level, still 100 Hz IMU from date 0 and one INS navigation record per second
// with the given status words (none where the map has no entry). `imu` may change a packet.
bool WriteMission(const std::filesystem::path& path, int seconds, const std::map<int, NavStatus>& status,
                  const std::function<void(int sample, Persistance_Kvf::CKvfPacket&)>& imu = {}, int firstCounter = 0)
{
    std::vector<velintest::SPacket> packets;
    AddImuPackets(packets, seconds, firstCounter, imu);
    for (int s = 0; s <= seconds; ++s) {
        const auto it = status.find(s);
        const NavStatus words = it != status.end() ? it->second : NavStatus{};
        packets.push_back({Persistance_Kvf_Velin::E_velinTavixNav, s * kSecond, [words](Persistance_Kvf::CKvfPacket& p) {
                               p.SetULongValue(CKvfVelinTavixNavPacketV2::E_algorithmStatus1, words.word1);
                               p.SetULongValue(CKvfVelinTavixNavPacketV2::E_algorithmStatus2, words.word2);
                           }});
    }
    return velintest::WriteVelinFile(path, packets);
}

// Dates of the standard records of an output file whose status word (1 or 2) has every bit of
// `mask` set.
Dates DatesWith(const std::string& path, int word, std::uint32_t mask)
{
    Dates dates;
    Persistance_Kvf_Velout::CKvfVeloutFileV2 file;
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    if (!file.Open(path, false) || !file.ReadHeader(header, unsupported))
        return dates;
    Application_Kalfus::CKalfusStdRecord record;
    auto* channel = file.GetStandardChannel();
    if (channel == nullptr || !channel->Rewind())
        return dates;
    using Std = Application_Kalfus::CKalfusStdRecord;
    while (channel->ReadNext(record)) {
        std::uint32_t status = 0;
        record.GetULongValue(word == 1 ? Std::E_algorithmStatus1 : Std::E_algorithmStatus2, status);
        if ((status & mask) == mask)
            dates.insert(record.GetDate().GetTicks());
    }
    return dates;
}

// Runs of consecutive sample dates, "2.00-2.99 4.00-4.99", in seconds.
std::string Runs(const Dates& dates)
{
    auto seconds = [](std::int64_t ticks) {
        char text[32];
        std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(ticks / kSecond),
                      static_cast<long long>(ticks % kSecond / kSample));
        return std::string(text);
    };
    std::string out;
    for (auto it = dates.begin(); it != dates.end();) {
        auto last = it;
        for (auto next = std::next(it); next != dates.end() && *next == *last + kSample; ++next)
            last = next;
        out += (out.empty() ? "" : " ") + seconds(*it) + "-" + seconds(*last);
        it = std::next(last);
    }
    return out;
}

template <class T>
void AddPeriod(std::vector<std::unique_ptr<T>>& list, double begin, double end, int mode)
{
    auto period = std::make_unique<T>();
    period->m_begin = Outils_Temps::CDateTimeSpan(static_cast<std::int64_t>(begin * kSecond));
    period->m_end = Outils_Temps::CDateTimeSpan(static_cast<std::int64_t>(end * kSecond));
    period->m_mode = mode;
    list.push_back(std::move(period));
}

constexpr const char* kKeepIntermediates =
    "<configuration><general><removeIntermediateFile>no</removeIntermediateFile></general></configuration>";

struct InsModes : testing::Test {
    testsupport::TempDir dir;
    std::unique_ptr<Metier_Velmar::CVlmSimulationParameters> parameters;

    // A job over `seconds` with an output at every IMU sample.
    void MakeJob(int seconds, int mode)
    {
        parameters = enginetest::MakeParameters((dir / "in.velin").string(), Output(), mode);
        parameters->m_simulationBegin = Outils_Temps::CDateTimeSpan(0);
        parameters->m_simulationEnd = Outils_Temps::CDateTimeSpan(seconds * kSecond);
        parameters->m_defaultOutputRate = 0.01;
    }
    std::string Output() const { return (dir / "out.velout").string(); }
    std::string Intermediate(const char* suffix) const { return (dir / ("out" + std::string(suffix) + ".velout")).string(); }
};

// The INS's own ZUPT and altitude modes change at the dates of its navigation records, in both
// passes. Forward, a record holds from its date to the next one; backward, from its date back
// to the previous one. A backward record dated t holds the state after the sample at t + 10 ms.
TEST_F(InsModes, NavigationRecordsSwitchTheModesAtTheirDates)
{
    std::map<int, NavStatus> status;
    for (int s = 0; s <= 6; ++s)
        status[s].word1 = kInsAltitudeStabilized;
    status[2].word2 = kInsZupt;                             // INS ZUPT mode 3
    status[4] = NavStatus{kInsAltitudeDepth, kInsZupt | kInsZuptValid}; // ZUPT mode 5, depth altitude
    ASSERT_TRUE(WriteMission(dir / "in.velin", 6, status));
    MakeJob(6, 1);
    const auto run = enginetest::RunRealJob(*parameters, dir.path(), kKeepIntermediates);
    ASSERT_EQ(run.exitCode, Application_Kalfus::kJobCompleted);

    const auto forward = Intermediate("_FW");
    ASSERT_EQ(OutputDates(forward).size(), 601u);
    EXPECT_EQ(Runs(DatesWith(forward, 2, STATUT2_ZUPT_CLASSE_A)), "2.00-2.99 4.00-4.99");
    EXPECT_EQ(Runs(DatesWith(forward, 2, STATUT2_ZUPT_CLASSE_B)), "4.00-4.99");
    EXPECT_EQ(Runs(DatesWith(forward, 1, STATUT1_ALTITUDE_PROFONDEUR)), "4.00-4.99");

    // The backward record at the end date holds the seeded state, before any sample.
    const auto backward = Intermediate("_BW");
    ASSERT_EQ(OutputDates(backward).size(), 601u);
    auto sampled = [&backward](int word, std::uint32_t mask) {
        auto dates = DatesWith(backward, word, mask);
        dates.erase(6 * kSecond);
        return Runs(dates);
    };
    EXPECT_EQ(sampled(2, STATUT2_ZUPT_CLASSE_A), "1.00-1.99 3.00-3.99");
    EXPECT_EQ(sampled(2, STATUT2_ZUPT_CLASSE_B), "3.00-3.99");
    EXPECT_EQ(sampled(1, STATUT1_ALTITUDE_PROFONDEUR), "3.00-3.99");
}

// User periods give the core mode minus one; a period of mode 0 leaves the INS's own mode. A
// later period wins where it overlaps an earlier one.
TEST_F(InsModes, UserPeriodsGiveTheModeMinusOne)
{
    std::map<int, NavStatus> status;
    status[4].word2 = kInsZupt | kInsZuptValid; // INS ZUPT mode 5 from 4 s to 5 s
    ASSERT_TRUE(WriteMission(dir / "in.velin", 6, status));
    MakeJob(6, 0);
    AddPeriod(parameters->m_zupts, 1, 2, 4);     // core mode 3
    AddPeriod(parameters->m_zupts, 3, 4, 6);     // core mode 5
    AddPeriod(parameters->m_zupts, 4.2, 4.4, 1); // core mode 0 over the INS's ZUPT
    AddPeriod(parameters->m_zupts, 4.5, 5, 0);   // the INS's mode
    AddPeriod(parameters->m_altitudeModes, 1, 3, 3);   // depth
    AddPeriod(parameters->m_altitudeModes, 2, 2.5, 2); // GPS, over the depth period
    AddPeriod(parameters->m_altitudeModes, 5, 6, 0);   // the INS's mode: stabilised
    const auto run = enginetest::RunRealJob(*parameters, dir.path(), "");
    ASSERT_EQ(run.exitCode, Application_Kalfus::kJobCompleted);

    EXPECT_EQ(Runs(DatesWith(Output(), 2, STATUT2_ZUPT_CLASSE_A)), "1.00-1.99 3.00-4.19 4.40-4.99");
    EXPECT_EQ(Runs(DatesWith(Output(), 2, STATUT2_ZUPT_CLASSE_B)), "3.00-4.19 4.40-4.99");
    EXPECT_EQ(Runs(DatesWith(Output(), 1, STATUT1_ALTITUDE_PROFONDEUR)), "1.00-1.99 2.50-2.99");
    EXPECT_EQ(Runs(DatesWith(Output(), 1, STATUT1_ALTITUDE_GPS)), "2.00-2.49");
    EXPECT_EQ(Runs(DatesWith(Output(), 1, STATUT1_ALTITUDE_STABILISEE)), "0.00-0.99 3.00-6.00");
}

// Land and airborne systems ignore the altitude periods. They run in the GPS altitude mode when
// it is forced; otherwise they follow the INS and warn once when that is not GPS.
TEST_F(InsModes, LandAndAirborneSystemsForceGpsAltitudeOrWarnOnce)
{
    std::map<int, NavStatus> status;
    status[0].word1 = kInsAltitudeDepth;
    status[1].word1 = kInsAltitudeStabilized;
    status[2].word1 = kInsAltitudeDepth;
    ASSERT_TRUE(WriteMission(dir / "in.velin", 3, status));
    for (const bool forced : {true, false}) {
        MakeJob(3, 0);
        parameters->m_insConfiguration->m_insType->m_equipment = 14;
        AddPeriod(parameters->m_altitudeModes, 0, 3, 4); // hydro, never applied
        const auto run = enginetest::RunRealJob(
            *parameters, dir.path(),
            forced ? "" : "<configuration><general><forceAltitudeModeGps>false</forceAltitudeModeGps></general></configuration>");
        ASSERT_EQ(run.exitCode, Application_Kalfus::kJobCompleted) << forced;
        EXPECT_EQ(Runs(DatesWith(Output(), 1, STATUT1_ALTITUDE_HYDRO)), "") << forced;
        const auto warnings = run.Starting("message 1 0 \"Current altitude mode is not set to GPS");
        if (forced) {
            EXPECT_EQ(Runs(DatesWith(Output(), 1, STATUT1_ALTITUDE_GPS)), "0.00-3.00");
            EXPECT_TRUE(warnings.empty());
        } else {
            EXPECT_EQ(Runs(DatesWith(Output(), 1, STATUT1_ALTITUDE_PROFONDEUR)), "0.00-0.99 2.00-3.00");
            EXPECT_EQ(warnings,
                      std::vector<std::string>{"message 1 0 \"Current altitude mode is not set to GPS (simulation time = 0.000s)\""});
        }
    }
}

// Each saturation bit gives one message when it comes up, with the sample's date.
TEST_F(InsModes, SaturationBitsAreReportedWhenTheyComeUp)
{
    // Accelerometer x beyond the dynamic limit at 1.00-1.01 s and 2.00 s; 100 m/s2 forward from
    // 3 s, which passes the sea speed limit (41.66 m/s) near 3.42 s.
    ASSERT_TRUE(WriteMission(dir / "in.velin", 4, {}, [](int sample, Persistance_Kvf::CKvfPacket& p) {
        if (sample == 100 || sample == 101 || sample == 200)
            p.SetLongValue(CKvfVelinImuPacketV2::E_acc1, 20000000);
        else if (sample >= 300)
            p.SetLongValue(CKvfVelinImuPacketV2::E_acc1, 10000000);
    }));
    MakeJob(4, 0);
    parameters->m_referencePosition.m_altitude = 5000; // above the sea altitude limit (4000 m)
    const auto run = enginetest::RunRealJob(
        *parameters, dir.path(), "<configuration><insDefaultValues><alignmentDuration>0</alignmentDuration></insDefaultValues></configuration>");
    ASSERT_EQ(run.exitCode, Application_Kalfus::kJobCompleted);
    const auto altitude = run.Starting("message 0 0 \"Altitude saturation");
    ASSERT_EQ(altitude.size(), 1u);
    EXPECT_EQ(altitude[0].rfind("message 0 0 \"Altitude saturation (simulation time = 0.0", 0), 0u) << altitude[0];
    EXPECT_EQ(run.Starting("message 0 0 \"Acc or rotation speed dynamic exceeded"),
              (std::vector<std::string>{"message 0 0 \"Acc or rotation speed dynamic exceeded (simulation time = 1.000s)\"",
                                        "message 0 0 \"Acc or rotation speed dynamic exceeded (simulation time = 2.000s)\""}));
    const auto speed = run.Starting("message 0 0 \"Speed saturation (simulation time = 3.4");
    EXPECT_EQ(speed.size(), 1u);
    EXPECT_EQ(run.Starting("message 0 0 \"Speed saturation").size(), 1u);
}

// Frame counters that wrap from 5999 to 0 in the middle of the data are no gap, in either pass.
TEST_F(InsModes, FrameCounterWrapIsNoGap)
{
    ASSERT_TRUE(WriteMission(dir / "in.velin", 4, {}, {}, 5800));
    MakeJob(4, 1);
    parameters->m_defaultOutputRate = 1.0;
    const auto run = enginetest::RunRealJob(*parameters, dir.path(), kKeepIntermediates);
    ASSERT_EQ(run.exitCode, Application_Kalfus::kJobCompleted);
    EXPECT_TRUE(run.Has("message 0 0 \"Simulation completed in 00:00:00\""));
    for (const auto& line : run.lines)
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
    EXPECT_EQ(OutputDates(Intermediate("_FW"), true).size(), 5u);
    EXPECT_EQ(OutputDates(Intermediate("_BW"), true).size(), 5u);
    const std::vector<std::int64_t> merged{0, kSecond, 2 * kSecond, 3 * kSecond, 4 * kSecond};
    EXPECT_EQ(OutputDates(Output()), merged);
}

} // namespace
