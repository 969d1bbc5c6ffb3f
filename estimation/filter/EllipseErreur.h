// Horizontal error ellipse of the position.
#pragma once

// From the north and east std devs (m) and the north-east covariance (m^2): semi-major and
// semi-minor axes (m) and orientation (rad).
void filtre_calcule_ellipse(double sigma_nord, double sigma_est, double covariance, double *grand_axe,
                            double *petit_axe, double *orientation);
