#pragma once

#include "engine/merge/KalfusMergeReader.h"
#include "engine/writers/KalfusRecord.h"

namespace Application_Kalfus {

// Loads a pair of epochs into the estimation core's forward and backward snapshots, fuses
// them into the merged snapshot and computes its outputs. False when a states record does not
// fit the merge's state count.
bool FuseMergePair(const S_mergePair& pair);

// The merged record of the last fused epoch, from the core's merge getters: positions of the
// four points, heave, surge and sway, speeds, attitude (degrees) and their deviations, the
// merged status words. Date, UTC and sensor fields are the writer's.
void FillMergedRecord(CKalfusStdRecord& record);

} // namespace Application_Kalfus
