#pragma once

#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "common/kvf/velout/VeloutPackets.h"

#include <functional>
#include <string>

namespace Application_Kalfus {

// One epoch of both passes: extended and states records of the forward and backward files.
struct S_mergePair {
    Persistance_Kvf_Velout::CKvfVeloutKalfusExtPacketV1 forwardExt, backwardExt;
    Persistance_Kvf_Velout::CKvfVeloutKalfusStatesPacketV1 forwardStates, backwardStates;
};

// Reads the forward intermediate file from its first epoch and the backward one from its last
// epoch (the earliest date), pairing their records.
class CKalfusMergeReader {
public:
    enum E_next {
        kPair,     // a pair of equal dates
        kEnd,      // one of the files has no epoch left
        kMismatch, // the four dates do not agree: the pair must not be fused
        kBadRecord // a states record is missing, inconsistent or of another size than its pair
    };

    // Opens one of the files for reading ("_FW" forward, "_BW" backward): a descriptor the
    // reader takes, or -1 with `error` saying why ("<file>: <reason>").
    using COpener = std::function<int(const std::string& suffix, std::string& error)>;

    // Opens both files and positions their channels; on failure `error` holds the job message.
    bool Open(const COpener& open, std::string& error);
    E_next Next(S_mergePair& pair);

private:
    Persistance_Kvf_Velout::CKvfVeloutFileV2 m_forward;
    Persistance_Kvf_Velout::CKvfVeloutFileV2 m_backward;
    bool m_backwardAtLast = false;
};

} // namespace Application_Kalfus
