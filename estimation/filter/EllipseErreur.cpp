/*
 * Treats the north and east variances and their covariance as a 2×2 matrix, and takes the square
 * roots of its two eigenvalues as the ellipse's semi-axes.
 */
#include "estimation/filter/EllipseErreur.h"

#include <algorithm>
#include <cmath>

#include "estimation/quaternion/Quaternion.h"

void filtre_calcule_ellipse(double sigma_nord, double sigma_est, double c, double *grand_axe, double *petit_axe,
                            double *orientation) {
    const double a = sigma_nord * sigma_nord, b = sigma_est * sigma_est;
    // For example, 2 m and 1 m with no covariance give d = 3, hence axes of 2 and 1.
    const double d = std::sqrt((a - b) * (a - b) + 4.0 * c * c);
    const double l1 = (a + b + d) / 2.0;
    *grand_axe = std::sqrt(l1);
    // Rounding can make the smaller eigenvalue slightly negative: no NaN axis.
    *petit_axe = std::sqrt(std::max((a + b - d) / 2.0, 0.0));
    *orientation = a > b ? angle_atan2(b - l1, -c) : angle_atan2(-c, a - l1);
}
