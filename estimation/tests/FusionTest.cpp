/*
 * Tests the INS snapshot export and the merge of a forward and a backward snapshot into a third
 * one. creer configures and creates an INS and the merge module and caches the module's three
 * buffers F, B and M; every test then fills these buffers and calls fusion_merge or the getters.
 * The navigation part is checked as raw little-endian bytes at fixed offsets through lire_f64, and
 * the Kalman part as a state vector plus covariance. remplir depends on n and on a live INS, so it
 * must follow creer. The last test checks the merge against a Kalman update computed independently
 * with Correlee and Resoudre.
 */
#include "estimation/tests/EstimationTest.h"

#include "estimation/engine/InsCentrale.h"
#include "estimation/facade/Ins.h"
#include "estimation/filter/ConfigurationFiltre.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/kalman/KalmanUd.h"
#include "estimation/merge/Fusion.h"
#include "estimation/quaternion/Quaternion.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double kDeg = 0.0174532925199433;
// Start position given to both ins_init_position and ins_set_position; the getters test reads it
// back as 45 deg and 2 deg.
constexpr double kLat = 45 * kDeg, kLon = 2 * kDeg, kAlt = 10;

// Little-endian f64 at a byte offset, decoded independently of the module.
double lire_f64(const instantane_etat* s, int offset)
{
    // Assembles bytes from offset + 7 down to offset, so the byte at offset ends up least
    // significant whatever the host byte order.
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | s->nav.octets[offset + i];
    double d;
    // Reinterprets the 64 bits as a double.
    std::memcpy(&d, &v, 8);
    return d;
}

class FusionTest : public EstimationTest {
protected:
    // Creates the INS at 100 Hz with attitude 30, 1, 2, which the getters test reads back in
    // degrees, then creates the merge module and caches its state count and buffers. A masque of
    // -1 leaves the default state-group mask.
    void creer(long masque = -1)
    {
        configuration_filtre_reset();
        ins_set_type_centrale(1);
        ins_set_type_gyro(2);
        ins_set_type_accelero(2);
        ins_set_saturation(1);
        ins_set_algorithme(2);
        if (masque != -1)
            ins_set_masque_groupes_etat(static_cast<uint32_t>(masque));
        ASSERT_TRUE(ins_create(100, 0.0));
        ins_init_position(kLat, kLon, kAlt);
        ins_set_position(kLat, kLon, kAlt);
        ins_init_vide(0.0);
        ins_set_attitude(30, 1, 2);
        fusion_create();
        const double zero[4] = {0, 0, 0, 0};
        fusion_init_points(23, 0, 0, 0, zero, zero, zero);
        n = fusion_get_nb_etats();
        F = fusion_get_instantane_avant();
        B = fusion_get_instantane_arriere();
        M = fusion_get_instantane_fusionne();
    }

    // Exported snapshot with zero states and covariance diag(variance), in the merge form.
    void remplir(instantane_etat* s, double variance)
    {
        // Starts from a real export so the navigation bytes hold a consistent INS state, then
        // replaces the Kalman part. The state becomes zero and the covariance a full n x n
        // column-major matrix, with element (i, j) at i + j n, not the packed triangle the export
        // writes.
        ins_export_instantane(s);
        for (int i = 0; i < n; ++i)
            s->kalman.etat[i] = 0.0;
        std::fill(s->kalman.covariance, s->kalman.covariance + n * n, 0.0);
        for (int i = 0; i < n; ++i)
            s->kalman.covariance[i + i * n] = variance;
    }

    int n = 0;
    instantane_etat *F = nullptr, *B = nullptr, *M = nullptr;
};

TEST_F(FusionTest, ExportWritesEveryFieldAtItsOffset)
{
    creer(0x9F | GROUPE_BDL_GPS1);
    gps_set_bdl(0, 1.5, -2.5, 3.5);
    dvl_set_bdl(0.25, 0.5, 0.75);
    dvl_set_facteur_echelle(0.01);
    integrateur_nav* nav = ins_centrale_courante()->integrateur;
    // i runs over row-major positions: i = 5 is row 2, column 3, so the gyro matrix gets 23 and
    // the accelerometer matrix 123. Each element's offset can then be told apart by its value.
    for (int i = 0; i < 9; ++i) {
        const int rc = 10 * (i / 3 + 1) + i % 3 + 1; // element (r, c) holds 10 r + c
        nav->matrice_gyro[i] = rc;
        nav->matrice_accelero[i] = 100 + rc;
    }
    instantane_etat* s = F;
    // Pre-fills the buffer with 0xAB so any byte the export does not write stays 0xAB and is
    // caught below.
    std::memset(s->nav.octets, 0xAB, sizeof s->nav.octets);
    ASSERT_EQ(ins_export_instantane(s), 1);
    EXPECT_EQ(sizeof s->nav.octets, 698u);

    const ins_centrale* c = ins_centrale_courante();
    const quaternion& q = c->integrateur->q_attitude;
    struct Champ {
        int offset;
        double attendu;
    };
    const Champ champs[] = {
        {20, q.x}, {28, q.y}, {36, q.z}, {44, q.w},
        {68, kLat}, {76, kLon}, {132, kAlt},
        {148, 1.5}, {156, -2.5}, {164, 3.5},
        {196, 0.25}, {204, 0.5}, {212, 0.75},
        {252, 0.01},
        // Gyro matrix: (3,3), (1,1), (2,2), then (1,2), (1,3), (2,1), (2,3), (3,1), (3,2).
        {260, 33}, {268, 11}, {276, 22},
        {308, 12}, {316, 13}, {324, 21}, {332, 23}, {340, 31}, {348, 32},
        // Accelerometer matrix, same order.
        {284, 133}, {292, 111}, {300, 122},
        {356, 112}, {364, 113}, {372, 121}, {380, 123}, {388, 131}, {396, 132},
        {404, 0.0}, {540, 0.0},
    };
    for (const Champ& ch : champs)
        EXPECT_DOUBLE_EQ(lire_f64(s, ch.offset), ch.attendu) << "offset " << ch.offset;
    // Date zeroed, reserved bytes untouched.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s->nav.octets[i], 0);
    for (int i = 8; i < 20; ++i)
        EXPECT_EQ(s->nav.octets[i], 0xAB);
    // Statuses: low 16 bits of each word, little-endian u16 at 588.
    const uint32_t statuts[3] = {ins_get_statut_1(), ins_get_statut_2(), ins_get_statut_3()};
    // The three status words sit at 588, 590 and 592, two bytes each, low byte first.
    for (int w = 0; w < 3; ++w)
        EXPECT_EQ(s->nav.octets[588 + 2 * w] | (s->nav.octets[589 + 2 * w] << 8),
                  static_cast<int>(statuts[w] & 0xFFFF));

    // Kalman part: the filter's state and the packed upper triangle of its P.
    const kalman_ud* k = c->filtre->kalman;
    // The packed triangle holds m (m + 1) / 2 entries.
    ASSERT_EQ(s->kalman.n, k->x->longueur);
    ASSERT_EQ(s->kalman.m, k->P->lignes);
    EXPECT_EQ(s->kalman.date, 0);
    // Walks the upper triangle column by column: for m = 3 the order is (0,0), (0,1), (1,1),
    // (0,2), (1,2), (2,2), matching p = 0..5.
    int p = 0;
    for (int j = 0; j < s->kalman.m; ++j)
        for (int i = 0; i <= j; ++i)
            EXPECT_EQ(s->kalman.covariance[p++], matrice_get(k->P, i, j));
}

// After ten identical IMU steps the export must carry the integrator's velocity at 52, 60 and 140,
// and the previous increments. Elements 3..5 divided by dt go at 594, the same elements unscaled
// at 618, and elements 0..2 at 642, each 8 bytes apart.
TEST_F(FusionTest, ExportAfterStepsCarriesIncrementsAndVelocity)
{
    creer();
    for (int i = 0; i < 10; ++i)
        ins_step_imu(1e-4, 2e-4, 3e-4, 0.01, 0.02, 0.098);
    ins_compute_sorties();
    ins_export_instantane(F);
    const integrateur_nav* nav = ins_centrale_courante()->integrateur;
    EXPECT_DOUBLE_EQ(lire_f64(F, 52), nav->vitesse.x);
    EXPECT_DOUBLE_EQ(lire_f64(F, 60), nav->vitesse.y);
    EXPECT_DOUBLE_EQ(lire_f64(F, 140), nav->vitesse.z);
    double inc[6];
    ins_get_increments_precedents(inc);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(lire_f64(F, 594 + 8 * i), inc[3 + i] / nav->dt);
        EXPECT_DOUBLE_EQ(lire_f64(F, 618 + 8 * i), inc[3 + i]);
        EXPECT_DOUBLE_EQ(lire_f64(F, 642 + 8 * i), inc[i]);
    }
}

TEST_F(FusionTest, PackedCovarianceUnfoldsIntoTheUpperTriangle)
{
    creer();
    // Writes a 3 x 3 packed triangle by hand; instantane_deplier_covariance spreads it in place to
    // column-major positions i + 3 j, and only the upper triangle is checked.
    instantane_kalman* k = &F->kalman;
    k->m = 3;
    k->n = 3;
    const double packed[6] = {1, 2, 3, 4, 5, 6}; // (0,0); (0,1), (1,1); (0,2), (1,2), (2,2)
    std::copy(packed, packed + 6, k->covariance);
    instantane_deplier_covariance(k);
    EXPECT_EQ(k->covariance[0 + 0 * 3], 1);
    EXPECT_EQ(k->covariance[0 + 1 * 3], 2);
    EXPECT_EQ(k->covariance[1 + 1 * 3], 3);
    EXPECT_EQ(k->covariance[0 + 2 * 3], 4);
    EXPECT_EQ(k->covariance[1 + 2 * 3], 5);
    EXPECT_EQ(k->covariance[2 + 2 * 3], 6);
}

// Two equal estimates with equal independent covariance merge to the same state with half the
// variance. Each diagonal 1e-10 becomes about 5e-11, so the north sigma shrinks by sqrt(2).
TEST_F(FusionTest, IdenticalSnapshotsMergeToThemselves)
{
    creer();
    remplir(F, 1e-10);
    remplir(B, 1e-10);
    const double sigma = fusion_get_ecart_type_nord(B);
    ASSERT_EQ(fusion_merge(F, B, M), 1);
    // Navigation bytes from offset 20 on must match B exactly; the first 20 bytes are left out of
    // the comparison.
    EXPECT_EQ(std::memcmp(M->nav.octets + 20, B->nav.octets + 20, 698 - 20), 0);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(M->kalman.etat[i], 0.0, 1e-15);
    EXPECT_NEAR(fusion_get_ecart_type_nord(M), sigma / std::sqrt(2.0), 1e-9 * sigma);
    for (int i = 0; i < n; ++i)
        EXPECT_LE(M->kalman.covariance[i + i * n], 1e-10 * (1 + 1e-12));
}

TEST_F(FusionTest, HalfwaySnapshotsMergeToTheMiddle)
{
    creer();
    const double v = std::pow(5.0 * 1.616046e-7, 2); // 5 m
    remplir(F, v);
    remplir(B, v);
    const double lat_b = lire_f64(B, 68);
    // F is moved 10 of these units north of B. With equal variances the merge lands halfway, 5
    // units north, and both horizontal sigmas become 5 / sqrt(2).
    instantane_set(&F->nav, INST_LATITUDE, lat_b + 10 * 1.616046e-7);
    fusion_merge(F, B, M);
    EXPECT_NEAR(instantane_get(&M->nav, INST_LATITUDE), lat_b + 5 * 1.616046e-7, 1e-13);
    EXPECT_NEAR(fusion_get_ecart_type_nord(M), 5 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(fusion_get_ecart_type_est(M), 5 / std::sqrt(2.0), 1e-6);
    fusion_compute_sorties(M);
    // The point latitude getter reports degrees, hence the factor 180 / pi.
    EXPECT_NEAR(fusion_get_latitude_point(0), (lat_b + 5 * 1.616046e-7) * 57.29577951308232, 1e-9);
}

TEST_F(FusionTest, LongitudeDifferenceWrapsAcrossTheMeridian)
{
    creer();
    const double v = std::pow(5.0 * 1.616046e-7, 2);
    remplir(F, v);
    remplir(B, v);
    // 20 m apart in longitude, on both sides of 0 deg, each side stored in its own form.
    const double d = 10 * 1.616046e-7 / std::cos(kLat);
    struct Cas {
        double f, b;
    };
    // Each pair straddles 0 deg. Naively averaging 2 pi - d and d would give pi, half a turn away,
    // while the merge is expected at 0 or 360, which std::remainder folds to 0. The middle case
    // pairs a negative form with a positive one.
    const Cas cas[] = {{2 * M_PI - d, d}, {-d, d}, {d, 2 * M_PI - d}};
    for (const Cas& c : cas) {
        remplir(F, v);
        remplir(B, v);
        instantane_set(&F->nav, INST_LATITUDE, kLat);
        instantane_set(&B->nav, INST_LATITUDE, kLat);
        instantane_set(&F->nav, INST_LONGITUDE, c.f);
        instantane_set(&B->nav, INST_LONGITUDE, c.b);
        fusion_merge(F, B, M);
        fusion_compute_sorties(M);
        const double lon = fusion_get_longitude_point(0);
        EXPECT_GE(lon, 0.0);
        EXPECT_LT(lon, 360.0);
        EXPECT_NEAR(std::remainder(lon, 360.0), 0.0, 1e-9) << c.f << " " << c.b;
    }
}

TEST_F(FusionTest, OppositeQuaternionSignsDoNotFlipTheCorrection)
{
    creer();
    const double v = 1e-6;
    // q and -q are the same rotation, but with signe = -1 a component-wise difference would be
    // large. The merged heading must still be 10.1 deg, halfway between 10 and 10.2, for both
    // signs.
    for (double signe : {1.0, -1.0}) {
        remplir(F, v);
        remplir(B, v);
        quaternion qf{}, qb{};
        quaternion_from_angles(0.01, 0.02, 10 * kDeg, &qf);
        quaternion_from_angles(0.01, 0.02, 10.2 * kDeg, &qb);
        quaternion_scale(&qb, signe);
        for (int i = 0; i < 4; ++i) {
            // Components are written in x, y, z, w order, read through &qf.x, 8 bytes apart from
            // INST_QNB.
            instantane_set(&F->nav, INST_QNB + 8 * i, (&qf.x)[i]);
            instantane_set(&B->nav, INST_QNB + 8 * i, (&qb.x)[i]);
        }
        fusion_merge(F, B, M);
        fusion_compute_sorties(M);
        EXPECT_NEAR(fusion_get_cap(), 10.1, 1e-4) << "sign " << signe;
        // quaternion_from_angles takes radians here while the getters report degrees, hence 0.01 /
        // kDeg.
        EXPECT_NEAR(fusion_get_roulis(), 0.01 / kDeg, 1e-4);
    }
}

TEST_F(FusionTest, DvlScaleFactorMergesAndClosesAllThree)
{
    creer(0x9F | GROUPE_FACTEUR_ECHELLE_DVL);
    remplir(F, 1e-4);
    remplir(B, 1e-4);
    instantane_set(&F->nav, INST_FACTEUR_ECHELLE_LOCH, 0.01);
    instantane_set(&B->nav, INST_FACTEUR_ECHELLE_LOCH, 0.02);
    const int i = filtre_indice(GROUPE_FACTEUR_ECHELLE_DVL);
    ASSERT_GE(i, 0);
    // Only F carries a nonzero scale-factor state.
    F->kalman.etat[i] = 0.001;
    fusion_merge(F, B, M);
    // F: k + (1 + k) x with its own state; B unchanged (zero state); M halfway in error terms.
    EXPECT_NEAR(instantane_get(&F->nav, INST_FACTEUR_ECHELLE_LOCH), 0.01 + 1.01 * 0.001, 1e-15);
    EXPECT_NEAR(instantane_get(&B->nav, INST_FACTEUR_ECHELLE_LOCH), 0.02, 1e-15);
    // Worked numbers: corrected F is 0.01 + 1.01 × 0.001 = 0.01101, and its relative error to B is
    // z = (0.01101 − 0.02) / 1.02 ≈ −0.008814. Half of that, scaled back by 1.02, puts the merge
    // at about 0.015505.
    const double z = (0.01 - 0.02 + 1.01 * 0.001) / 1.02;
    EXPECT_NEAR(instantane_get(&M->nav, INST_FACTEUR_ECHELLE_LOCH), 0.02 + 1.02 * z / 2, 1e-12);
    // The state is folded into the field by the merge, so F and M both show 0 afterwards.
    EXPECT_EQ(F->kalman.etat[i], 0.0);
    EXPECT_EQ(M->kalman.etat[i], 0.0);
}

TEST_F(FusionTest, GroupsWithoutFieldsMeasureTheForwardStateEachEpoch)
{
    creer(0x9F | GROUPE_COURANT);
    const int i = filtre_indice(GROUPE_COURANT);
    ASSERT_GE(i, 0);
    // First epoch: both passes estimate a current of 0.3 m/s.
    remplir(F, 1e-2);
    remplir(B, 1e-2);
    F->kalman.etat[i] = B->kalman.etat[i] = 0.3;
    fusion_merge(F, B, M);
    // The current group has no snapshot field, so the merged value comes only from the states, and
    // two estimates of 0.3 give 0.3.
    EXPECT_NEAR(M->kalman.etat[i], 0.3, 1e-12);
    // Next epoch both say 0: nothing of the previous epoch may remain.
    remplir(F, 1e-2);
    remplir(B, 1e-2);
    fusion_merge(F, B, M);
    // A second merge with zero states must give 0, so no value carries over from one merge to the
    // next.
    EXPECT_NEAR(M->kalman.etat[i], 0.0, 1e-12);
}

TEST_F(FusionTest, StatusWordsAndFieldsTakenFromTheForwardPass)
{
    creer();
    remplir(F, 1e-8);
    remplir(B, 1e-8);
    instantane_set_u16(&F->nav, INST_STATUTS, 0x0101);
    instantane_set_u16(&B->nav, INST_STATUTS, 0x1010);
    instantane_set_u16(&F->nav, INST_STATUTS + 4, 0x8000);
    instantane_set_u16(&B->nav, INST_STATUTS + 4, 0x0001);
    instantane_set(&F->nav, INST_PILONNEMENT + 16, 0.75);
    instantane_set(&B->nav, INST_PILONNEMENT + 16, -0.5);
    instantane_set(&F->nav, INST_GYRO + 8, 1e-5);
    F->nav.octets[10] = 0x5A;
    F->kalman.date = 1234;
    fusion_merge(F, B, M);
    // Status words are OR-combined: 0x0101 | 0x1010 = 0x1111 and 0x8000 | 0x0001 = 0x8001. Heave
    // point 2 (INST_PILONNEMENT + 16, that is 2 × 8), the gyro field, byte 10 and the date come
    // from F.
    EXPECT_EQ(instantane_get_u16(&M->nav, INST_STATUTS), 0x1111);
    EXPECT_EQ(instantane_get_u16(&M->nav, INST_STATUTS + 4), 0x8001);
    EXPECT_EQ(fusion_get_pilonnement_point(2, M), 0.75);
    EXPECT_EQ(instantane_get(&M->nav, INST_GYRO + 8), 1e-5);
    EXPECT_EQ(M->nav.octets[10], 0x5A);
    EXPECT_EQ(M->kalman.date, 1234);
}

TEST_F(FusionTest, GettersOfTheMergedSolution)
{
    creer();
    remplir(M, 1e-12);
    const int ilat = filtre_indice(GROUPE_POSITION, 0), ilon = filtre_indice(GROUPE_POSITION, 1);
    // Only the (lat, lon) element is set; the mirrored element stays 0.
    M->kalman.covariance[ilat + ilon * n] = -4e-12;
    EXPECT_NEAR(fusion_get_covariance_nord_est(M), 2e-6 * 6187942.669948751, 1e-6);
    fusion_compute_sorties(M);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fusion_get_cavalement_point(i), 0.0);
        EXPECT_EQ(fusion_get_embardee_point(i), 0.0);
        EXPECT_NEAR(fusion_get_latitude_point(i), 45.0, 1e-9);
        EXPECT_NEAR(fusion_get_longitude_point(i), 2.0, 1e-9);
        // Altitude passes through float, so the expected value is kAlt rounded to float.
        EXPECT_EQ(fusion_get_altitude_point(i), static_cast<double>(static_cast<float>(kAlt)));
    }
    // Heading, roll and pitch echo ins_set_attitude(30, 1, 2) from creer.
    EXPECT_NEAR(fusion_get_cap(), 30, 1e-9);
    EXPECT_NEAR(fusion_get_roulis(), 1, 1e-9);
    EXPECT_NEAR(fusion_get_tangage(), 2, 1e-9);
    // Out-of-range points read nothing.
    EXPECT_EQ(fusion_get_latitude_point(4), 0.0);
    EXPECT_EQ(fusion_get_pilonnement_point(-1, M), 0.0);
}

TEST_F(FusionTest, MismatchedStateCountsAreRefusedWithoutTouchingTheBuffers)
{
    creer();
    remplir(F, 1e-8);
    remplir(B, 1e-8);
    std::memset(M->nav.octets, 0x11, sizeof M->nav.octets);
    // F now claims one more state than B; the merge still returns 1, but M's bytes keep their 0x11
    // fill.
    F->kalman.n = static_cast<uint16_t>(n + 1);
    EXPECT_EQ(fusion_merge(F, B, M), 1);
    EXPECT_EQ(M->nav.octets[100], 0x11);
}

} // namespace

namespace {

// Symmetric positive definite n x n matrix with correlations, scaled by `echelle`.
std::vector<double> Correlee(int n, double echelle, int graine)
{
    // Builds p = a aᵀ + echelle² I, with a filled by a sine pattern shifted by graine. The added
    // diagonal keeps p positive definite, and the result is column-major.
    std::vector<double> a(static_cast<std::size_t>(n) * n), p(a.size(), 0.0);
    for (int i = 0; i < n * n; ++i)
        a[i] = std::sin(1.7 * i + graine) * echelle;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = i == j ? echelle * echelle : 0.0;
            for (int l = 0; l < n; ++l)
                s += a[i + l * n] * a[j + l * n];
            p[i + j * n] = s;
        }
    return p;
}

// x (n x k) = A^-1 B by Gauss-Jordan with partial pivoting on a copy.
std::vector<double> Resoudre(std::vector<double> a, std::vector<double> b, int n, int k)
{
    // a and b are taken by value, so the caller's matrices stay as they were. b holds k
    // right-hand-side columns with leading dimension n.
    for (int c = 0; c < n; ++c) {
        int piv = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(a[r + c * n]) > std::fabs(a[piv + c * n]))
                piv = r;
        // Swaps whole rows of a and b so that the largest remaining magnitude in column c becomes
        // the pivot.
        for (int j = 0; j < n; ++j)
            std::swap(a[c + j * n], a[piv + j * n]);
        for (int j = 0; j < k; ++j)
            std::swap(b[c + j * n], b[piv + j * n]);
        // Eliminates column c from every other row, above and below, so a ends up diagonal.
        for (int r = 0; r < n; ++r) {
            if (r == c)
                continue;
            const double f = a[r + c * n] / a[c + c * n];
            for (int j = 0; j < n; ++j)
                a[r + j * n] -= f * a[c + j * n];
            for (int j = 0; j < k; ++j)
                b[r + j * n] -= f * b[c + j * n];
        }
    }
    // Dividing by the diagonal completes x = A^-1 B.
    for (int r = 0; r < n; ++r)
        for (int j = 0; j < k; ++j)
            b[r + j * n] /= a[r + r * n];
    return b;
}

} // namespace

// The merge is the Kalman update of the backward prior by the forward estimate: with correlated
// covariances x = x_B + P_B (P_B + P_F)^-1 (x_F - x_B) and P = P_B - P_B (P_B + P_F)^-1 P_B, here
// on the groups measured through their states; a state of zero variance in both learns nothing.
TEST_F(FusionTest, MergeIsTheKalmanUpdateWithCorrelatedCovariances)
{
    creer(0x9F | GROUPE_COURANT);
    const int c0 = filtre_indice(GROUPE_COURANT, 0), c1 = filtre_indice(GROUPE_COURANT, 1);
    ASSERT_GE(c1, 0);
    // A variance of 0 everywhere leaves only the two current states carrying information.
    remplir(F, 0.0);
    remplir(B, 0.0);
    // the two current states (measured through their own values) with full 2 x 2 covariances
    const std::vector<double> pf = Correlee(2, 0.3, 1), pb = Correlee(2, 0.2, 2);
    const int idx[2] = {c0, c1};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            F->kalman.covariance[idx[i] + idx[j] * n] = pf[i + j * 2];
            B->kalman.covariance[idx[i] + idx[j] * n] = pb[i + j * 2];
        }
    F->kalman.etat[c0] = 0.4;
    F->kalman.etat[c1] = -0.1;
    B->kalman.etat[c0] = 0.1;
    B->kalman.etat[c1] = 0.2;
    ASSERT_EQ(fusion_merge(F, B, M), 1);

    std::vector<double> s(4);
    for (int i = 0; i < 4; ++i)
        s[i] = pf[i] + pb[i];
    // r = x_F − x_B = (0.3, −0.3).
    const std::vector<double> r = {0.4 - 0.1, -0.1 - 0.2};
    const std::vector<double> y = Resoudre(s, r, 2, 1);     // S^-1 r
    const std::vector<double> g = Resoudre(s, pb, 2, 2);    // S^-1 P_B
    for (int i = 0; i < 2; ++i) {
        // pb[i] and pb[i + 2] form row i of P_B in column-major storage, so this is x_B(i) + (P_B
        // S^-1 r)(i).
        const double x = (i ? 0.2 : 0.1) + pb[i] * y[0] + pb[i + 2] * y[1];
        EXPECT_NEAR(M->kalman.etat[idx[i]], x, 1e-12) << i;
        for (int j = 0; j < 2; ++j) {
            // g[j * 2] and g[1 + j * 2] form column j of S^-1 P_B, so the subtracted term is (P_B
            // S^-1 P_B)(i, j).
            const double p = pb[i + j * 2] - (pb[i] * g[j * 2] + pb[i + 2] * g[1 + j * 2]);
            EXPECT_NEAR(M->kalman.covariance[idx[i] + idx[j] * n], p, 1e-12) << i << j;
        }
    }
    // every other state had zero variance in both passes: unchanged, still zero
    for (int i = 0; i < n; ++i)
        if (i != c0 && i != c1) {
            EXPECT_EQ(M->kalman.covariance[i + i * n], 0.0) << i;
        }
}
