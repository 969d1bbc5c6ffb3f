#pragma once

#include "common/time/DateTimeSpan.h"
#include "engine/logs/KalfusTempLog.h"
#include "engine/writers/OutputRequest.h"

#include <cstdint>

namespace Application_Kalfus {

// Dates of the forward pass's intermediate records, read back last-first by the backward pass.
// Record: the tick count, signed 64-bit.
class CKalfusIntermediateDateLogger : public CKalfusTempLog {
public:
    static constexpr std::int64_t kRecordSize = 8;

    bool Push(const Outils_Temps::CDateTimeSpan& date);
    // The last unread date; false (and the file closed) when none is left.
    bool PopLast(Outils_Temps::CDateTimeSpan& date);

private:
    std::int64_t m_unreadEnd = 0; // end of the records not popped yet
};

// Dates, names and data at which the final output holds records, read back in order.
// Record (29 bytes): ticks (i64), name (16 bytes, at most 15 characters), tag (u8), data (u32).
class CKalfusOutputDateLogger : public CKalfusTempLog {
public:
    static constexpr std::int64_t kRecordSize = 29;

    // False once reading has started.
    bool Push(const S_outputRequest& request);
    // The next record; false (and the file closed) at the end or on a short read.
    bool Read(S_outputRequest& request);

private:
    bool m_reading = false;
    std::int64_t m_readPosition = 0;
};

// The delayed heave of the four output points, dated. Record (40 bytes): ticks (i64) and four
// doubles.
class CKalfusIntermediateHeaveLogger : public CKalfusTempLog {
public:
    static constexpr std::int64_t kRecordSize = 40;

    bool Push(const Outils_Temps::CDateTimeSpan& date, double h0, double h1, double h2, double h3);
    bool Read(Outils_Temps::CDateTimeSpan& date, double& h0, double& h1, double& h2, double& h3);

private:
    std::uint64_t m_readIndex = 0;
};

} // namespace Application_Kalfus
