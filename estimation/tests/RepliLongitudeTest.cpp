/*
 * Checks that canal_replier_longitude folds any angle into [-pi, pi] by whole turns of
 * INS_DEUX_PI, matching each expected fold and both bounds.
 */
#include "estimation/sensors/RepliLongitude.h"

#include <gtest/gtest.h>

#include "estimation/numeric/Constantes.h"

namespace {

TEST(RepliLongitudeTest, FoldsIntoMinusPiPi) {
    const struct {
        double in, out;
    } cases[] = {
        {6.2, 6.2 - INS_DEUX_PI},     // about -0.083
        {-6.2, -6.2 + INS_DEUX_PI},   // about +0.083
        {3.0, 3.0},
        {-3.0, -3.0},
        {-7.0, -7.0 + INS_DEUX_PI},
        {10.0, 10.0 - 2 * INS_DEUX_PI},
        {-10.0, -10.0 + 2 * INS_DEUX_PI},
        {20.0, 20.0 - 3 * INS_DEUX_PI},
        {INS_PI, INS_PI},
    };
    for (const auto &c : cases) {
        const double r = canal_replier_longitude(c.in);
        EXPECT_NEAR(r, c.out, 1e-12) << c.in;
        EXPECT_LE(r, INS_PI) << c.in;
        EXPECT_GE(r, -INS_PI) << c.in;
    }
    // Pins one fold to an absolute number, so the check does not rest on INS_DEUX_PI alone.
    EXPECT_NEAR(canal_replier_longitude(6.2), -0.083185307, 1e-8);
}

}  // namespace
