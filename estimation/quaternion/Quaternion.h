#pragma once
// Attitude quaternions and 4-component vectors of the estimation core: stored x, y, z, w
// (w the scalar part), Hamilton product. A body-to-navigation attitude q turns a body vector
// v into the navigation frame (north, west, up) as q * v * conj(q). Euler angles are roll,
// pitch and heading (clockwise from north), in radians.

struct quaternion {
    double x;
    double y;
    double z;
    double w;
};

// New zeroed quaternion (not the identity) from the engine arena.
quaternion* quaternion_create();
void quaternion_clear(quaternion* q);
void quaternion_set(quaternion* q, double x, double y, double z, double w);
void quaternion_copy(const quaternion* src, quaternion* dst);
// dst = (-x, -y, -z, w); dst may be src.
void quaternion_conjugate(const quaternion* src, quaternion* dst);
// out = alpha (p * r) + beta out; out may be p or r.
void quaternion_multiply(const quaternion* p, const quaternion* r, quaternion* out, double alpha,
                         double beta);
// out = alpha p + beta r, component-wise.
void quaternion_axpby(const quaternion* p, const quaternion* r, quaternion* out, double alpha,
                      double beta);
// direction nonzero: out = q * v * conj(q) / |q|^2 (body to navigation);
// direction 0: out = conj(q) * v * q / |q|^2. A zero q scales by 1.
void quaternion_rotate(int direction, const quaternion* q, const quaternion* v, quaternion* out);
void quaternion_scale(quaternion* q, double s);
// Vector product of the x, y, z parts; out.w = 0. Also sets a.w and b.w to 0.
void quaternion_cross(quaternion* a, quaternion* b, quaternion* out);
// Rotation increment of the rotation vector v (rad) minus the identity, second order, its
// vector part signed by sens_temps; the caller adds q * out to q.
void quaternion_from_rotation(const quaternion* v, quaternion* out);
// q / |q|; unchanged when |q| = 0.
void quaternion_normalize(quaternion* q);
// Rotation matrix of q (v_nav = R v_body, no normalisation), column by column.
void quaternion_get_matrice(const quaternion* q, double* r11, double* r21, double* r31,
                            double* r12, double* r22, double* r32, double* r13, double* r23,
                            double* r33);
// Quaternion of the rotation matrix whose rows are given (x, y, z of each), Shepperd's method.
void quaternion_from_matrice(const quaternion* ligne1, const quaternion* ligne2,
                             const quaternion* ligne3, quaternion* out);
// Attitude from roll, pitch and heading (heading clockwise from north).
void quaternion_from_angles(double roulis, double tangage, double cap, quaternion* out);
// The same with the third angle counter-clockwise.
void quaternion_from_angles_directs(double a, double b, double c, quaternion* out);
void quaternion_from_roulis_tangage(double a, double b, quaternion* out);
// Arctangent of b / a in all quadrants: (0, 0) gives -pi/2, (a < 0, 0) gives -pi.
double angle_atan2(double a, double b);
double quaternion_get_roulis(const quaternion* q);
double quaternion_get_tangage(const quaternion* q);
// Heading, clockwise, -pi..pi.
double quaternion_get_cap(const quaternion* q);
// Pitch; near +-90 degrees it sets *cardan to +-1 (untouched otherwise).
double quaternion_get_tangage_cardan(const quaternion* q, int* cardan);
// Heading that stays defined at gimbal lock (cardan from quaternion_get_tangage_cardan).
double quaternion_get_cap_cardan(const quaternion* q, int cardan, double roulis);
// Two angles of the second convention; the second in 0..2pi.
void quaternion_get_angles_b(const quaternion* q, double* premier, double* second);
// Third-order attitude update with a coning term: v the increment, p the previous increment
// (halved here, then replaced by v for the next call), autre receives the update quaternion,
// q = q * autre.
void quaternion_integrate(const quaternion* v, quaternion* p, quaternion* autre, quaternion* q);
void quaternion_print(const quaternion* q);
