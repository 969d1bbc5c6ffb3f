/*
 * Converts between the navigation bytes of an extended output record and the estimation core's
 * snapshot, and loads a states record into the snapshot's Kalman part. Both directions copy the
 * same kNavBytes block, which starts at kSnapshotNavOffset in the snapshot and at
 * kExtendedNavOffset in the record.
 */
#include "engine/merge/KalfusSnapshot.h"

#include "estimation/merge/Fusion.h"

#include <cstring>

namespace Application_Kalfus {

namespace {
constexpr int kNavBytes = INSTANTANE_NAV_TAILLE - kSnapshotNavOffset;
// Compilation fails unless the copied block ends where the assert requires in the extended
// payload.
static_assert(kExtendedNavOffset + kNavBytes == 686, "extended payload and snapshot layouts differ");
} // namespace

void SnapshotToExtended(const instantane_nav& nav, CKalfusBiasRecord& record)
{
    std::memcpy(record.GetData() + kExtendedNavOffset, nav.octets + kSnapshotNavOffset, kNavBytes);
}

bool LoadSnapshot(const CKalfusBiasRecord& extended,
                  const Persistance_Kvf_Velout::CKvfVeloutKalfusStatesPacketV1& states, std::uint16_t stateCount,
                  instantane_etat& snapshot)
{
    if (!states.IsConsistent())
        return false;
    const std::uint16_t n = states.GetVectorSize();
    const std::uint16_t m = states.GetMatrixSize();
    instantane_kalman& k = snapshot.kalman;
    // Vector and matrix sizes must agree with each other and with the core's state count, and must
    // fit the snapshot's buffers.
    if (n == 0 || n != m || n != stateCount || n > k.capacite || k.etat == nullptr || k.covariance == nullptr)
        return false;

    // The bytes before the copied block are cleared; only the date among them is then set, from
    // the extended record.
    std::memset(snapshot.nav.octets, 0, kSnapshotNavOffset);
    instantane_set_i64(&snapshot.nav, INST_DATE, extended.GetDate().GetTicks());
    std::memcpy(snapshot.nav.octets + kSnapshotNavOffset, extended.GetData() + kExtendedNavOffset, kNavBytes);

    // The Kalman date comes from the states record, not the extended one.
    k.date = states.GetDate().GetTicks();
    k.n = n;
    k.m = m;
    // The lower triangle row by row is the upper triangle column by column, as unfolded below.
    const std::size_t packed = static_cast<std::size_t>(m) * (m + 1u) / 2u;
    if (!states.GetVector(k.etat, n) || !states.GetMatrix(k.covariance, packed))
        return false;
    // Expands the packed triangle into the full covariance.
    instantane_deplier_covariance(&k);
    return true;
}

} // namespace Application_Kalfus
