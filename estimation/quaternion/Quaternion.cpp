/*
 * Quaternion algebra for attitudes and 4-component vectors, stored x, y, z, w with the scalar
 * last, plus conversions to and from rotation matrices and Euler angles. Small value-returning
 * helpers in the anonymous namespace do the arithmetic. Most public routines build their result in
 * a temporary before writing through the output pointer, which is what lets outputs alias inputs.
 * quaternion_from_rotation and quaternion_integrate carry the per-step attitude update. The angle
 * readers take their angles from the entries of quaternion_get_matrice and share quadrant handling
 * through angle_atan2.
 */
#include "estimation/quaternion/Quaternion.h"

#include "estimation/core/Contexte.h"
#include "estimation/core/Message.h"
#include "estimation/numeric/Constantes.h"

#include <cmath>
#include <string>

namespace {
// Hamilton product p * r with (x, y, z) the vector part. For example, i * j with p = (1,0,0,0) and
// r = (0,1,0,0) gives (0,0,1,0), which is k.
quaternion produit(const quaternion& p, const quaternion& r)
{
    return {p.w * r.x + p.x * r.w + p.y * r.z - p.z * r.y,
            p.w * r.y - p.x * r.z + p.y * r.w + p.z * r.x,
            p.w * r.z + p.x * r.y - p.y * r.x + p.z * r.w,
            p.w * r.w - p.x * r.x - p.y * r.y - p.z * r.z};
}

quaternion conjugue(const quaternion& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

quaternion fois(const quaternion& q, double s)
{
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}

quaternion divise(const quaternion& q, double s)
{
    return {q.x / s, q.y / s, q.z / s, q.w / s};
}

quaternion plus(const quaternion& a, const quaternion& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

quaternion plus_identite(const quaternion& a)
{
    return {a.x, a.y, a.z, a.w + 1.0};
}

// One component of alpha p + beta r. A coefficient of exactly 0 drops its term without
// multiplying, so an infinite or NaN operand with zero weight leaves the sum untouched. A
// coefficient of exactly 1 skips the multiply.
double terme_axpby(double p, double r, double alpha, double beta)
{
    double s = 0.0;
    if (alpha == 1.0)
        s = p;
    else if (alpha != 0.0)
        s = alpha * p;
    if (beta == 1.0)
        s += r;
    else if (beta != 0.0)
        s += beta * r;
    return s;
}
} // namespace

quaternion* quaternion_create()
{
    return ins_alloc_type<quaternion>();
}

void quaternion_clear(quaternion* q)
{
    *q = {0.0, 0.0, 0.0, 0.0};
}

void quaternion_set(quaternion* q, double x, double y, double z, double w)
{
    *q = {x, y, z, w};
}

void quaternion_copy(const quaternion* src, quaternion* dst)
{
    *dst = *src;
}

void quaternion_conjugate(const quaternion* src, quaternion* dst)
{
    *dst = conjugue(*src);
}

void quaternion_multiply(const quaternion* p, const quaternion* r, quaternion* out, double alpha,
                         double beta)
{
    // The product is formed before out is touched, because out may be p or r.
    const quaternion pr = produit(*p, *r);
    // When beta is 0, out is overwritten rather than scaled, so whatever it held, even NaN, is
    // discarded. When alpha is 0, only beta times out remains.
    if (beta == 0.0)
        *out = {0.0, 0.0, 0.0, 0.0};
    else if (beta != 1.0)
        *out = fois(*out, beta);
    if (alpha == 0.0)
        return;
    *out = plus(*out, fois(pr, alpha));
}

void quaternion_axpby(const quaternion* p, const quaternion* r, quaternion* out, double alpha,
                      double beta)
{
    // Both operands are copied first so out may be p or r.
    const quaternion a = *p;
    const quaternion b = *r;
    out->x = terme_axpby(a.x, b.x, alpha, beta);
    out->y = terme_axpby(a.y, b.y, alpha, beta);
    out->z = terme_axpby(a.z, b.z, alpha, beta);
    out->w = terme_axpby(a.w, b.w, alpha, beta);
}

void quaternion_rotate(int direction, const quaternion* q, const quaternion* v, quaternion* out)
{
    // Dividing by |q|^2 at the end makes the result a pure rotation even for a non-unit q. For
    // example, with q = (0,0,1,0) (a half turn about z), v = (1,0,0,0) and direction 1, a = -1, b
    // = 0 and c = 0, so out = (-1,0,0,0).
    const double n2 = q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w;
    const double s = n2 == 0.0 ? 1.0 : 1.0 / n2;
    // q v q* (or q* v q) without the two quaternion products: with u the vector part of q,
    // the vector part is (w^2 - |u|^2) v + 2 (u.v) u + 2 w (u x v), the scalar part w_v |q|^2.
    const double ux = direction ? q->x : -q->x;
    const double uy = direction ? q->y : -q->y;
    const double uz = direction ? q->z : -q->z;
    const double w = q->w;
    const double a = w * w - (ux * ux + uy * uy + uz * uz);
    const double b = 2.0 * (ux * v->x + uy * v->y + uz * v->z);
    const double c = 2.0 * w;
    quaternion r;
    r.x = a * v->x + b * ux + c * (uy * v->z - uz * v->y);
    r.y = a * v->y + b * uy + c * (uz * v->x - ux * v->z);
    r.z = a * v->z + b * uz + c * (ux * v->y - uy * v->x);
    // The scalar of v is multiplied by |q|^2 so the final 1/|q|^2 scaling returns it unchanged.
    r.w = v->w * n2;
    *out = fois(r, s);
}

void quaternion_scale(quaternion* q, double s)
{
    *q = fois(*q, s);
}

void quaternion_cross(quaternion* a, quaternion* b, quaternion* out)
{
    // The scalar parts are zeroed on the inputs themselves, a side effect visible to the caller.
    a->w = 0.0;
    b->w = 0.0;
    const quaternion c = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z,
                          a->x * b->y - a->y * b->x, 0.0};
    *out = c;
}

void quaternion_from_rotation(const quaternion* v, quaternion* out)
{
    // d is the squared angle θ^2. k is the series for sin(θ/2)/θ and the scalar is the series for
    // cos(θ/2) - 1, both cut after θ^4. For example, v = (0.1,0,0) gives d = 0.01, x ≈ 0.049979
    // and w ≈ -0.0012497, matching sin(0.05) and cos(0.05) - 1.
    const double d = v->x * v->x + v->y * v->y + v->z * v->z;
    // Only the vector part is multiplied by sens_temps(); the scalar part is not.
    const double k = (1.0 - d / 24.0 + d * d / 1920.0) * 0.5 * sens_temps();
    const quaternion r = {v->x * k, v->y * k, v->z * k, -d / 8.0 + d * d / 384.0};
    *out = r;
}

void quaternion_normalize(quaternion* q)
{
    const double n = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
    if (n == 0.0)
        return;
    *q = fois(*q, 1.0 / n);
}

void quaternion_get_matrice(const quaternion* q, double* r11, double* r21, double* r31,
                            double* r12, double* r22, double* r32, double* r13, double* r23,
                            double* r33)
{
    // There is no normalisation, so for a non-unit q every entry carries a factor |q|^2.
    const double x = q->x, y = q->y, z = q->z, w = q->w;
    *r11 = x * x - y * y - z * z + w * w;
    *r21 = 2.0 * (x * y + z * w);
    *r31 = 2.0 * (x * z - y * w);
    *r12 = 2.0 * (x * y - z * w);
    *r22 = -x * x + y * y - z * z + w * w;
    *r32 = 2.0 * (w * x + y * z);
    *r13 = 2.0 * (w * y + x * z);
    *r23 = 2.0 * (y * z - w * x);
    *r33 = -x * x - y * y + z * z + w * w;
}

void quaternion_from_matrice(const quaternion* ligne1, const quaternion* ligne2,
                             const quaternion* ligne3, quaternion* out)
{
    const double r11 = ligne1->x, r12 = ligne1->y, r13 = ligne1->z;
    const double r21 = ligne2->x, r22 = ligne2->y, r23 = ligne2->z;
    const double r31 = ligne3->x, r32 = ligne3->y, r33 = ligne3->z;
    // Each candidate is four times the square of one component (1 + t = 4w^2, 2 r11 + 1 - t =
    // 4x^2, and so on). Taking the largest keeps the divisor d = 4 × component at 2 or more. For
    // example, the identity matrix gives t = 3 and candidates {4,0,0,0}, so choice 0 yields w = 1
    // and x = y = z = 0.
    const double t = r11 + r22 + r33;
    // The four candidates add up to 4, so the largest is at least 1.
    const double candidats[4] = {1.0 + t, 2.0 * r11 + 1.0 - t, 2.0 * r22 + 1.0 - t,
                                 2.0 * r33 + 1.0 - t};
    int choix = 0;
    for (int k = 1; k < 4; ++k)
        if (candidats[k] >= candidats[choix]) // a tie goes to the later one
            choix = k;
    quaternion r{};
    switch (choix) {
    case 0: {
        r.w = std::sqrt(candidats[0]) / 2.0;
        const double d = 4.0 * r.w;
        r.x = (r32 - r23) / d;
        r.y = (r13 - r31) / d;
        r.z = (r21 - r12) / d;
        break;
    }
    case 1: {
        r.x = std::sqrt(candidats[1]) / 2.0;
        const double d = 4.0 * r.x;
        r.y = (r21 + r12) / d;
        r.z = (r13 + r31) / d;
        r.w = (r32 - r23) / d;
        break;
    }
    case 2: {
        r.y = std::sqrt(candidats[2]) / 2.0;
        const double d = 4.0 * r.y;
        r.z = (r32 + r23) / d;
        r.w = (r13 - r31) / d;
        r.x = (r21 + r12) / d;
        break;
    }
    default: {
        r.z = std::sqrt(candidats[3]) / 2.0;
        const double d = 4.0 * r.z;
        r.w = (r21 - r12) / d;
        r.x = (r13 + r31) / d;
        r.y = (r32 + r23) / d;
        break;
    }
    }
    *out = r;
}

namespace {
// Roll and pitch are halved here, but heading arrives as a ready-made half-angle sine and cosine
// so each wrapper can choose its sense.
void depuis_angles(double roulis, double tangage, double sin_cap, double cos_cap, quaternion* out)
{
    const double cphi = std::cos(roulis / 2.0), sphi = std::sin(roulis / 2.0);
    const double cthe = std::cos(tangage / 2.0), sthe = std::sin(tangage / 2.0);
    const double cpsi = cos_cap, spsi = sin_cap;
    out->x = cpsi * cthe * sphi - spsi * sthe * cphi;
    out->y = cphi * cpsi * sthe + sphi * cthe * spsi;
    out->z = cphi * cthe * spsi - sphi * cpsi * sthe;
    out->w = cpsi * cthe * cphi + sthe * sphi * spsi;
}
} // namespace

void quaternion_from_angles(double roulis, double tangage, double cap, quaternion* out)
{
    // Negating the half heading makes the heading clockwise.
    depuis_angles(roulis, tangage, std::sin(-cap / 2.0), std::cos(cap / 2.0), out);
}

void quaternion_from_angles_directs(double a, double b, double c, quaternion* out)
{
    depuis_angles(a, b, std::sin(c / 2.0), std::cos(c / 2.0), out);
}

void quaternion_from_roulis_tangage(double a, double b, quaternion* out)
{
    // Roll and pitch only. The pitch term of y has the opposite sign to depuis_angles with zero
    // heading.
    const double ca = std::cos(a / 2.0), sa = std::sin(a / 2.0);
    const double cb = std::cos(b / 2.0), sb = std::sin(b / 2.0);
    *out = {cb * sa, -sb * ca, -sa * sb, cb * ca};
}

double angle_atan2(double a, double b)
{
    // When a is 0, b > 0 gives +pi/2 and any other b, including 0, gives -pi/2.
    if (a == 0.0)
        return b > 0.0 ? INS_PI_SUR_2 : -INS_PI_SUR_2;
    if (a > 0.0)
        return std::atan(b / a);
    // For a < 0 the atan result is shifted by pi toward the sign of b, and b = 0 lands on -pi. For
    // example, a = -1 and b = 1 give atan(-1) + pi = 3pi/4.
    return b > 0.0 ? std::atan(b / a) + INS_PI : std::atan(b / a) - INS_PI;
}

double quaternion_get_roulis(const quaternion* q)
{
    const double x = q->x, y = q->y, z = q->z, w = q->w;
    // Roll is the angle of the pair (r33, r32) from quaternion_get_matrice.
    return angle_atan2(-x * x - y * y + z * z + w * w, 2.0 * (y * z + x * w));
}

double quaternion_get_tangage(const quaternion* q)
{
    // s equals -r31. Values pushed past ±1 by rounding are clamped so asin stays inside its
    // domain.
    const double s = 2.0 * (q->y * q->w - q->z * q->x);
    if (s < -1.0)
        return -INS_PI_SUR_2;
    if (s >= 1.0)
        return INS_PI_SUR_2;
    return std::asin(s);
}

double quaternion_get_cap(const quaternion* q)
{
    const double x = q->x, y = q->y, z = q->z, w = q->w;
    // Heading is the angle of (r11, -r21); the minus sign makes it grow clockwise.
    return angle_atan2(x * x - y * y - z * z + w * w, -2.0 * (x * y + z * w));
}

double quaternion_get_tangage_cardan(const quaternion* q, int* cardan)
{
    constexpr double seuil = 0.99999847691329;
    const double s = 2.0 * (q->y * q->w - q->z * q->x);
    // At or beyond the threshold, *cardan records which side of gimbal lock the pitch is on. The
    // pitch itself still comes from asin, clamped at ±1.
    if (s >= seuil) {
        *cardan = 1;
        if (s >= 1.0)
            return INS_PI_SUR_2;
    } else if (s <= -seuil) {
        *cardan = -1;
        if (s <= -1.0)
            return -INS_PI_SUR_2;
    }
    return std::asin(s);
}

double quaternion_get_cap_cardan(const quaternion* q, int cardan, double roulis)
{
    if (cardan == 0)
        return quaternion_get_cap(q);
    const double x = q->x, y = q->y, z = q->z, w = q->w;
    // Near ±90° pitch, the (r11, r21) pair used by quaternion_get_cap degenerates, so the angle is
    // taken from (r22, r12) instead. That angle mixes heading and roll, and roll is removed with
    // the sign cardan gives. A cardan other than 0, 1 or -1 returns the mixed angle as is.
    const double h = angle_atan2(-x * x + y * y - z * z + w * w, 2.0 * (x * y - z * w));
    if (cardan == 1)
        return h - roulis;
    if (cardan == -1)
        return h + roulis;
    return h;
}

void quaternion_get_angles_b(const quaternion* q, double* premier, double* second)
{
    const double x = q->x, y = q->y, z = q->z, w = q->w;
    *premier = angle_atan2(w * w + y * y - z * z - x * x, 2.0 * (y * z + w * x));
    double s = -angle_atan2(w * w + x * x - y * y - z * z, 2.0 * (z * x + w * y));
    // Negative values get 2π added so the second angle ends in 0..2π.
    if (s < 0.0)
        s += INS_DEUX_PI;
    else if (s > INS_DEUX_PI)
        s -= INS_DEUX_PI;
    *second = s;
}

void quaternion_integrate(const quaternion* v, quaternion* p, quaternion* autre, quaternion* q)
{
    const quaternion a = fois(*v, 0.5);
    // The full increment is saved because v may alias p. p is halved on the next line and then
    // restored from this copy at the end.
    const quaternion increment = *v; // v may be p
    *p = fois(*p, 0.5);
    // E = 1 + a (1 + (a / 2)(1 + a / 3)): exp(a) to third order.
    const quaternion e =
        plus_identite(produit(a, plus_identite(produit(fois(a, 0.5), plus_identite(divise(a, 3.0))))));
    // Coning term.
    const quaternion pa = produit(*p, a);
    const quaternion ap = produit(a, *p);
    // pa - ap is exactly twice the cross product of the vector parts, with a zero scalar. Since p
    // is already halved and a = v/2, the added term c/12 equals (previous × current)/24 on the
    // full increments. The update is multiplied on the right of q.
    const quaternion c = {pa.x - ap.x, pa.y - ap.y, pa.z - ap.z, pa.w - ap.w};
    *autre = plus(divise(c, 12.0), e);
    *q = produit(*q, *autre);
    *p = increment;
}

void quaternion_print(const quaternion* q)
{
    // The four components go tab-separated on one line through ins_message.
    std::string s = ins_format_scientifique(q->x, 10) + "\t" + ins_format_scientifique(q->y, 10) +
                    "\t" + ins_format_scientifique(q->z, 10) + "\t" +
                    ins_format_scientifique(q->w, 10) + "\n";
    ins_message(s);
}
