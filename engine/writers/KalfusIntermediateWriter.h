#pragma once

#include "common/time/DateTime.h"
#include "engine/writers/KalfusRecord.h"
#include "engine/writers/KalfusWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace Application_Kalfus {

// One epoch of the filter as the merge needs it: the navigation part in the extended
// packet's layout and the Kalman states with the covariance's lower triangle (row j holds
// columns 0 to j).
struct S_kalfusSnapshot {
    CKalfusBiasRecord navigation;
    std::vector<double> states;
    std::vector<double> lowerTriangle;
};

// Writes the forward (direction 0) or backward (direction 1) intermediate file: per epoch a
// standard, an extended and a states packet.
class CKalfusIntermediateWriter : public CKalfusWriter {
public:
    CKalfusIntermediateWriter(int direction, bool originKnown, const Outils_Temps::CDateTime& origin);
    ~CKalfusIntermediateWriter() override;

    // Over the new file open at `fd` (taken), `path` naming it in its header and in messages.
    bool Open(const std::string& path, int fd);
    bool Close() override;
    std::string DescribeWriteFailure() const override { return m_file.DescribeWriteFailure(); }
    int GetDirection() const { return m_direction; }

    void AccumulateStatus() override;
    bool PushCurrent(const Outils_Temps::CDateTimeSpan& date) override;
    bool WriteResults(const Outils_Temps::CDateTimeSpan& date, COutputRequestList& requests,
                      bool writeCurrent) override;

protected:
    virtual void ComputeRecord(CKalfusStdRecord& record, const Outils_Temps::CDateTimeSpan& date);
    // Exports the filter's current epoch; false when it has nothing to give.
    virtual bool ExportSnapshot(S_kalfusSnapshot& snapshot);

    std::uint32_t m_status[3] = {0, 0, 0};

private:
    bool WriteEpoch(const Outils_Temps::CDateTimeSpan& date);

    Persistance_Kvf_Velout::CKvfVeloutFileV2 m_file;
    int m_direction;
    bool m_originKnown;
    Outils_Temps::CDateTime m_origin;
    std::unique_ptr<Persistance_Kvf_Velout::CKvfVeloutKalfusStatesPacketV1> m_states;
    Outils_Temps::CDateTimeSpan m_lastDate; // invalid until the first epoch
    bool m_hasLast = false;
    CKalfusStdRecord m_record;
    S_kalfusSnapshot m_snapshot;
};

} // namespace Application_Kalfus
