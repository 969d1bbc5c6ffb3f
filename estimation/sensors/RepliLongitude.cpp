/*
 * Folds a longitude difference into [-pi, pi] by removing whole turns; values already inside pass
 * unchanged.
 */
#include "estimation/sensors/RepliLongitude.h"

#include <cmath>

#include "estimation/numeric/Constantes.h"

double canal_replier_longitude(double e) {
    if (e < -INS_PI) {
        // For example, -7.0 gives n = -1; adding 4 pi gives about 5.57, which is above pi, so 2 pi
        // is removed, leaving about -0.72.
        const double n = std::trunc(e / INS_DEUX_PI);
        e -= (n - 1.0) * INS_DEUX_PI;
        if (e > INS_PI) e -= INS_DEUX_PI;
    } else if (e > INS_PI) {
        const double n = std::trunc(e / INS_DEUX_PI);
        e -= n * INS_DEUX_PI;
        if (e > INS_PI) e -= INS_DEUX_PI;
    }
    return e;
}
