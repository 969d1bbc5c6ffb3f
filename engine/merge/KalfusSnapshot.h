#pragma once

#include "engine/writers/KalfusRecord.h"

struct instantane_nav;
struct instantane_etat;

namespace Application_Kalfus {

// Bytes of the snapshot's navigation part that an extended packet carries after its date:
// the same fields in the same little-endian layout.
constexpr int kSnapshotNavOffset = 20;
constexpr int kExtendedNavOffset = 8;

// Lays the snapshot's navigation part into the extended record (the date is left as it is).
void SnapshotToExtended(const instantane_nav& nav, CKalfusBiasRecord& record);

// Loads an epoch read back from an intermediate file into a merge snapshot: the navigation
// part from the extended record, the Kalman part from the states record with its lower
// triangle unfolded. False, with the snapshot unusable, when the states record does not fit
// the snapshot (counts differ from the merge's state count or exceed its buffers).
bool LoadSnapshot(const CKalfusBiasRecord& extended,
                  const Persistance_Kvf_Velout::CKvfVeloutKalfusStatesPacketV1& states, std::uint16_t stateCount,
                  instantane_etat& snapshot);

} // namespace Application_Kalfus
