/*
 * Tests of the quaternion library, stored as x, y, z, w with w last. The checks cover the Hamilton
 * product with its scale-and-accumulate form and aliasing, axpby, cross and conjugate, and vector
 * rotation against the matrix form. They also cover roll, pitch and heading in a north-west-up
 * frame with heading clockwise from north, gimbal lock and pitch limiting, angle_atan2, matrix
 * conversion, rotation increments in both time directions, attitude integration, and the second
 * angle pair. Random unit quaternions come from seeded generators, so every run sees the same
 * cases.
 */
#include "EstimationTest.h"

#include "estimation/numeric/Constantes.h"
#include "estimation/quaternion/Quaternion.h"

#include <cmath>
#include <random>

namespace {

using QuaternionTest = EstimationTest;

// Angle difference brought into (-pi, pi].
double ecart_angle(double a, double b)
{
    // fmod keeps the sign of a − b, so d lies in (−2π, 2π), and the two folds bring it into (−π,
    // π]. For example, a = 3.1 and b = −3.1 give 6.2, which folds to about −0.083.
    double d = std::fmod(a - b, 2 * M_PI);
    if (d > M_PI)
        d -= 2 * M_PI;
    if (d <= -M_PI)
        d += 2 * M_PI;
    return d;
}

// A zero default tolerance means the values must match exactly.
void expect_quaternion(const quaternion& q, double x, double y, double z, double w,
                       double tol = 0.0)
{
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
    EXPECT_NEAR(q.w, w, tol);
}

// Four independent standard normal draws, normalised, give a uniformly distributed unit
// quaternion.
quaternion au_hasard(std::mt19937& gen)
{
    std::normal_distribution<double> n(0.0, 1.0);
    quaternion q{n(gen), n(gen), n(gen), n(gen)};
    quaternion_normalize(&q);
    return q;
}

TEST_F(QuaternionTest, ProductIsHamiltonAndMayAliasItsOperands)
{
    const quaternion i{1, 0, 0, 0}, j{0, 1, 0, 0}, k{0, 0, 1, 0};
    quaternion r{};
    // quaternion_multiply(a, b, out, α, β) stores α·a·b + β·out. Here i·j = k, j·i = −k and k·k =
    // −1.
    quaternion_multiply(&i, &j, &r, 1.0, 0.0);
    expect_quaternion(r, 0, 0, 1, 0);
    quaternion_multiply(&j, &i, &r, 1.0, 0.0);
    expect_quaternion(r, 0, 0, -1, 0);
    quaternion_multiply(&k, &k, &r, 1.0, 0.0);
    expect_quaternion(r, 0, 0, 0, -1);

    quaternion p{1, 2, 3, 4};
    const quaternion q{-2, 0.5, 1, 3};
    quaternion attendu{};
    quaternion_multiply(&p, &q, &attendu, 1.0, 0.0);
    // The output aliases the first operand, yet the result must match the one computed into
    // separate storage.
    quaternion_multiply(&p, &q, &p, 2.0, 1.0); // p = 2 p*q + p
    expect_quaternion(p, 2 * attendu.x + 1, 2 * attendu.y + 2, 2 * attendu.z + 3,
                      2 * attendu.w + 4, 1e-12);

    quaternion s{1, 1, 1, 1};
    // With α = 0 the product drops out, and s is just scaled by 3.
    quaternion_multiply(&p, &q, &s, 0.0, 3.0);
    expect_quaternion(s, 3, 3, 3, 3);
}

TEST_F(QuaternionTest, AxpbyCrossAndConjugate)
{
    const quaternion p{1, 2, 3, 4}, r{10, 20, 30, 40};
    quaternion o{};
    // o = 1·p − 0.5·r = (1 − 5, 2 − 10, 3 − 15, 4 − 20).
    quaternion_axpby(&p, &r, &o, 1.0, -0.5);
    expect_quaternion(o, -4, -8, -12, -16);
    quaternion_axpby(&p, &r, &o, 0.0, 1.0);
    expect_quaternion(o, 10, 20, 30, 40);

    quaternion a{1, 0, 0, 5}, b{0, 1, 0, 6};
    quaternion_cross(&a, &b, &o);
    expect_quaternion(o, 0, 0, 1, 0);
    EXPECT_EQ(a.w, 0);
    EXPECT_EQ(b.w, 0);
    quaternion_cross(&a, &b, &a);
    expect_quaternion(a, 0, 0, 1, 0);

    quaternion c{1, 2, 3, 4};
    quaternion_conjugate(&c, &c);
    expect_quaternion(c, -1, -2, -3, 4);
}

TEST_F(QuaternionTest, RotationOfAVectorEqualsTheMatrixForm)
{
    std::mt19937 gen(12);
    for (int essai = 0; essai < 50; ++essai) {
        quaternion q = au_hasard(gen);
        const quaternion v{0.3 * essai - 4, 2.5, -1.25, 0};
        double r[9];
        // Entry (i, j) of the matrix is r[i + 3j], so the nine outputs come column by column. Flag
        // 1 of quaternion_rotate matches the matrix, and flag 0 matches its transpose.
        quaternion_get_matrice(&q, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7],
                               &r[8]);
        const double vv[3] = {v.x, v.y, v.z};
        double direct[3] = {0, 0, 0}, inverse[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                direct[i] += r[i + 3 * j] * vv[j];
                inverse[i] += r[j + 3 * i] * vv[j];
            }
        quaternion o{};
        quaternion_rotate(1, &q, &v, &o);
        expect_quaternion(o, direct[0], direct[1], direct[2], 0, 1e-12);
        quaternion_rotate(0, &q, &v, &o);
        expect_quaternion(o, inverse[0], inverse[1], inverse[2], 0, 1e-12);
        // A scaled attitude rotates the same way.
        quaternion_scale(&q, 3.0);
        quaternion_rotate(1, &q, &v, &o);
        expect_quaternion(o, direct[0], direct[1], direct[2], 0, 1e-12);
    }
}

TEST_F(QuaternionTest, RotationByTheZeroQuaternionGivesZero)
{
    const quaternion zero{0, 0, 0, 0}, v{1, 2, 3, 0};
    quaternion o{9, 9, 9, 9};
    // The zero quaternion gives the zero vector rather than a division failure, and normalising it
    // leaves it at zero.
    quaternion_rotate(1, &zero, &v, &o);
    expect_quaternion(o, 0, 0, 0, 0);
    quaternion n{0, 0, 0, 0};
    quaternion_normalize(&n);
    expect_quaternion(n, 0, 0, 0, 0);
}

TEST_F(QuaternionTest, HeadingIsClockwiseFromNorth)
{
    quaternion q{};
    quaternion_from_angles(0, 0, 0, &q);
    expect_quaternion(q, 0, 0, 0, 1);
    quaternion_from_angles(0, 0, M_PI / 2, &q);
    EXPECT_NEAR(quaternion_get_cap(&q), M_PI / 2, 1e-15);
    // The body's forward axis points east: -west in north, west, up.
    const quaternion avant{1, 0, 0, 0};
    quaternion o{};
    quaternion_rotate(1, &q, &avant, &o);
    // At heading π/2 the forward axis maps to −west, which is east: heading is clockwise from
    // north.
    expect_quaternion(o, 0, -1, 0, 0, 1e-15);
    // Counter-clockwise form.
    quaternion_from_angles_directs(0, 0, M_PI / 2, &q);
    EXPECT_NEAR(quaternion_get_cap(&q), -M_PI / 2, 1e-15);
}

TEST_F(QuaternionTest, EulerRoundTrips)
{
    struct Cas {
        double roulis, tangage, cap;
    };
    // The cases include roll and heading near ±π, to test wrapping, and pitch 1.5607, just below
    // π/2 ≈ 1.5708.
    const Cas cas[] = {
        {0.1, 0.2, 0.3},          {-0.5, 0.4, -2.0},       {3.1, -0.3, 3.1},
        {-3.1, 1.2, -3.1},        {0.0, -1.5, 0.0},        {2.0, 1.5607, 1.0},
        {M_PI - 1e-9, 0.1, 0.2},  {0.3, 0.1, M_PI - 1e-9}, {0.3, 0.1, 1e-12},
    };
    for (const Cas& c : cas) {
        quaternion q{};
        quaternion_from_angles(c.roulis, c.tangage, c.cap, &q);
        // Roll and heading are compared modulo 2π. Pitch is compared directly, since it is limited
        // to [−π/2, π/2].
        EXPECT_NEAR(ecart_angle(quaternion_get_roulis(&q), c.roulis), 0, 1e-9) << c.roulis;
        EXPECT_NEAR(quaternion_get_tangage(&q), c.tangage, 1e-9) << c.tangage;
        EXPECT_NEAR(ecart_angle(quaternion_get_cap(&q), c.cap), 0, 1e-9) << c.cap;
        EXPECT_GE(quaternion_get_cap(&q), -M_PI);
        EXPECT_LE(quaternion_get_cap(&q), M_PI);
        int cardan = 0;
        // Away from ±π/2 the gimbal flag stays 0, and the gimbal heading is recovered from the
        // known roll.
        EXPECT_NEAR(quaternion_get_tangage_cardan(&q, &cardan), c.tangage, 1e-9);
        EXPECT_EQ(cardan, 0);
        EXPECT_NEAR(ecart_angle(quaternion_get_cap_cardan(&q, cardan, c.roulis), c.cap), 0, 1e-9);
    }
    // Angles beyond the principal range come back wrapped.
    quaternion q{};
    quaternion_from_angles(0.2, 0.1, 3 * M_PI / 2, &q);
    // A heading of 3π/2 is read back as −π/2, and a roll of 0.2 + 2π as 0.2.
    EXPECT_NEAR(quaternion_get_cap(&q), -M_PI / 2, 1e-12);
    quaternion_from_angles(0.2 + 2 * M_PI, 0.1, 0.5, &q);
    EXPECT_NEAR(quaternion_get_roulis(&q), 0.2, 1e-12);
}

TEST_F(QuaternionTest, GimbalLockKeepsTheHeadingDefined)
{
    struct Cas {
        double tangage;
        int cardan;
    };
    // The flag is +1 or −1 not only at exactly ±π/2 but also at π/2 − 1e-4. The heading is only
    // checked at exact ±π/2, where it is recovered from the given roll.
    for (Cas c : {Cas{M_PI / 2, 1}, Cas{-M_PI / 2, -1}, Cas{M_PI / 2 - 1e-4, 1}}) {
        for (double roulis : {0.0, 0.3, -1.0}) {
            for (double cap : {0.0, 1.0, -2.5}) {
                quaternion q{};
                quaternion_from_angles(roulis, c.tangage, cap, &q);
                int cardan = 0;
                const double tangage = quaternion_get_tangage_cardan(&q, &cardan);
                EXPECT_EQ(cardan, c.cardan);
                EXPECT_NEAR(tangage, c.tangage, 2e-7);
                if (std::fabs(std::fabs(c.tangage) - M_PI / 2) < 1e-12) {
                    EXPECT_NEAR(ecart_angle(quaternion_get_cap_cardan(&q, cardan, roulis), cap),
                                0, 1e-6)
                        << roulis << " " << cap;
                }
            }
        }
    }
}

TEST_F(QuaternionTest, PitchIsLimitedBeforeTheArcSine)
{
    // 2(yw - zx) slightly above 1.
    const double y = std::sqrt(0.50000000005);
    const quaternion q{0, y, 0, y};
    EXPECT_GT(2 * (q.y * q.w), 1.0);
    EXPECT_EQ(quaternion_get_tangage(&q), 1.5707963267949);
    int cardan = 0;
    EXPECT_EQ(quaternion_get_tangage_cardan(&q, &cardan), 1.5707963267949);
    EXPECT_EQ(cardan, 1);
    const quaternion n{0, -y, 0, y};
    EXPECT_EQ(quaternion_get_tangage(&n), -1.5707963267949);
}

TEST_F(QuaternionTest, AngleAtan2Quadrants)
{
    struct Cas {
        double a, b, attendu;
    };
    // Results follow atan2 with the arguments swapped: (1, 0) gives 0 and (0, 1) gives π/2. (0, 0)
    // gives −π/2, and (−1, 0) gives −π. The second- and third-quadrant values are shifted by the
    // gap between M_PI and the library's rounded π.
    const Cas cas[] = {
        {0, 0, -1.5707963267949},   {0, 1, 1.5707963267949}, {0, -1, -1.5707963267949},
        {1, 1, M_PI / 4},           {-1, 1, 3 * M_PI / 4 - (M_PI - 3.14159265358979)},
        {-1, 0, -3.14159265358979}, {-1, -1, -3 * M_PI / 4 + (M_PI - 3.14159265358979)},
        {1, 0, 0},
    };
    for (const Cas& c : cas)
        EXPECT_DOUBLE_EQ(angle_atan2(c.a, c.b), c.attendu) << c.a << " " << c.b;
}

TEST_F(QuaternionTest, MatrixRoundTripsAndShepperdChoice)
{
    quaternion o{};
    const quaternion l1{1, 0, 0, 0}, l2{0, 1, 0, 0}, l3{0, 0, 1, 0};
    // Rows given as l1, l2, l3: the identity gives the identity quaternion, and diag(−1, −1, 1)
    // gives the half turn about z, (0, 0, 1, 0).
    quaternion_from_matrice(&l1, &l2, &l3, &o);
    expect_quaternion(o, 0, 0, 0, 1);
    const quaternion m1{-1, 0, 0, 0}, m2{0, -1, 0, 0};
    quaternion_from_matrice(&m1, &m2, &l3, &o);
    expect_quaternion(o, 0, 0, 1, 0);
    // Half turn about (1, 1, 0): x and y tie, the later (y) is picked.
    const quaternion t1{0, 1, 0, 0}, t2{1, 0, 0, 0}, t3{0, 0, -1, 0};
    quaternion_from_matrice(&t1, &t2, &t3, &o);
    expect_quaternion(o, std::sqrt(0.5), std::sqrt(0.5), 0, 0, 1e-15);

    std::mt19937 gen(3);
    for (int essai = 0; essai < 100; ++essai) {
        const quaternion q = au_hasard(gen);
        double r[9];
        quaternion_get_matrice(&q, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7],
                               &r[8]);
        // a, b and c are rows 0, 1 and 2 of the matrix under the r[i + 3j] layout.
        const quaternion a{r[0], r[3], r[6], 0}, b{r[1], r[4], r[7], 0}, c{r[2], r[5], r[8], 0};
        quaternion_from_matrice(&a, &b, &c, &o);
        // q and −q are the same rotation, so the expected value takes the sign that makes the dot
        // product non-negative.
        const double signe = (o.x * q.x + o.y * q.y + o.z * q.z + o.w * q.w) < 0 ? -1 : 1;
        expect_quaternion(o, signe * q.x, signe * q.y, signe * q.z, signe * q.w, 1e-12);
    }
}

TEST_F(QuaternionTest, RotationIncrementFollowsTheTimeDirection)
{
    quaternion o{1, 1, 1, 1};
    const quaternion zero{0, 0, 0, 0};
    // The output is an increment on the identity, not the rotation itself, so a zero vector gives
    // all zeros, w included.
    quaternion_from_rotation(&zero, &o);
    expect_quaternion(o, 0, 0, 0, 0);

    const quaternion v{0.01, -0.02, 0.03, 0};
    // d is the squared angle: 0.01² + 0.02² + 0.03² = 0.0014.
    const double d = 0.0014;
    quaternion avant{}, arriere{};
    quaternion_from_rotation(&v, &avant);
    sens_temps() = -1;
    quaternion_from_rotation(&v, &arriere);
    // Truncated series: the vector part is v·½(1 − d/24 + d²/1920) and w is −d/8 + d²/384. Running
    // time backward negates only the vector part.
    const double k = (1 - d / 24 + d * d / 1920) * 0.5;
    expect_quaternion(avant, 0.01 * k, -0.02 * k, 0.03 * k, -d / 8 + d * d / 384, 1e-18);
    expect_quaternion(arriere, -avant.x, -avant.y, -avant.z, avant.w);
    // Identity plus the increment is close to the exact rotation.
    const double theta = std::sqrt(d);
    EXPECT_NEAR(avant.w + 1, std::cos(theta / 2), 1e-12);
}

TEST_F(QuaternionTest, IntegrationFollowsAConstantRate)
{
    // 100 steps of 0.01 rad about up: the third-order update stays on the exact rotation.
    quaternion q{0, 0, 0, 1};
    quaternion p{0, 0, 0.01, 0};
    const quaternion v{0, 0, 0.01, 0};
    quaternion autre{};
    // p holds the previous increment and ends equal to v. autre receives the coning term computed
    // from p and v.
    for (int i = 0; i < 100; ++i)
        quaternion_integrate(&v, &p, &autre, &q);
    expect_quaternion(q, 0, 0, std::sin(0.5), std::cos(0.5), 5e-9); // 100 x (a^4 / 24)
    expect_quaternion(p, 0, 0, 0.01, 0);

    // The coning term: (p/2 * a - a * p/2) / 12 with a = v/2.
    quaternion q2{0, 0, 0, 1};
    quaternion p2{0.02, 0, 0, 0};
    const quaternion v2{0, 0.02, 0, 0};
    quaternion_integrate(&v2, &p2, &autre, &q2);
    // With p2 along x and v2 along y, the coning term lies along z and equals 2·0.01·0.01/12 ≈
    // 1.67e-5.
    EXPECT_NEAR(autre.z, 2 * 0.01 * 0.01 / 12, 1e-15);
    expect_quaternion(p2, 0, 0.02, 0, 0);
}

TEST_F(QuaternionTest, SecondConventionAnglesStayInRange)
{
    std::mt19937 gen(5);
    for (int essai = 0; essai < 50; ++essai) {
        const quaternion q = au_hasard(gen);
        double a = 0, b = 0;
        // quaternion_get_angles_b returns a in [−π, π] and b in [0, 2π], with the library's
        // rounded 2π as the upper bound.
        quaternion_get_angles_b(&q, &a, &b);
        EXPECT_GE(b, 0.0);
        EXPECT_LE(b, 6.28318530717959);
        EXPECT_GE(a, -M_PI);
        EXPECT_LE(a, M_PI);
    }
    // The position quaternion of latitude 0.5, longitude 1.2 gives them back.
    const double lat = 0.5, lon = 1.2;
    // A position quaternion built from half angles of latitude and longitude; a must come back as
    // the latitude and b as the longitude.
    const quaternion pos{std::cos(lon / 2) * std::sin(lat / 2), -std::sin(lon / 2) * std::cos(lat / 2),
                         -std::sin(lon / 2) * std::sin(lat / 2), std::cos(lat / 2) * std::cos(lon / 2)};
    double a = 0, b = 0;
    quaternion_get_angles_b(&pos, &a, &b);
    EXPECT_NEAR(a, lat, 1e-12);
    EXPECT_NEAR(b, lon, 1e-12);
}

} // namespace
