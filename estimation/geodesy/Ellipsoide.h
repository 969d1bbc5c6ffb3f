#pragma once
// Earth model of the estimation core: reference ellipsoid by code, first-order radii of
// curvature, normal gravity and earth rate. Angles in radians, lengths in metres.

struct quaternion;

struct ellipsoide {
    double demi_grand_axe;   // a (m)
    double excentricite2;    // e^2
    const char* nom;         // static text
    double gravite_equateur; // g0 (m/s^2)
};

constexpr double ELLIPSOIDE_GRAVITE_EQUATEUR = 9.780318;
constexpr double TERRE_VITESSE_ROTATION = 7.292115e-5; // rad/s
constexpr int ELLIPSOIDE_WGS84 = 23;

// New ellipsoid of the given code (any unknown code gives WGS-84).
ellipsoide* ellipsoide_create(int code);
void ellipsoide_init(ellipsoide* e, int code);

// 1/(RN + h), RN + h, 1/(RE + h), RE + h at sin(latitude) and height h.
double ellipsoide_inv_rayon_meridien(const ellipsoide* e, double sin_lat, double h);
double ellipsoide_rayon_meridien(const ellipsoide* e, double sin_lat, double h);
double ellipsoide_inv_rayon_transverse(const ellipsoide* e, double sin_lat, double h);
double ellipsoide_rayon_transverse(const ellipsoide* e, double sin_lat, double h);
// Normal gravity (m/s^2); decreases linearly below the ellipsoid.
double ellipsoide_gravite(const ellipsoide* e, double sin_lat, double cos_lat, double h);
// Earth rate in the north, west, up frame (out.w = 0).
void terre_rotation(double sin_lat, double cos_lat, quaternion* out);
