#pragma once

#include "common/time/DateTime.h"
#include "engine/writers/KalfusRecord.h"
#include "engine/writers/KalfusWriter.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace Application_Kalfus {

// Fills a record from the merged estimate of the current epoch: position, motion, speed,
// attitude (degrees) and their deviations, the three status words. Date, UTC fields,
// attitude rotation and the heave switch are the writer's.
using CMergedRecordSource = std::function<void(CKalfusStdRecord& record)>;

// Writer of the output file of a two-pass run, from the merged forward-backward results.
// Writes standard packets only.
class CKalfusMergeWriter : public CKalfusWriter {
public:
    CKalfusMergeWriter(bool originKnown, const Metier_Positioning::CMisalignment* misalignment,
                       const Outils_Temps::CDateTime& origin, CMergedRecordSource source,
                       std::int64_t flushIntervalMs = 0);
    ~CKalfusMergeWriter() override;

    // `fd`: the file already open (taken), `path` naming it.
    bool Open(const std::string& path, int fd = -1);
    bool Close() override;
    std::string DescribeWriteFailure() const override { return m_file.DescribeWriteFailure(); }

    void AccumulateStatus() override {}
    bool PushCurrent(const Outils_Temps::CDateTimeSpan& date) override;
    bool WriteResults(const Outils_Temps::CDateTimeSpan& date, COutputRequestList& requests,
                      bool writeCurrent) override;
    bool ApplyDelayedHeave(CKalfusIntermediateHeaveLogger& log,
                           Communication_Interfaces::IKalfusNotification* notification) override;

private:
    void ComputeRecord(CKalfusStdRecord& record, const Outils_Temps::CDateTimeSpan& date);
    bool AppendStd(const CKalfusStdRecord& record);

    Persistance_Kvf_Velout::CKvfVeloutFileV2 m_file;
    bool m_originKnown;
    Outils_Temps::CDateTime m_origin;
    CMergedRecordSource m_source;
    std::optional<CMatrix3> m_r0;
    std::int64_t m_flushIntervalMs;
    std::int64_t m_lastFlush;
    CKalfusStdRecord m_records[2];
    CKalfusStdRecord m_scratch;
    int m_previous = -1;
};

} // namespace Application_Kalfus
