/*
 * Bridges one merge epoch to the estimation core. FuseMergePair loads the forward and backward
 * records into the core's snapshots and fuses them; FillMergedRecord then copies the core's merged
 * outputs into a standard record. FillMergedRecord reads what the last FuseMergePair left, so each
 * epoch needs them in that order. The snapshot buffers are owned by the core and fetched through
 * its getters.
 */
#include "engine/merge/KalfusFusion.h"

#include "engine/merge/KalfusSnapshot.h"
#include "estimation/merge/Fusion.h"

namespace Application_Kalfus {

using Std = CKalfusStdRecord;

bool FuseMergePair(const S_mergePair& pair)
{
    instantane_etat* forward = fusion_get_instantane_avant();
    instantane_etat* backward = fusion_get_instantane_arriere();
    instantane_etat* merged = fusion_get_instantane_fusionne();
    // A missing buffer leaves the core untouched: nothing is loaded.
    if (forward == nullptr || backward == nullptr || merged == nullptr)
        return false;
    // Both snapshots must match the core's state count; LoadSnapshot rejects any other size.
    const std::uint16_t n = fusion_get_nb_etats();
    if (!LoadSnapshot(pair.forwardExt, pair.forwardStates, n, *forward) ||
        !LoadSnapshot(pair.backwardExt, pair.backwardStates, n, *backward))
        return false;
    // Outputs are computed from the merged snapshot after merging, and FillMergedRecord reads
    // them.
    fusion_merge(forward, backward, merged);
    fusion_compute_sorties(merged);
    return true;
}

void FillMergedRecord(CKalfusStdRecord& r)
{
    const instantane_etat* m = fusion_get_instantane_fusionne();
    // Without a merged snapshot, the record is left as the caller passed it.
    if (m == nullptr)
        return;
    r.SetDateValue(Std::E_date, Outils_Temps::CDateTimeSpan(fusion_get_date(m)));
    const auto& lat = S_pointFields::kLatitude;
    const auto& lon = S_pointFields::kLongitude;
    const auto& alt = S_pointFields::kAltitude;
    const auto& heave = S_pointFields::kHeave;
    const auto& surge = S_pointFields::kSurge;
    const auto& sway = S_pointFields::kSway;
    // Four points, each with its own fields. Altitude and the motion values are narrowed to float
    // for the record.
    for (int i = 0; i < 4; ++i) {
        r.SetDoubleValue(lat[i], fusion_get_latitude_point(i));
        r.SetDoubleValue(lon[i], fusion_get_longitude_point(i));
        r.SetFloatValue(alt[i], static_cast<float>(fusion_get_altitude_point(i)));
        // Heave is the only point getter that takes the merged snapshot.
        r.SetFloatValue(heave[i], static_cast<float>(fusion_get_pilonnement_point(i, m)));
        r.SetFloatValue(surge[i], static_cast<float>(fusion_get_cavalement_point(i)));
        r.SetFloatValue(sway[i], static_cast<float>(fusion_get_embardee_point(i)));
    }
    r.SetDoubleValue(Std::E_speedNorth, fusion_get_vitesse_nord());
    r.SetDoubleValue(Std::E_speedEast, fusion_get_vitesse_est());
    r.SetDoubleValue(Std::E_speedUp, fusion_get_vitesse_haut());
    r.SetDoubleValue(Std::E_stdDevNorth, fusion_get_ecart_type_nord(m));
    r.SetDoubleValue(Std::E_stdDevEast, fusion_get_ecart_type_est(m));
    r.SetDoubleValue(Std::E_stdDevAltitude, fusion_get_ecart_type_altitude(m));
    r.SetDoubleValue(Std::E_covarianceXY, fusion_get_covariance_nord_est(m));
    r.SetDoubleValue(Std::E_stdDevSpeedNorth, fusion_get_ecart_type_vitesse_nord(m));
    r.SetDoubleValue(Std::E_stdDevSpeedEast, fusion_get_ecart_type_vitesse_est(m));
    r.SetDoubleValue(Std::E_stdDevSpeedUp, fusion_get_ecart_type_vitesse_haut(m));
    r.SetDoubleValue(Std::E_heading, fusion_get_cap());
    r.SetDoubleValue(Std::E_roll, fusion_get_roulis());
    r.SetDoubleValue(Std::E_pitch, fusion_get_tangage());
    r.SetDoubleValue(Std::E_stdDevHeading, fusion_get_ecart_type_cap(m));
    r.SetDoubleValue(Std::E_stdDevRoll, fusion_get_ecart_type_roulis(m));
    r.SetDoubleValue(Std::E_stdDevPitch, fusion_get_ecart_type_tangage(m));
    // Three status words, read at INST_STATUTS, +2 and +4 in the snapshot's nav bytes, widened
    // into unsigned-long fields.
    const int status[3] = {Std::E_algorithmStatus1, Std::E_algorithmStatus2, Std::E_algorithmStatus3};
    for (int w = 0; w < 3; ++w)
        r.SetULongValue(status[w], instantane_get_u16(&m->nav, INST_STATUTS + 2 * w));
}

} // namespace Application_Kalfus
