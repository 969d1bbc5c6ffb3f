/*
 * Holds the parts the result writers share. These are the base class's default operations, a
 * millisecond clock, file creation with its header, and throttled flushing. It also holds the pass
 * that rewrites heave in a written file from the delayed-heave log. Writers call
 * OpenKalfusOutputFile and TimedFlush while writing. ApplyDelayedHeaveToFile runs over the written
 * file, reading back each standard packet and rewriting it in place.
 */
#include "engine/writers/KalfusWriter.h"

#include "common/console/VersionInfo.h"
#include "common/kvf/KvfRecords.h"
#include "common/kvf/KvfChannel.h"
#include "engine/interfaces/IKalfusNotification.h"
#include "engine/logs/KalfusLogs.h"
#include "engine/writers/KalfusRecord.h"

#include <chrono>
#include <filesystem>

namespace Application_Kalfus {

bool CKalfusWriter::PushCurrent(const Outils_Temps::CDateTimeSpan&)
{
    // The base writer writes nothing, so these operations report success.
    return true;
}

bool CKalfusWriter::WriteResults(const Outils_Temps::CDateTimeSpan&, COutputRequestList&, bool)
{
    return true;
}

bool CKalfusWriter::ApplyDelayedHeave(CKalfusIntermediateHeaveLogger&, Communication_Interfaces::IKalfusNotification*)
{
    // A writer without its own heave pass reports that nothing was applied.
    return false;
}

std::int64_t KalfusTickCount()
{
    using namespace std::chrono;
    // The steady clock does not jump with wall-clock changes, so the intervals measured with it
    // stay consistent.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool OpenKalfusOutputFile(Persistance_Kvf_Velout::CKvfVeloutFileV2& file, const std::string& path, std::time_t now,
                          int fd)
{
    using Persistance_Kvf::CopyFixedText;
    // A given descriptor is used as the file and `path` only names it; otherwise the path itself
    // is opened.
    if (!(fd >= 0 ? file.Open(fd, path) : file.Open(path, true)))
        return false;
    Persistance_Kvf::S_kvfFileHeader header;
    CopyFixedText(header.producer, sizeof header.producer, "Kalfus", true);
    Application::CVersionInfo version;
    version.Load();
    // The version text is cut to 9 characters and the file name to 64 before copying.
    CopyFixedText(header.version, sizeof header.version, version.GetFileVersion().substr(0, 9), true);
    CopyFixedText(header.fileName, sizeof header.fileName,
                  std::filesystem::path(path).filename().string().substr(0, 64), true);
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0. A failed conversion, or a year outside 0 to
    // 65534, gives the header an unknown date.
    if (localtime_r(&now, &local) == nullptr || local.tm_year + 1900 < 0 || local.tm_year + 1900 > 0xFFFE) {
        header.SetUnknownDate();
    } else {
        header.year = static_cast<std::uint16_t>(local.tm_year + 1900);
        header.month = static_cast<std::uint8_t>(local.tm_mon + 1);
        header.day = static_cast<std::uint8_t>(local.tm_mday);
        header.hour = static_cast<std::uint8_t>(local.tm_hour);
        header.minute = static_cast<std::uint8_t>(local.tm_min);
        header.seconds = static_cast<float>(local.tm_sec);
    }
    return file.Create(header);
}

bool TimedFlush(Persistance_Kvf::CKvfFile& file, std::int64_t intervalMs, std::int64_t& lastFlush)
{
    if (intervalMs <= 0)
        return true;
    const std::int64_t now = KalfusTickCount();
    // With an interval of 1000 and lastFlush at 5000, a now of 5800 skips the flush and a now of
    // 6200 flushes. A now below lastFlush also flushes.
    if (now >= lastFlush && now - lastFlush <= intervalMs)
        return true;
    lastFlush = now;
    return file.Flush();
}

bool ApplyDelayedHeaveToFile(Persistance_Kvf_Velout::CKvfVeloutFileV2& file, CKalfusIntermediateHeaveLogger& log,
                             Communication_Interfaces::IKalfusNotification* notification, std::int64_t flushIntervalMs)
{
    using Std = CKalfusStdRecord;
    Persistance_Kvf::CKvfChannel* channel = file.GetStandardChannel();
    // Buffered packets must reach the file before it is read back. The end and first offsets bound
    // the progress range.
    if (!file.Flush())
        return false;
    const std::int64_t end = file.GetEndPosition().GetOffset();
    const std::int64_t first = file.GetFirstPacketPosition().GetOffset();
    if (notification != nullptr)
        notification->OnProgress(0.0f);
    CProgressCadence cadence;
    std::int64_t lastFlush = KalfusTickCount();
    // With no standard channel or a failed rewind, nothing is rewritten and the pass still counts
    // as a success.
    if (channel == nullptr || !channel->Rewind())
        return true;

    struct SHeave {
        Outils_Temps::CDateTimeSpan date;
        double h[4];
    };
    SHeave previous{}, current{};
    bool hasPrevious = false, hasCurrent = false;
    const int heaveFields[4] = {Std::E_heave0, Std::E_heave1, Std::E_heave2, Std::E_heave3};

    Std packet;
    bool ok = true;
    while (channel->ReadNext(packet)) {
        const Outils_Temps::CDateTimeSpan t = packet.GetDate();
        if (t.IsValid()) {
            bool logEnded = false;
            // Advances the log until its entry is not earlier than the packet date, keeping the
            // entry before it in previous. When the log runs out, the pass stops and the remaining
            // packets keep their heave.
            while (!hasCurrent || current.date < t) {
                previous = current;
                hasPrevious = hasCurrent;
                if (!log.Read(current.date, current.h[0], current.h[1], current.h[2], current.h[3])) {
                    logEnded = true;
                    break;
                }
                hasCurrent = true;
            }
            if (logEnded)
                break;
            if (current.date == t) {
                for (int i = 0; i < 4; ++i)
                    packet.SetFloatValue(heaveFields[i], static_cast<float>(current.h[i]));
            } else if (!hasPrevious) {
                for (int i = 0; i < 4; ++i)
                    packet.SetFloatValue(heaveFields[i], 0.0f);
            } else if (previous.date < t) {
                // Linear interpolation: previous at 100 ticks with h 1 and current at 200 with h 3
                // give, for a packet at 150, f 0.5 and h 2. When previous is not earlier than t,
                // the packet keeps its heave.
                const double f = (static_cast<double>(t.GetTicks()) - static_cast<double>(previous.date.GetTicks())) /
                                 (static_cast<double>(current.date.GetTicks()) -
                                  static_cast<double>(previous.date.GetTicks()));
                for (int i = 0; i < 4; ++i)
                    packet.SetFloatValue(heaveFields[i],
                                         static_cast<float>(previous.h[i] + (current.h[i] - previous.h[i]) * f));
            }
        }
        // Each packet, changed or not, is written back over the one just read.
        if (!channel->RewritePrevious(packet.GetData(), packet.GetSize())) {
            ok = false;
            break;
        }
        if (!TimedFlush(file, flushIntervalMs, lastFlush)) {
            ok = false;
            break;
        }
        if (notification != nullptr && cadence.Due()) {
            const std::int64_t position = channel->GetCursor().GetOffset();
            // Progress is the percent of bytes read between the first packet and the end. An empty
            // range gives 0 instead of dividing by zero.
            notification->OnProgress(end == first ? 0.0f
                                                  : static_cast<float>((position - first) * 100.0 /
                                                                       static_cast<double>(end - first)));
        }
    }
    // The write position returns to the end of the file after the in-place rewrites.
    file.SetPointer(end);
    return ok && file.Flush();
}

} // namespace Application_Kalfus
