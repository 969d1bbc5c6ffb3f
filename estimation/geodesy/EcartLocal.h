#pragma once
// Local north/east/up differences between geodetic positions, bearings and relative
// comparisons. Latitudes and longitudes in radians, heights in metres.

struct ellipsoide;

// North, east, up differences of point 1 from point 2 and their distance (radii at point 1).
void geo_ecart_local(const ellipsoide* e, double lat1, double lon1, double h1, double lat2,
                     double lon2, double h2, double* nord, double* est, double* haut,
                     double* distance);
// North, east, up differences and the bearing of point 1 seen from point 2 (0 when either
// horizontal difference is below 0.1 m).
void geo_ecart_local_cap(const ellipsoide* e, double lat1, double lon1, double h1, double lat2,
                         double lon2, double h2, double* nord, double* est, double* haut,
                         double* cap);
// Point P against references 1 and 2: bearing difference, elevation angle and relative range
// difference; all 0 when a range exceeds 100 km or P is on reference 1.
void geo_compare_references(const ellipsoide* e, double lat, double lon, double h, double lat1,
                            double lon1, double h1, double lat2, double lon2, double h2,
                            double* ecart_cap, double* elevation, double* ecart_distance);
// Angle between the directions origin->1 and origin->2 and the ratio of their lengths minus 1
// (flat approximation); both 0 when point 2 is the origin.
void geo_ecart_relatif(double lat0, double lon0, double lat1, double lon1, double lat2,
                       double lon2, double* angle, double* rapport);
