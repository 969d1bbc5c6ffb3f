#pragma once
// UTM projection in both directions, with the special zones of southern Norway and Svalbard.

struct ellipsoide;

constexpr double UTM_FACTEUR_ECHELLE = 0.9996;
constexpr double UTM_FAUX_EST = 500000.0;
constexpr double UTM_FAUX_NORD_SUD = 10000000.0;
constexpr double DEGRES_PAR_RADIAN = 57.29577951308232;
constexpr double RADIANS_PAR_DEGRE = 0.0174532925199433;

// Band letter of a latitude in degrees ('C'..'X'; 'Z' outside -80..84).
char utm_lettre_bande(double latitude_degres);
// Northing, easting (m), band letter and zone of a geodetic position (radians).
void utm_from_geo(const ellipsoide* e, double latitude, double longitude, double* nord,
                  double* est, char* lettre, int* zone);
// Latitude and longitude (radians) of a UTM position; a letter below 'N' is the southern
// hemisphere. The longitude is not brought into any range.
void utm_to_geo(const ellipsoide* e, double nord, double est, char lettre, int zone,
                double* latitude, double* longitude);
