/*
 * Opens the forward and backward intermediate files through a caller's opener and yields matched
 * epochs from both. The forward channels are read from their start and the backward channels from
 * their end, so each Next moves forward in one file and backward in the other. m_backwardAtLast
 * marks that the backward cursors still sit on their last packet, which is read forward once
 * before backward stepping begins.
 */
#include "engine/merge/KalfusMergeReader.h"

namespace Application_Kalfus {

bool CKalfusMergeReader::Open(const COpener& open, std::string& error)
{
    // Each file read through the descriptor its maker gives, never by its name.
    const auto openFile = [&open, &error](Persistance_Kvf_Velout::CKvfVeloutFileV2& file, const char* suffix,
                                          const std::string& which) {
        std::string why;
        // Without an opener, every file fails with an empty reason.
        const int fd = open ? open(suffix, why) : -1;
        if (fd < 0) {
            error = "Failed to re-open " + which + " result: " + why;
            return false;
        }
        // The file takes the descriptor; a rejection is reported as not a regular file.
        if (!file.Open(Persistance_Kvf::AdoptFileReader(fd))) {
            error = "Failed to re-open " + which + " result: not a regular file";
            return false;
        }
        Persistance_Kvf::S_kvfFileHeader header;
        bool unsupported = false;
        // A header that cannot be read fails the open with a message naming the file.
        if (!file.ReadHeader(header, unsupported)) {
            error = "Failed to read header of " + which + " result";
            return false;
        }
        return true;
    };
    // The backward file is only opened once the forward one has opened.
    if (!openFile(m_forward, "_FW", "forward") || !openFile(m_backward, "_BW", "backward"))
        return false;
    // All four channels must exist. Forward ones go to their first packet, backward ones to their
    // last.
    if (m_forward.GetExtendedChannel() == nullptr || m_forward.GetStatesChannel() == nullptr ||
        m_backward.GetExtendedChannel() == nullptr || m_backward.GetStatesChannel() == nullptr ||
        !m_forward.GetExtendedChannel()->Rewind() || !m_forward.GetStatesChannel()->Rewind() ||
        !m_backward.GetExtendedChannel()->SeekLast() || !m_backward.GetStatesChannel()->SeekLast()) {
        error = "Failed to initialize merging";
        return false;
    }
    m_backwardAtLast = true;
    return true;
}

CKalfusMergeReader::E_next CKalfusMergeReader::Next(S_mergePair& pair)
{
    auto* backwardExt = m_backward.GetExtendedChannel();
    auto* backwardStates = m_backward.GetStatesChannel();
    // The forward extended channel is read first, and its end ends the merge.
    if (!m_forward.GetExtendedChannel()->ReadNext(pair.forwardExt))
        return kEnd;
    if (m_backwardAtLast) {
        // The cursor is on the last packet: read it, then step back from it.
        m_backwardAtLast = false;
        if (!backwardExt->ReadNext(pair.backwardExt) || !backwardExt->SeekLast())
            return kEnd;
        if (!backwardStates->ReadNext(pair.backwardStates) || !backwardStates->SeekLast())
            return kBadRecord;
    } else {
        // The backward extended channel running out is an end. Its states channel failing while
        // the extended one still has data is a bad record.
        if (!backwardExt->ReadPrevious(pair.backwardExt))
            return kEnd;
        if (!backwardStates->ReadPrevious(pair.backwardStates))
            return kBadRecord;
    }
    // Forward states are read last; a missing one is a bad record, not an end.
    if (!m_forward.GetStatesChannel()->ReadNext(pair.forwardStates))
        return kBadRecord;
    const auto fe = pair.forwardExt.GetDate(), be = pair.backwardExt.GetDate();
    const auto fs = pair.forwardStates.GetDate(), bs = pair.backwardStates.GetDate();
    // Any difference among the four dates is reported without re-aligning the cursors.
    if (!(fe == be) || !(bs == fs) || !(fs == fe))
        return kMismatch;
    // Both states records must be consistent and of equal vector and matrix sizes before they can
    // be fused.
    if (!pair.forwardStates.IsConsistent() || !pair.backwardStates.IsConsistent() ||
        pair.forwardStates.GetVectorSize() != pair.backwardStates.GetVectorSize() ||
        pair.forwardStates.GetMatrixSize() != pair.backwardStates.GetMatrixSize())
        return kBadRecord;
    return kPair;
}

} // namespace Application_Kalfus
