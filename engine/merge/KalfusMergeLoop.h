#pragma once

#include "engine/merge/KalfusMergeReader.h"

#include <functional>

namespace Outils_Temps {
class CDateTimeSpan;
}

namespace Application_Kalfus {

class CKalfusOutputDateLogger;
class CKalfusWriter;

enum E_mergeResult {
    kMergeDone,
    kMergeStopped,
    kMergeMismatch, // "Timestamping issue between forward and backward data"
    kMergeFailed,   // a record could not be read or fused
    kMergeWriteFailed, // the writer could not write a merged record
};

struct S_mergeSteps {
    // Fuses the pair into the merged estimate that the writer reads; false on failure.
    std::function<bool(const S_mergePair&)> fuse;
    std::function<bool()> stopRequested;
    // Called at most every 500 ms with the date of the merged epoch.
    std::function<void(const Outils_Temps::CDateTimeSpan&)> progress;
};

// Pairs the epochs of both passes, fuses each pair and hands the merged epochs with the logged
// output requests to the writer. Ends at the last output request or the end of either file.
E_mergeResult RunMergeLoop(CKalfusMergeReader& reader, CKalfusOutputDateLogger& outputLog, CKalfusWriter& writer,
                           const S_mergeSteps& steps);

} // namespace Application_Kalfus
