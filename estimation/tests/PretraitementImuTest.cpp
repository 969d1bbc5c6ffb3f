/*
 * Tests of IMU pre-processing and the coning accumulator, which keep their state in a global
 * record. Initialisation succeeds only once a housing type has been set, and the housing is read
 * only at that moment. contexte_reset is therefore called before each new configuration. The
 * checks cover the mounting rotations, the fine and factory misalignments, the size-effect
 * compensation, and the closed-form coning and sculling correction in both time directions.
 */
#include "EstimationTest.h"

#include "estimation/imu/AccumulateurConing.h"
#include "estimation/imu/PretraitementImu.h"
#include "estimation/quaternion/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace {

using PretraitementImuTest = EstimationTest;

// Packs a 3-vector into a pure quaternion with w = 0.
quaternion vec(double x, double y, double z)
{
    return quaternion{x, y, z, 0};
}

// Cross product of the vector parts only; it builds the expected coning and sculling terms.
quaternion cross(const quaternion& a, const quaternion& b)
{
    return vec(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

void expectVec(const quaternion& q, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
}

TEST_F(PretraitementImuTest, InitialisationRefusedWithoutHousing)
{
    // With no housing type set, initialisation fails and no record exists.
    EXPECT_FALSE(ins_init_pretraitement_imu(0.01));
    EXPECT_EQ(pretraitement_imu_courant(), nullptr);
    // every operation is harmless without the record
    quaternion dv = vec(1, 2, 3), dt = vec(4, 5, 6);
    pretraitement_imu_compense_taille(&dv, &dt);
    pretraitement_imu_applique_montage(&dv, &dt);
    // Setting a mounting without a record is ignored, which is why the getter still reports 0.
    ins_set_orientation_montage(9);
    expectVec(dv, 1, 2, 3);
    expectVec(dt, 4, 5, 6);
    EXPECT_EQ(ins_get_orientation_montage(), 0);
}

TEST_F(PretraitementImuTest, MountingNinePermutesAxes)
{
    ins_set_type_boitier(BOITIER_TAVIX);
    ASSERT_TRUE(ins_init_pretraitement_imu(0.01));
    // Code 9 maps x to y, y to z and z to x, for both the velocity and the angle increments.
    ins_set_orientation_montage(9);
    struct Cas {
        quaternion in;
        double x, y, z;
    };
    const Cas cas[] = {{vec(1, 0, 0), 0, 1, 0}, {vec(0, 1, 0), 0, 0, 1}, {vec(0, 0, 1), 1, 0, 0}};
    for (const Cas& c : cas) {
        quaternion dv = c.in, dt = c.in;
        pretraitement_imu_applique_montage(&dv, &dt);
        expectVec(dv, c.x, c.y, c.z, 1e-13);
        expectVec(dt, c.x, c.y, c.z, 1e-13);
    }
}

TEST_F(PretraitementImuTest, MountingCodeOutOfTableKeepsPreviousRotation)
{
    ins_set_type_boitier(BOITIER_TAVIX);
    ASSERT_TRUE(ins_init_pretraitement_imu(0.01));
    ins_set_orientation_montage(9);
    // Code 24 is stored and reported by the getter, but the rotation applied is still code 9's: x
    // still goes to y.
    ins_set_orientation_montage(24);
    EXPECT_EQ(ins_get_orientation_montage(), 24);
    quaternion dv = vec(1, 0, 0), dt = vec(0, 0, 0);
    pretraitement_imu_applique_montage(&dv, &dt);
    expectVec(dv, 0, 1, 0, 1e-13);
}

TEST_F(PretraitementImuTest, EveryMountingIsARightAngleRotation)
{
    ins_set_type_boitier(BOITIER_TAVIX);
    ASSERT_TRUE(ins_init_pretraitement_imu(0.01));
    // A right-angle rotation sends (1, 2, 3) to a signed permutation of it. The sorted absolute
    // values must therefore be exactly 1, 2, 3 for every code.
    for (int code = 0; code < NB_ORIENTATIONS_MONTAGE; ++code) {
        ins_set_orientation_montage(code);
        quaternion dv = vec(1, 2, 3), dt = vec(0, 0, 0);
        pretraitement_imu_applique_montage(&dv, &dt);
        // a signed permutation of (1, 2, 3)
        double a[3] = {std::fabs(dv.x), std::fabs(dv.y), std::fabs(dv.z)};
        std::sort(a, a + 3);
        EXPECT_NEAR(a[0], 1, 1e-12) << code;
        EXPECT_NEAR(a[1], 2, 1e-12) << code;
        EXPECT_NEAR(a[2], 3, 1e-12) << code;
    }
}

TEST_F(PretraitementImuTest, FineMisalignmentSignFollowsHousing)
{
    const double h = 0.02, r = -0.01, p = 0.005;
    quaternion fyrdal = vec(0.3, -0.4, 0.8), tavix = fyrdal;
    ins_set_type_boitier(BOITIER_FYRDAL);
    ASSERT_TRUE(ins_init_pretraitement_imu(0.01));
    ins_set_desalignement_fin(h, r, p);
    double gh, gr, gp;
    // The getter returns the angles exactly as given, whatever the housing sign.
    ins_get_desalignement_fin(&gh, &gr, &gp);
    EXPECT_EQ(gh, h);
    EXPECT_EQ(gr, r);
    EXPECT_EQ(gp, p);
    quaternion unused = vec(0, 0, 0);
    pretraitement_imu_applique_montage(&fyrdal, &unused);

    // The housing is only read at initialisation, so a reset is needed to switch to TAVIX.
    contexte_reset();
    ins_set_type_boitier(BOITIER_TAVIX);
    ASSERT_TRUE(ins_init_pretraitement_imu(0.01));
    ins_set_desalignement_fin(-h, -r, -p);
    pretraitement_imu_applique_montage(&tavix, &unused);
    // TAVIX with negated angles gives the same vector as FYRDAL with the original ones, so the two
    // housings apply the fine misalignment with opposite signs.
    expectVec(fyrdal, tavix.x, tavix.y, tavix.z, 1e-15);
}

TEST_F(PretraitementImuTest, HousingIsReadOnlyAtInitialisation)
{
    ins_set_type_boitier(BOITIER_SELKOR);
    ASSERT_TRUE(ins_init_pretraitement_imu(0.01));
    // Changing the housing after initialisation leaves the record alone: the lever arm's y stays
    // at SELKOR's 0.0194 and the sign stays 1.
    ins_set_type_boitier(BOITIER_FYRDAL);
    EXPECT_DOUBLE_EQ(pretraitement_imu_etat().bdl_boitier[1], 0.0194);
    EXPECT_EQ(pretraitement_imu_courant()->signe_desalignement_fin, 1.0);
}

TEST_F(PretraitementImuTest, FactoryMisalignmentRotatesByConjugateAttitude)
{
    ins_set_type_boitier(BOITIER_TAVIX);
    ASSERT_TRUE(ins_init_pretraitement_imu(0.01));
    const double h = 0.3, r = 0.1, p = -0.2;
    ins_set_desalignement_usine(h, r, p);
    // a vector known in the rotated frame comes back to the sensor frame
    quaternion att{};
    // The attitude is built from the same three angles that were given to
    // ins_set_desalignement_usine, in roll, pitch, heading order.
    quaternion_from_angles(r, p, h, &att);
    const quaternion expected = vec(0.2, -0.7, 0.5);
    quaternion dv{};
    quaternion_rotate(1, &att, &expected, &dv); // att v att*
    quaternion dt = dv;
    // remove the size effect: rotation-free sample, previous increment zero
    const quaternion zero = vec(0, 0, 0);
    // The rotation increment is zeroed so that no size-effect term is added, and only the factory
    // misalignment acts on dv.
    dt = zero;
    pretraitement_imu_compense_taille(&dv, &dt);
    expectVec(dv, expected.x, expected.y, expected.z, 1e-12);
}

// Size effect of a steady rotation about z: the accelerometers at (a, b, c) feel the
// centripetal acceleration, which the pre-processing adds back.
TEST_F(PretraitementImuTest, SizeEffectOfSteadyRotation)
{
    struct Cas {
        int boitier;
        double a, b;
    };
    // Expected lever-arm x and y per housing. Housing 9 expects no correction at all.
    const Cas cas[] = {{BOITIER_SELKOR, 0.0194, 0.0194}, {BOITIER_CHARNIERE, 0.0194, -0.0194}, {9, 0, 0}};
    for (const Cas& c : cas) {
        // The reset comes first in each case because the housing is only read at initialisation.
        contexte_reset();
        ins_set_type_boitier(c.boitier);
        ASSERT_TRUE(ins_init_pretraitement_imu(0.01));
        const double w = 2.0, dt = 0.01;
        quaternion dv{}, th = vec(0, 0, w * dt);
        pretraitement_imu_compense_taille(&dv, &th); // first sample: angular acceleration term too
        dv = vec(0, 0, 0);
        th = vec(0, 0, w * dt);
        pretraitement_imu_compense_taille(&dv, &th);
        // w = 2 rad/s and dt = 0.01 s give w²·dt = 0.04 m/s per step; times 0.0194 m that is
        // 7.76e-4 m/s. The rotation increment passes through unchanged.
        expectVec(dv, w * w * dt * c.a, w * w * dt * c.b, 0, 1e-15);
        expectVec(th, 0, 0, w * dt);
    }
}

TEST_F(PretraitementImuTest, ConingClosedFormBothDirections)
{
    const quaternion t1 = vec(0.01, -0.02, 0.005), v1 = vec(0.1, 0.05, -0.098);
    const quaternion t2 = vec(0.012, -0.018, 0.007), v2 = vec(0.09, 0.06, -0.1);
    // The correction's sign follows sens_temps(), which is assigned through its returned reference
    // before coning_create.
    for (int s : {1, -1}) {
        contexte_reset();
        sens_temps() = s;
        coning_create();
        quaternion dv, dt;
        coning_accumule(&v1, &t1);
        coning_lit(&dv, &dt);
        coning_accumule(&v2, &t2);
        // Each read after an accumulate overwrites dv and dt, so only the second read is checked.
        // dt is t2 + s/12·(t1×t2), and dv is v2 + ½·t2×v2 + s/12·(t1×v2 + v1×t2).
        coning_lit(&dv, &dt);
        const quaternion c = cross(t1, t2);
        const quaternion rot = cross(t2, v2);
        const quaternion sc1 = cross(t1, v2), sc2 = cross(v1, t2);
        const double k = s / 12.0;
        expectVec(dt, t2.x + k * c.x, t2.y + k * c.y, t2.z + k * c.z, 1e-17);
        expectVec(dv, v2.x + 0.5 * rot.x + k * (sc1.x + sc2.x), v2.y + 0.5 * rot.y + k * (sc1.y + sc2.y),
                  v2.z + 0.5 * rot.z + k * (sc1.z + sc2.z), 1e-17);
    }
}

TEST_F(PretraitementImuTest, ConingClearKeepsNothing)
{
    coning_create();
    const quaternion t = vec(0.01, 0.02, 0.03), v = vec(1, 2, 3);
    coning_accumule(&v, &t);
    // Clearing drops the stored previous sample, so the next read has no coning or sculling term,
    // only the rotation term ½·t2×v2.
    coning_clear();
    const quaternion t2 = vec(0.02, 0.01, 0.0), v2 = vec(0, 1, 0);
    quaternion dv, dt;
    coning_accumule(&v2, &t2);
    coning_lit(&dv, &dt);
    const quaternion rot = cross(t2, v2);
    expectVec(dt, t2.x, t2.y, t2.z, 1e-17);
    expectVec(dv, v2.x + 0.5 * rot.x, v2.y + 0.5 * rot.y, v2.z + 0.5 * rot.z, 1e-17);
}

} // namespace
