#pragma once

#include "common/time/DateTime.h"
#include "engine/writers/KalfusRecord.h"
#include "engine/writers/KalfusWriter.h"

#include <optional>
#include <string>
#include <utility>

namespace Application_Kalfus {

// Computes the standard record at `date` from the estimation core's current state.
// `status` holds the three accumulated status words; no attitude rotation.
void ComputeCoreRecord(CKalfusStdRecord& record, const Outils_Temps::CDateTimeSpan& date, bool heaveOutput,
                       const std::uint32_t status[3], bool originKnown, const Outils_Temps::CDateTime& origin);
// The bias record at `date` from the estimation core.
void ComputeCoreBias(CKalfusBiasRecord& record, const Outils_Temps::CDateTimeSpan& date);

// Writer of the output file of a single-pass run.
class CKalfusStdWriter : public CKalfusWriter {
public:
    CKalfusStdWriter(bool originKnown, bool outputBias, const Metier_Positioning::CMisalignment* misalignment,
                     const Outils_Temps::CDateTime& origin, std::int64_t flushIntervalMs = 0);
    ~CKalfusStdWriter() override;

    // `fd`: the file already open (taken), `path` naming it.
    bool Open(const std::string& path, int fd = -1);
    bool Close() override;
    std::string DescribeWriteFailure() const override { return m_file.DescribeWriteFailure(); }

    void AccumulateStatus() override;
    bool PushCurrent(const Outils_Temps::CDateTimeSpan& date) override;
    bool WriteResults(const Outils_Temps::CDateTimeSpan& date, COutputRequestList& requests,
                      bool writeCurrent) override;
    bool ApplyDelayedHeave(CKalfusIntermediateHeaveLogger& log,
                           Communication_Interfaces::IKalfusNotification* notification) override;

    Persistance_Kvf_Velout::CKvfVeloutFileV2& GetFile() { return m_file; }

protected:
    // The record of the core's state at the date (rotated when a misalignment is set); virtual
    // so that a test can feed its own values.
    virtual void ComputeRecord(CKalfusStdRecord& record, const Outils_Temps::CDateTimeSpan& date);
    virtual void ComputeBias(CKalfusBiasRecord& record, const Outils_Temps::CDateTimeSpan& date);

    std::uint32_t m_status[3] = {0, 0, 0};
    bool m_originKnown;
    Outils_Temps::CDateTime m_origin;

private:
    bool AppendStd(const CKalfusStdRecord& record);
    bool AppendBias(const CKalfusBiasRecord& record);

    Persistance_Kvf_Velout::CKvfVeloutFileV2 m_file;
    bool m_outputBias;
    std::optional<CMatrix3> m_r0;
    std::int64_t m_flushIntervalMs;
    std::int64_t m_lastFlush;

    CKalfusStdRecord m_records[2];
    CKalfusBiasRecord m_bias[2];
    CKalfusStdRecord m_scratch;
    CKalfusBiasRecord m_scratchBias;
    int m_previous = -1;     // index of the previous record, -1 when none
    int m_previousBias = -1;
};

} // namespace Application_Kalfus
