#include "estimation/filter/EllipseErreur.h"

#include <gtest/gtest.h>

#include <cmath>

#include "estimation/numeric/Constantes.h"

namespace {

struct EllipseCase {
    double sn, se, c;
    double grand, petit, orientation;
};

TEST(EllipseErreurTest, AxesAndOrientation) {
    const EllipseCase cases[] = {
        // Equal std devs, no covariance: the else branch with u = 0 and w = 0.
        {2.0, 2.0, 0.0, 2.0, 2.0, -INS_PI_SUR_2},
        // Major axis north: -pi, the same direction as 0.
        {3.0, 1.0, 0.0, 3.0, 1.0, -INS_PI},
        // Major axis east.
        {1.0, 3.0, 0.0, 3.0, 1.0, -INS_PI_SUR_2},
        // Equal variances with a positive covariance: major axis north-east (pi/4 - pi).
        {std::sqrt(2.0), std::sqrt(2.0), 1.0, std::sqrt(3.0), 1.0, INS_PI / 4.0 - INS_PI},
    };
    for (const auto &k : cases) {
        double g, p, o;
        filtre_calcule_ellipse(k.sn, k.se, k.c, &g, &p, &o);
        EXPECT_NEAR(g, k.grand, 1e-12) << k.sn << " " << k.se << " " << k.c;
        EXPECT_NEAR(p, k.petit, 1e-12) << k.sn << " " << k.se << " " << k.c;
        EXPECT_NEAR(o, k.orientation, 1e-12) << k.sn << " " << k.se << " " << k.c;
    }
}

TEST(EllipseErreurTest, AxesKeepTraceAndDeterminant) {
    const double sn = 4.0, se = 2.5, c = -3.0;
    double g, p, o;
    filtre_calcule_ellipse(sn, se, c, &g, &p, &o);
    EXPECT_NEAR(g * g + p * p, sn * sn + se * se, 1e-9);
    EXPECT_NEAR(g * g * p * p, sn * sn * se * se - c * c, 1e-9);
    // The major axis direction (cos o, sin o) in (north, east) is an eigenvector.
    const double n = std::cos(o), e = std::sin(o);
    EXPECT_NEAR(sn * sn * n + c * e, g * g * n, 1e-9);
    EXPECT_NEAR(c * n + se * se * e, g * g * e, 1e-9);
}

TEST(EllipseErreurTest, FullyCorrelatedGivesZeroMinorAxisNotNaN) {
    double g, p, o;
    filtre_calcule_ellipse(1.0, 1.0, 1.0000000001, &g, &p, &o);
    EXPECT_FALSE(std::isnan(p));
    EXPECT_EQ(p, 0.0);
    EXPECT_NEAR(g, std::sqrt(2.0), 1e-9);
}

}  // namespace
