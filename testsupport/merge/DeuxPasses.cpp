/*
 * Runs the estimation core twice over one set of simulated samples and merges the two runs epoch
 * by epoch. The forward pass feeds the IMU samples in order, pushes each GPS fix once its time is
 * reached, and stores a snapshot every pas_sortie samples. The engine's end state is then read,
 * converted to the units the setters take, and used to seed a second engine stepped backward in
 * time. Backward snapshots are matched to forward ones by truth history index, loaded into the
 * merge buffers and merged, and the positions, standard deviations and heading of the forward,
 * backward and merged solutions go into the result. The core is driven through global calls, so
 * each engine must be built, set up and stepped in the order shown, and the time direction is left
 * forward on every return.
 */
#include "testsupport/merge/DeuxPasses.h"

#include "estimation/core/Contexte.h"
#include "estimation/facade/Ins.h"
#include "estimation/filter/ConfigurationFiltre.h"
#include "estimation/imu/PretraitementImu.h"
#include "estimation/merge/Fusion.h"
#include "estimation/quaternion/Quaternion.h"

#include <cmath>
#include <cstring>
#include <map>

namespace testsupport::merge {

namespace {

// Radians to degrees; dividing a value in degrees by it gives radians, as lire_sorties does.
constexpr double kDegres = 57.29577951308232;
// kRadParDegH and kDegHParRad are reciprocals (1 / 4.848e-06 ≈ 206264.8), and so are kMicroGParMs2
// and kMs2ParMicroG (1 / 9.8e-06 ≈ 102040.8); the end state is scaled by one of each pair, and the
// backward set-up scales it back by the other.
constexpr double kRadParDegH = 4.84813681109536e-06;
constexpr double kDegHParRad = 206264.8062470964;
constexpr double kMicroGParMs2 = 102040.81632653062;
constexpr double kMs2ParMicroG = 9.8e-06;

// Class setters, mask and a new engine (the first three set-up steps of both passes).
bool creer_moteur(const ReglagesPasses& r, int frequence)
{
    // Called first in both passes, so the class setters and mask below act on a reset
    // configuration before ins_create builds the engine on them.
    configuration_filtre_reset();
    ins_set_type_centrale(r.type_centrale);
    ins_set_type_gyro(r.type_gyro);
    ins_set_type_accelero(r.type_accelero);
    ins_set_saturation(r.saturation);
    ins_set_algorithme(r.algorithme);
    // -1 keeps the type's default mask; any other value is cast to 32 bits and replaces it.
    if (r.masque != -1)
        ins_set_masque_groupes_etat(static_cast<uint32_t>(r.masque));
    // Both callers stop when this fails and return the result with ok still false.
    return ins_create(frequence, 0.0);
}

void configurer_capteurs(const ReglagesPasses& r)
{
    // Channels 0 to 2 are cleared first, so only channel 0, the primary GPS, gets sigma_gps in its
    // first, second and fourth values; configurer runs after these resets and can override them.
    for (int i = 0; i < 3; ++i)
        gps_set_ecart_type(i, 0, 0, 0, 0);
    gps_set_ecart_type(0, r.sigma_gps, r.sigma_gps, 0.0, r.sigma_gps);
    gps_set_mode_rejet(0, 2);
    // An empty std::function is skipped; calling it would throw std::bad_function_call.
    if (r.configurer)
        r.configurer();
}

// Both passes export through the forward merge buffer and copy it out at once, so the next call
// can reuse the buffer; the covariance is the packed triangle of m(m+1)/2 values, e.g. 6 for m =
// 3.
InstantaneStocke stocker(int indice)
{
    instantane_etat* s = fusion_get_instantane_avant();
    ins_export_instantane(s);
    InstantaneStocke e;
    e.indice = indice;
    e.nav.assign(s->nav.octets, s->nav.octets + INSTANTANE_NAV_TAILLE);
    e.etat.assign(s->kalman.etat, s->kalman.etat + s->kalman.n);
    const std::size_t m = s->kalman.m;
    e.covariance.assign(s->kalman.covariance, s->kalman.covariance + m * (m + 1) / 2);
    return e;
}

// Loads a stored epoch into a merge buffer as the engine program does from its files.
void charger(const InstantaneStocke& e, instantane_etat* s)
{
    // Only the navigation bytes from INST_QNB to the end are overwritten; the date is then stamped
    // with the epoch's index.
    std::memcpy(s->nav.octets + INST_QNB, e.nav.data() + INST_QNB, INSTANTANE_NAV_TAILLE - INST_QNB);
    instantane_set_i64(&s->nav, INST_DATE, static_cast<int64_t>(e.indice));
    const int n = static_cast<int>(e.etat.size());
    s->kalman.date = e.indice;
    // n and m both take the stored state's length, and the stored packed covariance is copied as
    // it is and then unpacked by instantane_deplier_covariance.
    s->kalman.n = static_cast<uint16_t>(n);
    s->kalman.m = static_cast<uint16_t>(n);
    std::copy(e.etat.begin(), e.etat.end(), s->kalman.etat);
    std::copy(e.covariance.begin(), e.covariance.end(), s->kalman.covariance);
    instantane_deplier_covariance(&s->kalman);
}

void lire_sorties(const instantane_etat* s, double* lat, double* lon, double* sn, double* se)
{
    // fusion_compute_sorties must run before the point getters, which take only a point index;
    // latitude and longitude come back in degrees and are returned in radians.
    fusion_compute_sorties(s);
    *lat = fusion_get_latitude_point(0) / kDegres;
    *lon = fusion_get_longitude_point(0) / kDegres;
    *sn = fusion_get_ecart_type_nord(s);
    *se = fusion_get_ecart_type_est(s);
}

} // namespace

// If either engine cannot be created, the result comes back with ok false, and avant (or both
// lists) may already hold stored epochs.
ResultatDeuxPasses executer_deux_passes(const sim::TrajectorySimulator& simulateur,
                                        const std::vector<sim::ImuSample>& imu,
                                        const std::vector<sim::GpsFix>& fixes,
                                        const ReglagesPasses& r)
{
    ResultatDeuxPasses res;
    const double dt = simulateur.period();
    // The engine takes an integer rate: dt = 0.01 gives 100.
    const int frequence = static_cast<int>(std::lround(1 / dt));
    // The truth history must not be empty; the forward pass starts at its first state.
    const sim::TruthState& depart = simulateur.history().front();

    // --- forward pass ---
    ins_set_sens_temps(1);
    if (!creer_moteur(r, frequence))
        return res;
    ins_init_position(depart.latitude, depart.longitude, depart.altitude);
    ins_set_position(depart.latitude, depart.longitude, depart.altitude);
    ins_init_vide(0.0);
    // Housing pre-processing is set up only in the forward pass; the backward pass has no such
    // calls.
    if (r.type_boitier != 0) {
        ins_set_type_boitier(r.type_boitier);
        ins_init_pretraitement_imu(dt);
    }
    configurer_capteurs(r);
    ins_set_duree_alignement(r.duree_alignement);
    fusion_create();
    const double zero[4] = {0, 0, 0, 0};
    fusion_init_points(23, 0, 0, 0, zero, zero, zero);
    ins_set_periode_recomposition(r.periode_recomposition);
    ins_set_lissage_usbl(0.0, 1.0);
    ins_set_mode_altitude(r.mode_altitude);

    std::size_t prochain = 0;
    for (std::size_t k = 0; k < imu.size(); ++k) {
        const double t = k * dt;
        // Every fix dated at or before this sample is pushed (1e-9 absorbs the rounding of k *
        // dt), and d is its age at push time plus its latency. Example: with dt = 0.01, a fix at t
        // = 1.0 with latency 0.05 is pushed at k = 100 with d = 0.05.
        while (prochain < fixes.size() && fixes[prochain].t <= t + 1e-9) {
            const sim::GpsFix& f = fixes[prochain++];
            const double d = t - f.t + f.latency;
            gps_push_position(0, f.latitude, f.longitude, d);
            gps_push_altitude(0, 1, f.altitude, d);
        }
        ins_set_type_donnees_imu(2, frequence);
        const sim::ImuSample& s = imu[k];
        ins_step_imu(s.dtheta[0], s.dtheta[1], s.dtheta[2], s.dv[0], s.dv[1], s.dv[2]);
        ins_compute_sorties();
        // After sample k the state stands at history index k + 1, so indices run from 1 to
        // imu.size(); an epoch is stored when the index is a multiple of pas_sortie, which must
        // not be zero.
        const int indice = static_cast<int>(k) + 1;
        if (r.observer)
            r.observer(1, indice);
        if (indice % r.pas_sortie == 0)
            res.avant.push_back(stocker(indice));
    }

    // --- forward end state, read before the engine is built again ---
    double lat, lon, alt, ve, vn, vu, q[4];
    // Read here because creer_moteur below builds a new engine; angles go to degrees, biases to
    // deg/h and micro-g, and sigmas of attitude to degrees, in which units the backward set-up
    // uses them or converts them back.
    ins_get_etat_integrateur(&lat, &lon, &alt, &ve, &vn, &vu, q);
    const quaternion qf{q[0], q[1], q[2], q[3]};
    const double cap = quaternion_get_cap(&qf) * kDegres;
    const double roulis = quaternion_get_roulis(&qf) * kDegres;
    const double tangage = quaternion_get_tangage(&qf) * kDegres;
    double bg[3], ba[3], sp[4], sv[3], sa[3], sbg[3], sba[3];
    ins_get_biais_gyro(&bg[0], &bg[1], &bg[2]);
    ins_get_biais_accelero(&ba[0], &ba[1], &ba[2]);
    ins_get_ecart_type_position(&sp[0], &sp[1], &sp[2], &sp[3]);
    ins_get_ecart_type_vitesse(&sv[0], &sv[1], &sv[2]);
    ins_get_ecart_type_attitude(&sa[0], &sa[1], &sa[2]);
    ins_get_ecart_type_biais_gyro(&sbg[0], &sbg[1], &sbg[2]);
    ins_get_ecart_type_biais_accelero(&sba[0], &sba[1], &sba[2]);
    for (int i = 0; i < 3; ++i) {
        bg[i] *= kDegHParRad;
        ba[i] *= kMicroGParMs2;
        sa[i] *= kDegres;
        sbg[i] *= kDegHParRad;
        sba[i] *= kMicroGParMs2;
    }

    // --- backward pass ---
    ins_set_sens_temps(-1);
    // On failure the time direction is set back to forward before returning, as at the end of the
    // backward pass.
    if (!creer_moteur(r, frequence)) {
        ins_set_sens_temps(1);
        return res;
    }
    ins_init_position(lat, lon, alt);
    ins_set_position(lat, lon, alt);
    ins_init_vide(0.0);
    configurer_capteurs(r);
    ins_set_duree_alignement(r.duree_alignement);
    // The velocity is passed as (vn, -ve, vu), with the east component negated.
    ins_set_vitesse(vn, -ve, vu);
    ins_set_attitude(cap, roulis, tangage);
    // A zero first quaternion component counts as no quaternion, and the attitude stays as set
    // from the angles above.
    if (q[0] != 0.0)
        ins_set_quaternion(q[0], q[1], q[2], q[3]);
    ins_set_biais_systeme_gyro(bg[0] * kRadParDegH, bg[1] * kRadParDegH, bg[2] * kRadParDegH);
    ins_set_biais_systeme_accelero(ba[0] * kMs2ParMicroG, ba[1] * kMs2ParMicroG,
                                   ba[2] * kMs2ParMicroG);
    // The clamps take their values in a permuted order: position uses sp[0], sp[1], sp[3] and
    // skips sp[2], velocity passes sv[1] before sv[0], and attitude passes sa[2], sa[0], sa[1];
    // keep this order when changing these calls.
    ins_clamp_ecart_type_position(10.0, sp[0], sp[1], sp[3]);
    ins_clamp_ecart_type_vitesse(10.0, sv[1], sv[0], sv[2]);
    ins_clamp_ecart_type_attitude(10.0, sa[2], sa[0], sa[1]);
    ins_clamp_ecart_type_biais_gyro(10.0, sbg[0], sbg[1], sbg[2]);
    ins_clamp_ecart_type_biais_accelero(10.0, sba[0], sba[1], sba[2]);
    // The filter is reset after the seeding, and the alignment duration is then set to 0, so the
    // backward pass runs without an alignment of its own.
    filtre_reset();
    ins_set_duree_alignement(0);
    ins_set_periode_recomposition(r.periode_recomposition);
    ins_set_lissage_usbl(0.0, 1.0);
    ins_set_mode_altitude(r.mode_altitude);

    // Fixes are pushed when the backward pass reaches their measurement time.
    std::map<long, const sim::GpsFix*> par_echantillon;
    // Each fix is keyed by its measurement sample, (t - latency) / dt rounded: t = 1.05, latency
    // 0.05 and dt = 0.01 give 100. When two fixes fall on one sample, only the later one in the
    // vector is kept.
    for (const sim::GpsFix& f : fixes)
        par_echantillon[std::lround((f.t - f.latency) / dt)] = &f;
    for (long k = static_cast<long>(imu.size()) - 1; k >= 0; --k) {
        // Before sample k is stepped, the backward state stands at index k + 1, so the fix
        // measured there is pushed with zero age.
        const auto it = par_echantillon.find(k + 1);
        if (it != par_echantillon.end()) {
            gps_push_position(0, it->second->latitude, it->second->longitude, 0.0);
            gps_push_altitude(0, 1, it->second->altitude, 0.0);
        }
        ins_set_type_donnees_imu(2, frequence);
        const sim::ImuSample& s = imu[static_cast<std::size_t>(k)];
        ins_step_imu(s.dtheta[0], s.dtheta[1], s.dtheta[2], s.dv[0], s.dv[1], s.dv[2]);
        ins_compute_sorties();
        if (r.observer)
            r.observer(-1, static_cast<int>(k));
        // Index 0 is never stored. The forward pass stores multiples of pas_sortie from pas_sortie
        // upward, and the backward pass stores the same indices, so these are the ones that can
        // merge.
        if (k % r.pas_sortie == 0 && k > 0)
            res.arriere.push_back(stocker(static_cast<int>(k)));
    }
    ins_set_sens_temps(1);

    // --- merge of the epochs present in both passes ---
    std::map<int, const InstantaneStocke*> arriere;
    // The pointers point into res.arriere, which is not changed again before the function returns.
    for (const InstantaneStocke& e : res.arriere)
        arriere[e.indice] = &e;
    // The three merge buffers are reused for every epoch; F was also stocker's scratch buffer, so
    // each loaded epoch overwrites it.
    instantane_etat* F = fusion_get_instantane_avant();
    instantane_etat* B = fusion_get_instantane_arriere();
    instantane_etat* M = fusion_get_instantane_fusionne();
    for (const InstantaneStocke& ea : res.avant) {
        const auto it = arriere.find(ea.indice);
        if (it == arriere.end())
            continue;
        EpoqueFusion ep;
        ep.indice = ea.indice;
        // The history must have at least indice + 1 entries; the epoch's time is the truth time at
        // that index.
        ep.t = simulateur.history()[static_cast<std::size_t>(ea.indice)].t;
        charger(ea, F);
        charger(*it->second, B);
        fusion_merge(F, B, M);
        lire_sorties(M, &ep.lat_fusion, &ep.lon_fusion, &ep.sn_fusion, &ep.se_fusion);
        ep.cap_fusion = fusion_get_cap();
        ep.sigma_cap_fusion = fusion_get_ecart_type_cap(M);
        ep.sv_fusion = fusion_get_ecart_type_vitesse_nord(M);
        // The merge closed F and B with their own states: they now hold each pass's solution.
        lire_sorties(F, &ep.lat_avant, &ep.lon_avant, &ep.sn_avant, &ep.se_avant);
        ep.sigma_cap_avant = fusion_get_ecart_type_cap(F);
        ep.sv_avant = fusion_get_ecart_type_vitesse_nord(F);
        lire_sorties(B, &ep.lat_arriere, &ep.lon_arriere, &ep.sn_arriere, &ep.se_arriere);
        ep.sigma_cap_arriere = fusion_get_ecart_type_cap(B);
        ep.sv_arriere = fusion_get_ecart_type_vitesse_nord(B);
        res.epoques.push_back(ep);
    }
    // ok is set only after both passes and the merge; epoques can still be empty when no index is
    // stored by both passes.
    res.ok = true;
    return res;
}

} // namespace testsupport::merge
