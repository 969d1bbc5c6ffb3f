/*
 * Interpolates the history into a quaternion, copies x, y, z, w to out, and returns true when the
 * interpolation returns zero.
 */
#include "estimation/sensors/NavigationCapteurs.h"

#include "estimation/history/HistoriqueNav.h"

bool navigation_interpoler(historique_nav *h, double d, double out[4]) {
    quaternion q{};
    const int non_couvert = historique_nav_interpoler(h, d, &q);
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
    return non_couvert == 0;
}
