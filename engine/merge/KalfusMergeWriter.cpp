/*
 * Writes the output file of a two-pass run from the merged estimate. It keeps the last two
 * computed epochs in the m_records slots, alternating between them, with m_previous naming the one
 * computed last (-1 before any). Requested dates are written by interpolating between the two.
 * Open must come first: it opens the file and resets both slots. Write failures accumulate in a
 * flag, and the file is flushed through TimedFlush with m_flushIntervalMs.
 */
#include "engine/merge/KalfusMergeWriter.h"

#include <ctime>
#include <utility>

namespace Application_Kalfus {

using Std = CKalfusStdRecord;

CKalfusMergeWriter::CKalfusMergeWriter(bool originKnown, const Metier_Positioning::CMisalignment* misalignment,
                                       const Outils_Temps::CDateTime& origin, CMergedRecordSource source,
                                       std::int64_t flushIntervalMs)
    : m_originKnown(originKnown), m_origin(origin), m_source(std::move(source)),
      m_r0(MakeUserRotation(misalignment)), m_flushIntervalMs(flushIntervalMs), m_lastFlush(KalfusTickCount())
{
}

CKalfusMergeWriter::~CKalfusMergeWriter()
{
    m_file.Close();
}

bool CKalfusMergeWriter::Open(const std::string& path, int fd)
{
    // The header is flushed at once. ok is false if either step fails, but the slots are reset
    // either way.
    const bool ok = OpenKalfusOutputFile(m_file, path, std::time(nullptr), fd) && m_file.Flush();
    m_records[0].Clear();
    m_records[1].Clear();
    m_previous = -1;
    return ok;
}

bool CKalfusMergeWriter::Close()
{
    return m_file.Close();
}

void CKalfusMergeWriter::ComputeRecord(CKalfusStdRecord& record, const Outils_Temps::CDateTimeSpan& date)
{
    record.Clear();
    // The source fills the estimate fields. Date, sensor, longitude range, heave, UTC and rotation
    // are applied after it, overriding what it set.
    if (m_source)
        m_source(record);
    record.SetDateValue(Std::E_date, date);
    SetSensor(record, std::string(), 0);
    // Longitudes above 180 are brought down by whole turns: 190 becomes -170, and 540 becomes 180.
    for (int i : S_pointFields::kLongitude) {
        double v = 0;
        record.GetDoubleValue(i, v);
        while (v > 180.0)
            v -= 360.0;
        record.SetDoubleValue(i, v);
    }
    // With heave output off, every point's heave is written as 0.
    if (!m_heaveOutput)
        for (int i : S_pointFields::kHeave)
            record.SetFloatValue(i, 0.0f);
    FillUtc(record, m_originKnown, m_origin, date);
    if (m_r0)
        RotateAttitude(record, *m_r0);
}

bool CKalfusMergeWriter::AppendStd(const CKalfusStdRecord& record)
{
    return m_file.AppendPacket(Persistance_Kvf_Velout::CKvfVeloutFileV2::kStandardId, record.GetData(),
                               record.GetSize());
}

bool CKalfusMergeWriter::PushCurrent(const Outils_Temps::CDateTimeSpan& date)
{
    // An epoch with the same tick count as the last computed one is not recomputed.
    if (m_previous >= 0 && m_records[m_previous].GetDate().GetTicks() == date.GetTicks())
        return true;
    // The other slot, so the previous epoch stays available for interpolation.
    const int next = m_previous == 0 ? 1 : 0;
    ComputeRecord(m_records[next], date);
    m_previous = next;
    return true;
}

bool CKalfusMergeWriter::WriteResults(const Outils_Temps::CDateTimeSpan& date, COutputRequestList& requests,
                                      bool writeCurrent)
{
    // The slot not holding the previous epoch; slot 0 before any epoch.
    const int cur = m_previous == 0 ? 1 : 0;
    ComputeRecord(m_records[cur], date);
    bool ok = true;
    for (const S_outputRequest& request : requests) {
        // With a previous epoch, each request date is interpolated between it and this one. Before
        // any epoch, only a request exactly at this date is written, and the others are dropped.
        if (m_previous >= 0)
            InterpolateRecord(m_records[m_previous], m_records[cur], request.date, m_originKnown, m_origin, m_scratch);
        else if (request.date.GetTicks() == date.GetTicks())
            m_scratch = m_records[cur];
        else
            continue;
        // The request's sensor name and data replace the cleared sensor fields.
        SetSensor(m_scratch, request.name, request.data);
        // A failed append does not stop the remaining writes; ok only records it.
        ok = AppendStd(m_scratch) && ok;
    }
    if (writeCurrent)
        ok = AppendStd(m_records[cur]) && ok;
    // This epoch becomes the previous one for the next call.
    m_previous = cur;
    return TimedFlush(m_file, m_flushIntervalMs, m_lastFlush) && ok;
}

bool CKalfusMergeWriter::ApplyDelayedHeave(CKalfusIntermediateHeaveLogger& log,
                                           Communication_Interfaces::IKalfusNotification* notification)
{
    return ApplyDelayedHeaveToFile(m_file, log, notification, m_flushIntervalMs);
}

} // namespace Application_Kalfus
