/*
 * Drives the merge. It steps the reader through paired epochs, fuses each pair, and matches the
 * epochs against output requests read in date order from the output log. Each epoch either carries
 * every request dated at or before it to the writer, or is only pushed as the writer's current
 * epoch. Each callback in S_mergeSteps is optional, and a missing one is skipped.
 */
#include "engine/merge/KalfusMergeLoop.h"

#include "engine/logs/KalfusLogs.h"
#include "engine/writers/KalfusWriter.h"

#include <memory>

namespace Application_Kalfus {

E_mergeResult RunMergeLoop(CKalfusMergeReader& reader, CKalfusOutputDateLogger& outputLog, CKalfusWriter& writer,
                           const S_mergeSteps& steps)
{
    // On the heap, since the pair holds four packets and is reused for every epoch.
    auto pair = std::make_unique<S_mergePair>();
    S_outputRequest request;
    bool haveRequest = outputLog.Read(request);
    CProgressCadence cadence;
    COutputRequestList list;
    // Ends with kMergeDone once the log has no request left, even if epochs remain.
    while (haveRequest) {
        if (steps.stopRequested && steps.stopRequested())
            return kMergeStopped;
        switch (reader.Next(*pair)) {
        case CKalfusMergeReader::kEnd:
            // Either file running out of epochs is a normal end.
            return kMergeDone;
        case CKalfusMergeReader::kMismatch:
            return kMergeMismatch;
        case CKalfusMergeReader::kBadRecord:
            return kMergeFailed;
        case CKalfusMergeReader::kPair:
            break;
        }
        if (steps.fuse && !steps.fuse(*pair))
            return kMergeFailed;
        const Outils_Temps::CDateTimeSpan date = pair->forwardExt.GetDate();
        bool ok = true;
        // Example: requests at 10.0, 10.5 and 12.0 with epochs at 10.2, 11.0, 11.5 and 12.0. Epoch
        // 10.2 writes 10.0, 11.0 writes 10.5, 11.5 is only pushed, and 12.0 writes 12.0.
        if (request.date <= date) {
            list.clear();
            while (haveRequest && request.date <= date) {
                list.push_back(request);
                haveRequest = outputLog.Read(request);
            }
            // writeCurrent is false, so only requested dates are written, not every epoch.
            ok = writer.WriteResults(date, list, false);
        } else {
            ok = writer.PushCurrent(date);
        }
        if (!ok)
            return kMergeWriteFailed;
        if (steps.progress && cadence.Due())
            steps.progress(date);
    }
    return kMergeDone;
}

} // namespace Application_Kalfus
