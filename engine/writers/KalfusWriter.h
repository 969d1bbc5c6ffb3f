#pragma once

#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "common/time/DateTimeSpan.h"
#include "engine/writers/OutputRequest.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace Communication_Interfaces {
class IKalfusNotification;
}

namespace Application_Kalfus {

class CKalfusIntermediateHeaveLogger;

// Result writer of a pass. Every operation returns false when a packet could not be written:
// the worker then ends the job as failed.
class CKalfusWriter {
public:
    CKalfusWriter() = default;
    CKalfusWriter(const CKalfusWriter&) = delete;
    CKalfusWriter& operator=(const CKalfusWriter&) = delete;
    virtual ~CKalfusWriter() = default;

    virtual void AccumulateStatus() = 0;
    virtual bool PushCurrent(const Outils_Temps::CDateTimeSpan& date);
    virtual bool WriteResults(const Outils_Temps::CDateTimeSpan& date, COutputRequestList& requests, bool writeCurrent);
    virtual bool ApplyDelayedHeave(CKalfusIntermediateHeaveLogger& log,
                                   Communication_Interfaces::IKalfusNotification* notification);
    // Writes what is pending and closes the file; false when a write or the close failed.
    virtual bool Close() { return true; }
    // What made a write fail: the file and the system's reason; empty when unknown.
    virtual std::string DescribeWriteFailure() const { return {}; }

    void SetHeaveOutput(bool heave) { m_heaveOutput = heave; }
    bool GetHeaveOutput() const { return m_heaveOutput; }

protected:
    bool m_heaveOutput = false;
};

// Milliseconds of a monotonic clock.
std::int64_t KalfusTickCount();

// True at most once every 500 ms (and when the millisecond tick wraps): the progress cadence.
class CProgressCadence {
public:
    bool Due()
    {
        const std::int64_t now = KalfusTickCount();
        if (now - m_last <= 500 && now >= m_last)
            return false;
        m_last = now;
        return true;
    }

private:
    std::int64_t m_last = KalfusTickCount();
};

// Creates an output file at `path` and writes its header (producer "Kalfus", the program's
// version, the file name, the local creation time) with its four channels. `fd`: the file is
// already open (the descriptor is taken) and `path` only names it.
bool OpenKalfusOutputFile(Persistance_Kvf_Velout::CKvfVeloutFileV2& file, const std::string& path,
                          std::time_t now, int fd = -1);

// Timed flush: flushes when the interval (ms, 0 = never) has passed since `lastFlush`.
bool TimedFlush(Persistance_Kvf::CKvfFile& file, std::int64_t intervalMs, std::int64_t& lastFlush);

// Rewrites the heave fields of every standard packet of `file` from the delayed-heave log.
// False only when a rewrite or a flush failed.
bool ApplyDelayedHeaveToFile(Persistance_Kvf_Velout::CKvfVeloutFileV2& file, CKalfusIntermediateHeaveLogger& log,
                             Communication_Interfaces::IKalfusNotification* notification, std::int64_t flushIntervalMs);

} // namespace Application_Kalfus
