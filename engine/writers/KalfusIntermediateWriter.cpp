/*
 * Writes one pass's intermediate file, one group of packets per new epoch date. Each group is a
 * standard record computed from the estimation core, then an extended packet with the navigation
 * snapshot from the merge module's forward or backward buffer, then a states packet with the
 * Kalman states and the covariance's lower triangle. PushCurrent and WriteResults both lead to
 * WriteEpoch, which skips a date equal to the last one written. Status bits gathered by
 * AccumulateStatus go into the next standard record and are cleared once an epoch has been
 * handled.
 */
#include "engine/writers/KalfusIntermediateWriter.h"

#include "engine/writers/KalfusStdWriter.h"
#include "engine/merge/KalfusSnapshot.h"
#include "estimation/facade/Ins.h"
#include "estimation/merge/Fusion.h"

#include <ctime>

namespace Application_Kalfus {

using Persistance_Kvf_Velout::CKvfVeloutFileV2;
using Persistance_Kvf_Velout::CKvfVeloutKalfusStatesPacketV1;

CKalfusIntermediateWriter::CKalfusIntermediateWriter(int direction, bool originKnown,
                                                     const Outils_Temps::CDateTime& origin)
    : m_direction(direction), m_originKnown(originKnown), m_origin(origin),
      m_lastDate(0, Outils_Temps::CDateTimeSpan::kInvalid)
{
}

CKalfusIntermediateWriter::~CKalfusIntermediateWriter()
{
    m_file.Close();
}

bool CKalfusIntermediateWriter::Open(const std::string& path, int fd)
{
    // Resets the per-file state, so a reused writer starts with no status bits, no last date and a
    // states packet that is sized anew.
    m_status[0] = m_status[1] = m_status[2] = 0;
    m_hasLast = false;
    m_states.reset();
    // Never by path: the file is the one its maker opened.
    return fd >= 0 && OpenKalfusOutputFile(m_file, path, std::time(nullptr), fd);
}

bool CKalfusIntermediateWriter::Close()
{
    return m_file.Close();
}

void CKalfusIntermediateWriter::AccumulateStatus()
{
    // Bits are ORed, so every status set between two written epochs reaches the next record.
    m_status[0] |= ins_get_statut_1();
    m_status[1] |= ins_get_statut_2();
    m_status[2] |= ins_get_statut_3();
}

void CKalfusIntermediateWriter::ComputeRecord(CKalfusStdRecord& record, const Outils_Temps::CDateTimeSpan& date)
{
    ComputeCoreRecord(record, date, m_heaveOutput, m_status, m_originKnown, m_origin);
}

bool CKalfusIntermediateWriter::ExportSnapshot(S_kalfusSnapshot& snapshot)
{
    // Direction 0 reads the forward buffer; any other value reads the backward one.
    instantane_etat* buffer = m_direction == 0 ? fusion_get_instantane_avant() : fusion_get_instantane_arriere();
    if (buffer == nullptr)
        return false; // the merge module was not created
    ins_export_instantane(buffer);
    const instantane_kalman& k = buffer->kalman;
    // The snapshot is refused unless the matrix is square, fits its capacity and has the merge
    // module's state count. For n states the lower triangle holds n(n+1)/2 values, so 21 for n =
    // 6.
    if (k.n != k.m || k.n > k.capacite || k.n != fusion_get_nb_etats())
        return false;
    SnapshotToExtended(buffer->nav, snapshot.navigation);
    snapshot.states.assign(k.etat, k.etat + k.n);
    snapshot.lowerTriangle.assign(k.covariance, k.covariance + static_cast<std::size_t>(k.m) * (k.m + 1) / 2);
    return true;
}

bool CKalfusIntermediateWriter::PushCurrent(const Outils_Temps::CDateTimeSpan& date)
{
    return WriteEpoch(date);
}

bool CKalfusIntermediateWriter::WriteResults(const Outils_Temps::CDateTimeSpan& date, COutputRequestList&, bool)
{
    return WriteEpoch(date);
}

bool CKalfusIntermediateWriter::WriteEpoch(const Outils_Temps::CDateTimeSpan& date)
{
    // A date with the same ticks and status as the last one written is skipped with true, and its
    // status bits carry over to the next epoch.
    if (m_hasLast && m_lastDate.GetTicks() == date.GetTicks() && m_lastDate.GetStatus() == date.GetStatus())
        return true;
    m_hasLast = true;
    m_lastDate = date;

    ComputeRecord(m_record, date);
    // A failed append is kept in ok but does not stop the extended and states packets from being
    // written.
    bool ok = m_file.AppendPacket(CKvfVeloutFileV2::kStandardId, m_record.GetData(), m_record.GetSize());

    m_snapshot.navigation.Clear();
    m_snapshot.states.clear();
    m_snapshot.lowerTriangle.clear();
    if (!ExportSnapshot(m_snapshot)) {
        // The standard packet is already in the file when the snapshot fails; the status bits are
        // still cleared.
        m_status[0] = m_status[1] = m_status[2] = 0;
        return false;
    }
    m_snapshot.navigation.SetDateValue(0, date);
    ok = m_file.AppendPacket(CKvfVeloutFileV2::kExtendedId, m_snapshot.navigation.GetData(),
                             m_snapshot.navigation.GetSize()) &&
         ok;

    const std::size_t n = m_snapshot.states.size();
    // The packet stores its sizes in 16 bits, hence the 0xFFFF bound on the state count.
    if (n > 0xFFFF || m_snapshot.lowerTriangle.size() != n * (n + 1) / 2) {
        m_status[0] = m_status[1] = m_status[2] = 0;
        return false;
    }
    // The states packet is sized by the first epoch's count and reused after that.
    if (!m_states)
        m_states = std::make_unique<CKvfVeloutKalfusStatesPacketV1>(static_cast<std::uint16_t>(n),
                                                                     static_cast<std::uint16_t>(n));
    if (m_states->GetVectorSize() != n) {
        m_status[0] = m_status[1] = m_status[2] = 0;
        return false; // the state count changed during the pass
    }
    // Every value is rewritten at each epoch, so the packet needs no clearing.
    m_states->SetDate(date);
    m_states->SetVector(m_snapshot.states.data(), n);
    m_states->SetMatrix(m_snapshot.lowerTriangle.data(), m_snapshot.lowerTriangle.size());
    ok = m_file.AppendPacket(CKvfVeloutFileV2::kStatesId, m_states->GetData(), m_states->GetSize()) && ok;
    m_status[0] = m_status[1] = m_status[2] = 0;
    return ok;
}

} // namespace Application_Kalfus
