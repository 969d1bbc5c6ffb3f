/*
 * Tests of how output points are placed and moved. Each lever arm is set per point index, rotated
 * by the attitude into north, west and up, and added to the main position. The north and west
 * offsets are turned into latitude and longitude through the inverse radii that the caller passes
 * in, and longitudes are folded into one turn. Further tests cover the transverse elevation angle,
 * the heading range of the angle getter, and the speed of point 0. Each test creates its own
 * points_sortie record.
 */
#include "estimation/tests/EstimationTest.h"

#include "estimation/geodesy/Ellipsoide.h"
#include "estimation/numeric/Constantes.h"
#include "estimation/outputs/PointsSortie.h"

#include <cmath>

namespace {

class PointsSortieTest : public EstimationTest {};

constexpr double kDeg = 0.0174532925199433;

TEST_F(PointsSortieTest, PointsAreTheMainPointMovedByTheRotatedLeverArms)
{
    points_sortie* p = points_sortie_create();
    // Point 0 gets a zero arm, so it must come out exactly at the main position; the last arm has
    // all three components non-zero, so every rotation term is exercised.
    const double bras[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {3, -1, 5}};
    for (int i = 0; i < 4; ++i)
        points_sortie_set_bdl(i, p, bras[i][0], bras[i][1], bras[i][2]);

    ellipsoide* e = ellipsoide_create(ELLIPSOIDE_WGS84);
    const double lat = 45 * kDeg, lon = 0.1, alt = 20;
    // Both radii are taken at 45° and 20 m, and the expectations below use them as radians per
    // metre.
    const double irn = ellipsoide_inv_rayon_meridien(e, std::sin(lat), alt);
    const double ire = ellipsoide_inv_rayon_transverse(e, std::sin(lat), alt);

    // 210° is included so the rotation is checked past the half turn, not just in the first
    // quadrant.
    for (const double cap_deg : {0.0, 90.0, 210.0}) {
        quaternion q{};
        quaternion_from_angles(5 * kDeg, -3 * kDeg, cap_deg * kDeg, &q);
        double la[4], lo[4], al[4];
        points_sortie_positions(p, &q, lat, lon, alt, irn, ire, std::cos(lat), la, lo, al);
        for (int i = 0; i < 4; ++i) {
            // Rotate the body lever arm (x fwd, y left, z up) into north, west, up.
            quaternion v{bras[i][0], bras[i][1], bras[i][2], 0}, nwu{};
            quaternion_rotate(1, &q, &v, &nwu);
            EXPECT_NEAR(la[i], lat + nwu.x * irn, 1e-15) << i;
            // A westward offset lowers the longitude, and it is divided by cos(lat) because a
            // parallel has a smaller radius than the transverse circle.
            EXPECT_NEAR(lo[i], lon - nwu.y * ire / std::cos(lat), 1e-15) << i;
            EXPECT_NEAR(al[i], alt + nwu.z, 1e-12) << i;
        }
    }
}

TEST_F(PointsSortieTest, OneMetreForwardAtHeadingZeroRaisesLatitudeByInverseRadius)
{
    points_sortie* p = points_sortie_create();
    points_sortie_set_bdl(2, p, 1, 0, 0);
    // With w last, {0, 0, 0, 1} is the identity attitude: level, heading north, body forward along
    // north.
    quaternion q{0, 0, 0, 1};
    double la[4], lo[4], al[4];
    // 1 m forward at 1e-7 rad/m gives la[2] = 0.5 + 1e-7, and no west part leaves lo[2] at 1.0.
    // Point 0 has no arm set, so it stays at 0.5.
    points_sortie_positions(p, &q, 0.5, 1.0, 0, 1e-7, 2e-7, std::cos(0.5), la, lo, al);
    EXPECT_DOUBLE_EQ(la[0], 0.5);
    EXPECT_DOUBLE_EQ(la[2], 0.5 + 1e-7);
    EXPECT_DOUBLE_EQ(lo[2], 1.0);
}

TEST_F(PointsSortieTest, LongitudeJustWestOfZeroWrapsBelowTwoPi)
{
    points_sortie* p = points_sortie_create();
    points_sortie_set_bdl(1, p, 0, 1, 0); // 1 m to the left = west at heading 0
    quaternion q{0, 0, 0, 1};
    double la[4], lo[4], al[4];
    // At longitude 0, 1 m west gives −1e-7, which is folded up to 2π − 1e-7 and not left negative.
    points_sortie_positions(p, &q, 0, 0, 0, 1e-7, 1e-7, 1.0, la, lo, al);
    EXPECT_NEAR(lo[1], INS_DEUX_PI - 1e-7, 1e-15);
    EXPECT_DOUBLE_EQ(lo[0], 0.0);
}

TEST_F(PointsSortieTest, LongitudeFoldingByWholeTurns)
{
    const struct {
        double in, out;
    } cas[] = {{-0.1, INS_DEUX_PI - 0.1}, {-INS_DEUX_PI - 0.1, INS_DEUX_PI - 0.1},
               {INS_DEUX_PI + 0.2, 0.2}, {3.0, 3.0}, {0.0, 0.0}};
    // Whole turns are added or removed until the value lies in [0, 2π). For example −2π − 0.1 ends
    // at 2π − 0.1, while 3.0 and 0.0 are unchanged.
    for (const auto& c : cas)
        EXPECT_NEAR(longitude_dans_tour(c.in), c.out, 1e-12) << c.in;
}

TEST_F(PointsSortieTest, ElevationAndHeadingRange)
{
    // The expected value is asin(sin a · cos b), so a = π/2 and b = 0 return π/2 exactly.
    EXPECT_DOUBLE_EQ(angle_elevation_transversale(INS_PI_SUR_2, 0), INS_PI_SUR_2);
    EXPECT_NEAR(angle_elevation_transversale(0.3, 0.2), std::asin(std::sin(0.3) * std::cos(0.2)),
                1e-15);
    quaternion q{};
    quaternion_from_angles(0.1, 0.2, -0.5, &q);
    double r, t, c, el;
    quaternion_get_angles(&q, &r, &t, &c, &el);
    EXPECT_NEAR(r, 0.1, 1e-12);
    EXPECT_NEAR(t, 0.2, 1e-12);
    // The heading −0.5 given to the builder is read back as 2π − 0.5, in the positive range.
    EXPECT_NEAR(c, INS_DEUX_PI - 0.5, 1e-12);
}

TEST_F(PointsSortieTest, PrimaryPointSpeedAddsRotationOfItsLeverArm)
{
    points_sortie* p = points_sortie_create();
    points_sortie_set_bdl(0, p, 10, 0, 0); // 10 m forward
    quaternion q{0, 0, 0, 1};              // heading north, level
    quaternion v{1, 2, 0, 0};              // east 1, north 2
    quaternion w{0, 0, -0.1, 0};           // turning right (clockwise seen from above)
    double e, n, h, x, y, z;
    // The velocity of point 0 is the main velocity plus the rotation rate crossed with its lever
    // arm, given in east/north/up and in body axes (x, y, z). Here east goes from 1 to 2.
    points_sortie_vitesse(p, &v, &w, &q, &e, &n, &h, &x, &y, &z);
    // w x r = (0, -1, 0) in body (1 m/s to the right) = 1 m/s east.
    EXPECT_NEAR(e, 2.0, 1e-12);
    EXPECT_NEAR(n, 2.0, 1e-12);
    EXPECT_NEAR(h, 0.0, 1e-12);
    EXPECT_NEAR(x, 2.0, 1e-12); // forward = north
    EXPECT_NEAR(y, -2.0, 1e-12); // right = east
}

} // namespace
