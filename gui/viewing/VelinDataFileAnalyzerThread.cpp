/*
 * Specializes the data-file analyzer for input packet files. While packets are scanned, it keeps
 * the first GPS position and the time origin from the first UTC packet, then hands every packet to
 * the base analyzer. Results are shared under m_lock, and each first find sets m_resultEvent.
 * GetStartTimeAndPosition takes snapshots and waits on that event until both results are found or
 * its timeout runs out.
 */
#include "gui/viewing/VelinDataFileAnalyzerThread.h"

#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "model/files/DataFile.h"

#include <cmath>

namespace Application_Velmar {

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;

namespace {
constexpr std::uint32_t kGpsLength = 83; // a GPS packet long enough to hold its altitude
constexpr std::uint32_t kUtcLength = 59; // a UTC packet long enough to hold its seconds

// False when the file has no channel in that slot.
bool IsChannel(const CKvfVelinFileV3& file, E_velinChannel slot, std::uint16_t id) {
    const CKvfChannel* channel = file.GetChannel(slot);
    return channel != nullptr && channel->GetId() == id;
}

// Absolute date of relative time 0: the UTC packet's calendar date minus its relative date.
Outils_Temps::CDateTime TimeOrigin(const std::uint8_t* payload) {
    Outils_Temps::CDateTime date;
    // Seconds are a float at offset 19. A non-finite value, or one outside 0 to just below 60,
    // leaves the date at its default.
    const float seconds = LittleEndian::GetF32(payload + 19);
    if (!std::isfinite(seconds) || seconds < 0.0F || seconds >= 60.0F)
        return date; // invalid
    const auto whole = static_cast<std::uint16_t>(seconds);
    // The fraction is scaled by 1e7 per second: 12.25 gives 12 whole seconds and 2500000 ticks.
    const auto ticks = static_cast<std::int32_t>((seconds - whole) * 1e7);
    date.SetDateTime(LittleEndian::GetU16(payload + 13), payload[15], payload[16], payload[17], payload[18], whole,
                     ticks);
    // The signed 64-bit value at offset 0 is the relative time, subtracted from the calendar date.
    return date - Outils_Temps::CDateTimeSpan(LittleEndian::GetI64(payload));
}
} // namespace

// Terminate runs in this destructor's body, before this class's members are destroyed.
CVlmVelinDataFileAnalyzerThread::~CVlmVelinDataFileAnalyzerThread() { Terminate(); }

std::unique_ptr<CKvfFile> CVlmVelinDataFileAnalyzerThread::OpenFile(const std::string& path) {
    return Metier_Velmar::CVlmDataFile::OpenPacketFile(path, false, GetSource());
}

bool CVlmVelinDataFileAnalyzerThread::OnPacket(CKvfFile& file, const S_kvfPacketHead& head,
                                               const std::uint8_t* payload, std::size_t size) {
    const auto& input = static_cast<const CKvfVelinFileV3&>(file);
    // The first of each kind is kept, and a reader waiting for it woken.
    auto keepFirst = [this](bool& found, auto&& keep) {
        {
            std::lock_guard lock(m_lock);
            if (found)
                return;
            found = true;
            keep();
        }
        m_resultEvent.Set();
        platform::YieldThread();
    };
    const std::uint16_t id = head.channelId;
    if (IsChannel(input, E_velinGps1, id) || IsChannel(input, E_velinGps2, id) || IsChannel(input, E_velinGps3, id)) {
        // A packet too short returns false here and never reaches the base analyzer.
        if (head.totalLength < kGpsLength)
            return false;
        keepFirst(m_positionFound, [&] {
            // Doubles at offsets 23 and 15, and the float at 31, which kGpsLength makes sure is
            // present.
            m_firstPosition = Metier_Positioning::CPosition(LittleEndian::GetF64(payload + 23),
                                                            LittleEndian::GetF64(payload + 15),
                                                            static_cast<double>(LittleEndian::GetF32(payload + 31)));
        });
    } else if (IsChannel(input, E_velinUtc, id)) {
        if (head.totalLength < kUtcLength)
            return false;
        keepFirst(m_timeFound, [&] { m_timeOrigin = TimeOrigin(payload); });
    }
    return CVlmDataFileAnalyzerThread::OnPacket(file, head, payload, size);
}

void CVlmVelinDataFileAnalyzerThread::GetStartTimeAndPosition(bool& timeFound, Outils_Temps::CDateTime& timeOrigin,
                                                              bool& positionFound,
                                                              Metier_Positioning::CPosition& firstPosition,
                                                              std::chrono::milliseconds timeout) {
    // The deadline is fixed once, so repeated wakeups never stretch the total wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        {
            // All four results are copied in one locked step, so they form one consistent
            // snapshot.
            std::lock_guard lock(m_lock);
            timeFound = m_timeFound;
            timeOrigin = m_timeOrigin;
            positionFound = m_positionFound;
            firstPosition = m_firstPosition;
        }
        if (timeFound && positionFound)
            return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Returns when the deadline has passed or the wait returns false, keeping whatever was
        // found so far; a zero timeout gives exactly one snapshot. Otherwise it loops, since one
        // wakeup may bring only one of the two results.
        if (left.count() <= 0 || !m_resultEvent.Wait(left))
            return;
    }
}

} // namespace Application_Velmar
