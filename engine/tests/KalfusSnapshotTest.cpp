// An epoch written by the intermediate writer and loaded back into a merge snapshot.

#include "EngineTestSupport.h"

#include "engine/merge/KalfusSnapshot.h"
#include "engine/writers/KalfusIntermediateWriter.h"
#include "estimation/core/Contexte.h"
#include "estimation/facade/Ins.h"
#include "estimation/filter/ConfigurationFiltre.h"
#include "estimation/merge/Fusion.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Application_Kalfus::CKalfusBiasRecord;
using Application_Kalfus::LoadSnapshot;
using Persistance_Kvf_Velout::CKvfVeloutKalfusStatesPacketV1;
// Radians per degree, so 45 * kDeg is a latitude in radians; the read-back latitude is compared
// against the same product.
constexpr double kDeg = 0.0174532925199433;

// SetUp rebuilds the global estimation state from scratch: it resets context and filter
// configuration, configures and creates the INS, places it, creates the merge and runs 250 IMU
// steps. The filter therefore holds an evolved state before a writer exports it.
struct KalfusSnapshot : testing::Test {
    void SetUp() override
    {
        // Both resets are needed because the INS and merge state is global; TearDown resets the
        // context again so nothing leaks into the next test.
        contexte_reset();
        configuration_filtre_reset();
        ins_set_type_centrale(1);
        ins_set_type_gyro(2);
        ins_set_type_accelero(2);
        ins_set_saturation(1);
        ins_set_algorithme(2);
        ASSERT_TRUE(ins_create(100, 0.0));
        ins_init_position(45 * kDeg, 2 * kDeg, 10);
        // Position is both initialised and set to the same values, and the test body expects the
        // loaded latitude to stay within 1e-6 of 45 * kDeg.
        ins_set_position(45 * kDeg, 2 * kDeg, 10);
        ins_init_vide(0.0);
        ins_set_attitude(30, 1, 2);
        fusion_create();
        const double zero[4] = {0, 0, 0, 0};
        fusion_init_points(23, 0, 0, 0, zero, zero, zero);
        ins_set_sens_temps(1);
        // Each step sets the IMU data type, feeds one constant gyro and accelerometer sample and
        // recomputes outputs, so that order is repeated 250 times.
        for (int k = 0; k < 250; ++k) {
            ins_set_type_donnees_imu(2, 100);
            ins_step_imu(1e-6, -2e-6, 3e-5, 0.001, 0.002, 0.0981);
            ins_compute_sorties();
        }
    }
    void TearDown() override { contexte_reset(); }

    // Writes one epoch at 2.5 s through a forward intermediate writer and reads its extended and
    // states records back.
    void WriteAndRead(CKalfusBiasRecord& extended, CKvfVeloutKalfusStatesPacketV1& states)
    {
        const auto path = (dir / "epoch_FW.velout").string();
        {
            Application_Kalfus::CKalfusIntermediateWriter writer(0, false, Outils_Temps::CDateTime());
            ASSERT_TRUE(writer.Open(path, enginetest::CreateNewFile(path)));
            // 25000000 ticks is the 2.5 s epoch; the test body expects exactly this value in both
            // the nav date and the Kalman date.
            ASSERT_TRUE(writer.PushCurrent(Outils_Temps::CDateTimeSpan(25000000)));
            ASSERT_TRUE(writer.Close());
        }
        Persistance_Kvf_Velout::CKvfVeloutFileV2 file;
        Persistance_Kvf::S_kvfFileHeader header;
        bool unsupported = false;
        ASSERT_TRUE(file.Open(path, false));
        ASSERT_TRUE(file.ReadHeader(header, unsupported));
        // Each channel is rewound before its first ReadNext, and only the first record of each is
        // taken.
        ASSERT_TRUE(file.GetExtendedChannel()->Rewind());
        ASSERT_TRUE(file.GetExtendedChannel()->ReadNext(extended));
        ASSERT_TRUE(file.GetStatesChannel()->Rewind());
        ASSERT_TRUE(file.GetStatesChannel()->ReadNext(states));
    }

    testsupport::TempDir dir;
};

TEST_F(KalfusSnapshot, EpochReadBackEqualsTheExportedSnapshot)
{
    CKalfusBiasRecord extended;
    CKvfVeloutKalfusStatesPacketV1 states;
    WriteAndRead(extended, states);

    instantane_etat* exported = fusion_get_instantane_avant(); // holds the writer's export
    // Loading into the backward snapshot leaves the forward one, which holds the export, untouched
    // so the two can be compared.
    instantane_etat* loaded = fusion_get_instantane_arriere();
    const int n = fusion_get_nb_etats();
    // The packet's vector size must match the merge's state count before loading; the second test
    // shows that a mismatch is refused.
    ASSERT_EQ(states.GetVectorSize(), n);
    ASSERT_TRUE(LoadSnapshot(extended, states, static_cast<std::uint16_t>(n), *loaded));

    EXPECT_EQ(instantane_get_i64(&loaded->nav, INST_DATE), 25000000);
    EXPECT_EQ(loaded->kalman.date, 25000000);
    // Nav bytes from INST_QNB to the end must match byte for byte; the bytes before INST_QNB are
    // left out of this comparison.
    EXPECT_EQ(std::memcmp(loaded->nav.octets + INST_QNB, exported->nav.octets + INST_QNB,
                          INSTANTANE_NAV_TAILLE - INST_QNB),
              0);
    EXPECT_NEAR(instantane_get(&loaded->nav, INST_LATITUDE), 45 * kDeg, 1e-6);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(loaded->kalman.etat[i], exported->kalman.etat[i]);
    // The export's packed column-major upper triangle, unfolded.
    std::size_t p = 0;
    // The loaded matrix is full n×n at i + j*n, while the export is packed. For n = 3, p runs
    // (0,0)=0, (0,1)=1, (1,1)=2, (0,2)=3, so export[1] must equal loaded[3]. ASSERT stops at the
    // first mismatch and streams its i,j.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i <= j; ++i, ++p)
            ASSERT_EQ(loaded->kalman.covariance[i + j * n], exported->kalman.covariance[p]) << i << "," << j;
    // Equal values alone would pass if both matrices were all zero; this requires a real positive
    // first variance.
    EXPECT_GT(loaded->kalman.covariance[0], 0.0);
}

TEST_F(KalfusSnapshot, StatesThatDoNotFitTheMergeAreRefused)
{
    CKalfusBiasRecord extended;
    CKvfVeloutKalfusStatesPacketV1 states;
    WriteAndRead(extended, states);
    instantane_etat* loaded = fusion_get_instantane_arriere();
    const auto n = static_cast<std::uint16_t>(fusion_get_nb_etats());

    // The valid packet is refused when the requested state count is one more than the packet
    // holds.
    EXPECT_FALSE(LoadSnapshot(extended, states, static_cast<std::uint16_t>(n + 1), *loaded));
    const CKvfVeloutKalfusStatesPacketV1 larger(static_cast<std::uint16_t>(n + 1), static_cast<std::uint16_t>(n + 1));
    EXPECT_FALSE(LoadSnapshot(extended, larger, static_cast<std::uint16_t>(n + 1), *loaded)); // beyond the buffers
    // A packet whose two constructor sizes differ, n and n - 1, is refused.
    const CKvfVeloutKalfusStatesPacketV1 uneven(n, static_cast<std::uint16_t>(n - 1));
    EXPECT_FALSE(LoadSnapshot(extended, uneven, n, *loaded));
    // A copy of the valid packet, cut to 8 less than its GetSize, is refused.
    CKvfVeloutKalfusStatesPacketV1 cut(states);
    cut.Resize(states.GetSize() - 8);
    EXPECT_FALSE(LoadSnapshot(extended, cut, n, *loaded));
}

} // namespace
