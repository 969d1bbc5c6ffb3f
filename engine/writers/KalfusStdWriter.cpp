/*
 * Turns the estimation core's state into result packets of one output file. ComputeCoreRecord and
 * ComputeCoreBias read the core. The writer keeps two slots of each record kind, a previous and a
 * current one. WriteResults interpolates between them at each requested date, then appends
 * standard packets and, when enabled, bias packets. PushCurrent and WriteResults both compute into
 * the slot that is not the previous one and then make it the previous; both also clear the status
 * words that AccumulateStatus ORs in between. Open resets the slots, so it must run before
 * writing, and flushes are throttled by the interval given at construction.
 */
#include "engine/writers/KalfusStdWriter.h"

#include "engine/logs/KalfusLogs.h"
#include "estimation/facade/Ins.h"

namespace Application_Kalfus {

using Std = CKalfusStdRecord;

void ComputeCoreRecord(CKalfusStdRecord& r, const Outils_Temps::CDateTimeSpan& date, bool heaveOutput,
                       const std::uint32_t status[3], bool originKnown, const Outils_Temps::CDateTime& origin)
{
    r.SetDateValue(Std::E_date, date);
    SetSensor(r, std::string(), 0);
    const auto& lat = S_pointFields::kLatitude;
    const auto& lon = S_pointFields::kLongitude;
    const auto& alt = S_pointFields::kAltitude;
    const auto& heave = S_pointFields::kHeave;
    const auto& surge = S_pointFields::kSurge;
    const auto& sway = S_pointFields::kSway;
    for (int i = 0; i < 4; ++i) {
        // The core gives angles in radians, while the record holds degrees.
        r.SetDoubleValue(lat[i], ins_get_latitude_point(i) * kDegreesPerRadian);
        double longitude = ins_get_longitude_point(i) * kDegreesPerRadian;
        // Longitude is only wrapped from above: 350 degrees becomes -10, while negative values are
        // kept as they are.
        while (longitude > 180.0)
            longitude -= 360.0;
        r.SetDoubleValue(lon[i], longitude);
        r.SetFloatValue(alt[i], static_cast<float>(ins_get_altitude_point(i)));
        double s = 0, w = 0, h = 0;
        ins_get_mouvement_point(i, &s, &w, &h);
        // Heave is written as 0 unless heave output was enabled with SetHeaveOutput.
        r.SetFloatValue(heave[i], heaveOutput ? static_cast<float>(h) : 0.0f);
        r.SetFloatValue(surge[i], static_cast<float>(s));
        r.SetFloatValue(sway[i], static_cast<float>(w));
    }
    double east = 0, north = 0, up = 0;
    // The core returns east, north, up, and the record stores them in north, east, up fields.
    ins_get_vitesse(&east, &north, &up);
    r.SetDoubleValue(Std::E_speedNorth, north);
    r.SetDoubleValue(Std::E_speedEast, east);
    r.SetDoubleValue(Std::E_speedUp, up);
    double sn = 0, se = 0, cov = 0, sa = 0;
    ins_get_ecart_type_position(&sn, &se, &cov, &sa);
    r.SetDoubleValue(Std::E_stdDevNorth, sn);
    r.SetDoubleValue(Std::E_stdDevEast, se);
    r.SetDoubleValue(Std::E_covarianceXY, cov);
    r.SetDoubleValue(Std::E_stdDevAltitude, sa);
    // The same three locals are reused for the speed standard deviations, in the same east, north,
    // up order.
    ins_get_ecart_type_vitesse(&east, &north, &up);
    r.SetDoubleValue(Std::E_stdDevSpeedNorth, north);
    r.SetDoubleValue(Std::E_stdDevSpeedEast, east);
    r.SetDoubleValue(Std::E_stdDevSpeedUp, up);
    r.SetDoubleValue(Std::E_heading, ins_get_cap() * kDegreesPerRadian);
    r.SetDoubleValue(Std::E_roll, ins_get_roulis() * kDegreesPerRadian);
    r.SetDoubleValue(Std::E_pitch, ins_get_tangage() * kDegreesPerRadian);
    double sr = 0, sp = 0, sh = 0;
    // The core returns roll, pitch, heading in that order, unlike the record's heading, roll,
    // pitch.
    ins_get_ecart_type_attitude(&sr, &sp, &sh);
    r.SetDoubleValue(Std::E_stdDevHeading, sh * kDegreesPerRadian);
    r.SetDoubleValue(Std::E_stdDevRoll, sr * kDegreesPerRadian);
    r.SetDoubleValue(Std::E_stdDevPitch, sp * kDegreesPerRadian);
    FillUtc(r, originKnown, origin, date);
    // The status words are what was accumulated since the last record was computed, not the core's
    // state at this step.
    r.SetULongValue(Std::E_algorithmStatus1, status[0]);
    r.SetULongValue(Std::E_algorithmStatus2, status[1]);
    r.SetULongValue(Std::E_algorithmStatus3, status[2]);
}

void ComputeCoreBias(CKalfusBiasRecord& record, const Outils_Temps::CDateTimeSpan& date)
{
    // Clearing first leaves every field other than the date and the six biases at 0.
    record.Clear();
    record.SetDateValue(0, date);
    double b[6] = {0, 0, 0, 0, 0, 0};
    ins_get_biais_accelero(&b[0], &b[1], &b[2]);
    ins_get_biais_gyro(&b[3], &b[4], &b[5]);
    // Fields 6 to 11 take accelerometer X, Y, Z, then gyro X, Y, Z.
    for (int i = 0; i < S_biasFields::kCount; ++i)
        record.SetDoubleValue(6 + i, b[i]);
}

// m_r0 stays empty when no rotation is needed, and ComputeRecord then skips RotateAttitude; the
// flush timer starts at construction.
CKalfusStdWriter::CKalfusStdWriter(bool originKnown, bool outputBias,
                                   const Metier_Positioning::CMisalignment* misalignment,
                                   const Outils_Temps::CDateTime& origin, std::int64_t flushIntervalMs)
    : m_originKnown(originKnown), m_origin(origin), m_outputBias(outputBias), m_r0(MakeUserRotation(misalignment)),
      m_flushIntervalMs(flushIntervalMs), m_lastFlush(KalfusTickCount())
{
}

CKalfusStdWriter::~CKalfusStdWriter()
{
    // The result of the close is ignored here, so call Close first to learn whether it failed.
    m_file.Close();
}

bool CKalfusStdWriter::Open(const std::string& path, int fd)
{
    // The flush writes the header to disk at once. The slots below are reset even when opening
    // failed.
    const bool ok = OpenKalfusOutputFile(m_file, path, std::time(nullptr), fd) && m_file.Flush();
    for (int i = 0; i < 2; ++i) {
        m_records[i].Clear();
        m_bias[i].Clear();
    }
    // -1 means there is no previous record, so the first WriteResults writes only requests dated
    // exactly at its own date.
    m_previous = m_previousBias = -1;
    m_status[0] = m_status[1] = m_status[2] = 0;
    return ok;
}

bool CKalfusStdWriter::Close()
{
    return m_file.Close();
}

void CKalfusStdWriter::AccumulateStatus()
{
    // Bits are ORed, so a flag raised at any step since the last computed record shows in the next
    // one.
    m_status[0] |= ins_get_statut_1();
    m_status[1] |= ins_get_statut_2();
    m_status[2] |= ins_get_statut_3();
}

void CKalfusStdWriter::ComputeRecord(CKalfusStdRecord& record, const Outils_Temps::CDateTimeSpan& date)
{
    ComputeCoreRecord(record, date, m_heaveOutput, m_status, m_originKnown, m_origin);
    // The user misalignment is applied after the core record is complete, to the attitude and its
    // standard deviations.
    if (m_r0)
        RotateAttitude(record, *m_r0);
}

void CKalfusStdWriter::ComputeBias(CKalfusBiasRecord& record, const Outils_Temps::CDateTimeSpan& date)
{
    ComputeCoreBias(record, date);
}

bool CKalfusStdWriter::AppendStd(const CKalfusStdRecord& record)
{
    return m_file.AppendPacket(Persistance_Kvf_Velout::CKvfVeloutFileV2::kStandardId, record.GetData(),
                               record.GetSize());
}

bool CKalfusStdWriter::AppendBias(const CKalfusBiasRecord& record)
{
    return m_file.AppendPacket(Persistance_Kvf_Velout::CKvfVeloutFileV2::kExtendedId, record.GetData(),
                               record.GetSize());
}

bool CKalfusStdWriter::PushCurrent(const Outils_Temps::CDateTimeSpan& date)
{
    // The record is recomputed only when the date differs from the previous record's. The next
    // slot is 0 when the previous index is -1 or 1, and 1 when it is 0. A repeated date keeps both
    // the record and the status words.
    if (m_previous < 0 || m_records[m_previous].GetDate().GetTicks() != date.GetTicks()) {
        const int next = m_previous == 0 ? 1 : 0;
        ComputeRecord(m_records[next], date);
        m_previous = next;
        m_status[0] = m_status[1] = m_status[2] = 0;
    }
    // The bias slots have their own index, kept apart from the record slots.
    if (m_outputBias && (m_previousBias < 0 || m_bias[m_previousBias].GetDate().GetTicks() != date.GetTicks())) {
        const int next = m_previousBias == 0 ? 1 : 0;
        ComputeBias(m_bias[next], date);
        m_previousBias = next;
    }
    return true;
}

bool CKalfusStdWriter::WriteResults(const Outils_Temps::CDateTimeSpan& date, COutputRequestList& requests,
                                    bool writeCurrent)
{
    // The current slot is the one not holding the previous record, and its content is overwritten.
    const int cur = m_previous == 0 ? 1 : 0;
    ComputeRecord(m_records[cur], date);
    const int curBias = m_previousBias == 0 ? 1 : 0;
    if (m_outputBias)
        ComputeBias(m_bias[curBias], date);

    bool ok = true;
    for (const S_outputRequest& request : requests) {
        // With a previous record, each request is interpolated between the two slots at its date.
        // Without one, only a request dated exactly at `date` is written, as a copy of the current
        // record. Other requests are dropped, bias included.
        if (m_previous >= 0) {
            InterpolateRecord(m_records[m_previous], m_records[cur], request.date, m_originKnown, m_origin, m_scratch);
        } else if (request.date.GetTicks() == date.GetTicks()) {
            m_scratch = m_records[cur];
        } else {
            continue;
        }
        SetSensor(m_scratch, request.name, request.data);
        // The append is placed first so it is still tried after an earlier failure, while ok keeps
        // any failure.
        ok = AppendStd(m_scratch) && ok;
        if (m_outputBias) {
            if (m_previousBias >= 0)
                InterpolateBias(m_bias[m_previousBias], m_bias[curBias], request.date, m_scratchBias);
            else
                m_scratchBias = m_bias[curBias];
            ok = AppendBias(m_scratchBias) && ok;
        }
    }
    if (writeCurrent) {
        // The current record is written as computed, without any request's sensor name or data.
        ok = AppendStd(m_records[cur]) && ok;
        if (m_outputBias)
            ok = AppendBias(m_bias[curBias]) && ok;
    }
    // The current slot becomes the previous one for the next call, and the status words restart
    // from 0.
    m_previous = cur;
    if (m_outputBias)
        m_previousBias = curBias;
    m_status[0] = m_status[1] = m_status[2] = 0;
    // Either a flush failure or an append failure makes the result false.
    return TimedFlush(m_file, m_flushIntervalMs, m_lastFlush) && ok;
}

bool CKalfusStdWriter::ApplyDelayedHeave(CKalfusIntermediateHeaveLogger& log,
                                         Communication_Interfaces::IKalfusNotification* notification)
{
    // The heave pass runs on the file this writer holds, with the same flush interval.
    return ApplyDelayedHeaveToFile(m_file, log, notification, m_flushIntervalMs);
}

} // namespace Application_Kalfus
