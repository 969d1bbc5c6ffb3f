/*
 * Runs a graph view's data query on the loader thread. Execute converts the span to file time,
 * opens the channel, puts the cursor on the start packet with FindSpanStart, and then
 * CollectSamples walks forward, grouping packets into buckets one sample width wide. Each bucket
 * keeps the packet nearest its time, plus minimum and maximum packets folded by CExtremesFolder
 * when extremes are asked. The lists become a dataset only when both steps succeed unaborted.
 */
#include "gui/viewing/graphs/View1DDataQuery.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfFile.h"
#include "gui/viewing/graphs/PacketExtremes.h"

#include <cstring>
#include <limits>

namespace Application_Velmar {

using namespace Persistance_Kvf;
using Presentation_Velmar_Graphics::CVlm1DGraphDataset;

namespace {

constexpr __int128 kMaxTicks = std::numeric_limits<std::int64_t>::max();
constexpr __int128 kMinTicks = std::numeric_limits<std::int64_t>::min();

// Clamps a 128-bit tick count into 64 bits, so a bucket number or time past the range pins to its
// end.
std::int64_t Saturate(__int128 ticks) {
    return static_cast<std::int64_t>(ticks > kMaxTicks ? kMaxTicks : ticks < kMinTicks ? kMinTicks : ticks);
}

// The difference is taken in 128 bits because INT64_MAX minus INT64_MIN does not fit in 64.
__int128 Distance(std::int64_t a, std::int64_t b) {
    const __int128 d = static_cast<__int128>(a) - b;
    return d < 0 ? -d : d;
}

} // namespace

CVlmView1DDataQuery::CVlmView1DDataQuery(IVlmView1DDataQueryClient* view, CKvfFileCache* cache, CVlmDataFile* dataFile,
                                         std::uint16_t channelId, const CDateTimeSpan& start, const CDateTimeSpan& end,
                                         const CDateTimeSpan& sampleWidth, bool collectExtremes,
                                         IKvfReaderSource* source)
    : CVlmTimedDataQuery(cache, dataFile, channelId, source), m_view(view), m_start(start), m_end(end),
      m_sampleWidth(sampleWidth.IsValid() && sampleWidth.GetTicks() >= 1 ? sampleWidth : CDateTimeSpan(1)),
      m_collectExtremes(collectExtremes) {}

CVlmView1DDataQuery::~CVlmView1DDataQuery() = default;

bool CVlmView1DDataQuery::Execute(bool& aborted) {
    aborted = false;
    // Clears the last run's output, so a failed or aborted run leaves no dataset.
    m_dataset.reset();
    m_samples.clear();
    m_minima.clear();
    m_maxima.clear();
    m_fileStart = ToFileTime(m_start);
    m_fileEnd = ToFileTime(m_end);
    if (!m_fileStart.IsValid() || !m_fileEnd.IsValid())
        return false;
    std::unique_ptr<CKvfFile> file = OpenPacketFile();
    if (!file)
        return false;
    CKvfChannel* channel = file->GetChannelById(m_channelId);
    if (channel == nullptr)
        return false;
    bool result = FindSpanStart(aborted, *channel);
    if (result && !aborted)
        result = CollectSamples(aborted, *channel);
    if (result && !aborted) {
        m_dataset = std::make_unique<CVlm1DGraphDataset>(m_dataFile, m_channelId, m_start, m_end, m_sampleWidth);
        m_dataset->SetSamples(std::move(m_samples));
        if (m_collectExtremes) {
            m_dataset->SetMinima(std::move(m_minima));
            m_dataset->SetMaxima(std::move(m_maxima));
        }
    }
    m_buffer.reset();
    return result;
}

void CVlmView1DDataQuery::OnCompleted(bool success) {
    if (m_view != nullptr)
        m_view->OnDataQueryCompleted(this, success);
}

void CVlmView1DDataQuery::OnAborted() {
    if (m_view != nullptr)
        m_view->OnDataQueryAborted(this);
}

std::unique_ptr<CVlm1DGraphDataset> CVlmView1DDataQuery::TakeDataset() { return std::move(m_dataset); }

bool CVlmView1DDataQuery::FindSpanStart(bool& aborted, CKvfChannel& channel) {
    m_buffer.reset(channel.CreatePacket());
    if (!m_buffer)
        return false;
    STimedPacket first, last;
    if (!ReadEnds(channel, *m_buffer, first, last))
        return false;
    m_lastIndex = last.index;
    // Nothing to show: the span starts at or after the last packet, or ends at or before the first.
    if (last.time.IsValid() && !(m_fileStart < last.time))
        return false;
    if (first.time.IsValid() && m_fileEnd <= first.time)
        return false;
    // A span starting at or before the first packet samples from there. Otherwise bisection,
    // storing each packet it reads in the cache, finds the last packet at or before the start, and
    // the cursor goes to it.
    if (first.time.IsValid() && m_fileStart <= first.time)
        return RewindChannel(channel);
    STimedPacket low = first;
    STimedPacket high = last;
    return Bisect(channel, *m_buffer, m_fileStart, true, false, low, high, aborted) && channel.SeekToIndex(low.index);
}

std::unique_ptr<CKvfPacket> CVlmView1DDataQuery::CopyPacket(CKvfChannel& channel, const CKvfPacket& packet) const {
    std::unique_ptr<CKvfPacket> copy(channel.CreatePacket());
    // Packets are copied as raw bytes, so the copy must have the same size.
    if (!copy || copy->GetSize() != packet.GetSize())
        return nullptr;
    if (packet.GetSize() != 0)
        std::memcpy(copy->GetData(), packet.GetData(), packet.GetSize());
    return copy;
}

bool CVlmView1DDataQuery::CollectSamples(bool& aborted, CKvfChannel& channel) {
    const std::int64_t width = m_sampleWidth.GetTicks();
    const std::int64_t fileStart = m_fileStart.GetTicks();
    // Built once from the read buffer, which is of the channel's class, and used for every bucket.
    const CExtremesFolder folder(*m_buffer);
    // Every packet object of the query is of the channel's class, of this size.
    const std::uint32_t payloadSize = m_buffer->GetSize();

    // The bucket under way.
    bool open = false;
    std::int64_t number = 0;
    std::int64_t bucketTime = 0;
    int packets = 0;
    std::uint32_t lastRead = 0;
    std::unique_ptr<CKvfPacket> sample, minimum, maximum;
    CDateTimeSpan sampleDate;
    auto close = [&] {
        if (m_collectExtremes) {
            // A bucket of one packet gives its extremes that packet's own date in place of the
            // bucket time.
            if (packets == 1) {
                minimum->SetDateValue(0, sampleDate);
                maximum->SetDateValue(0, sampleDate);
            }
            m_minima.push_back(std::move(minimum));
            m_maxima.push_back(std::move(maximum));
        }
        m_samples.push_back(std::move(sample));
        open = false;
    };

    for (;;) {
        if (CancelRequested()) {
            aborted = true;
            return false;
        }
        S_kvfPacketHead head;
        CDateTimeSpan t;
        if (!ReadDated(channel, *m_buffer, head, t)) {
            // Past the packet that was the channel's last when the query began, the data may
            // simply end there (a link to a packet still being written): that is the end.
            if (!open || lastRead < m_lastIndex)
                return false;
            close();
            return true;
        }
        // A packet whose length differs from the channel's packet size is taken as an inconsistent
        // file.
        if (head.totalLength - kPacketOverhead != payloadSize)
            return false;
        lastRead = head.index;
        // Bucket k covers file start + k * width, half a width either side.
        __int128 k = 0;
        std::int64_t d = 0;
        // Rounds to the nearest bucket: with start 1000 and width 100, t = 1049 goes to bucket 0
        // and 1050 to bucket 1. When 64 bits overflow, the same is done in 128.
        if (!__builtin_sub_overflow(t.GetTicks(), fileStart, &d) && !__builtin_add_overflow(d, width / 2, &d))
            k = d / width;
        else
            k = (static_cast<__int128>(t.GetTicks()) - fileStart + width / 2) / width;
        // Packets before the start, such as the one sampling begins from, join bucket 0.
        if (k < 0)
            k = 0;
        // A packet whose bucket is not later than the open one, even when dates go back, joins the
        // open bucket.
        if (!open || k > number) {
            if (open)
                close();
            number = Saturate(k);
            // Bucket 3 with start 1000 and width 100 has time 1300, and the minimum and maximum
            // carry that time until closed.
            bucketTime = Saturate(fileStart + k * width);
            sample = CopyPacket(channel, *m_buffer);
            if (!sample)
                return false;
            sampleDate = t;
            if (m_collectExtremes) {
                minimum = CopyPacket(channel, *m_buffer);
                maximum = CopyPacket(channel, *m_buffer);
                if (!minimum || !maximum)
                    return false;
                minimum->SetDateValue(0, CDateTimeSpan(bucketTime));
                maximum->SetDateValue(0, CDateTimeSpan(bucketTime));
            }
            packets = 1;
            open = true;
        } else {
            // Nearest to the bucket's time wins; ties keep the earlier packet.
            const bool nearer = Distance(t.GetTicks(), bucketTime) < Distance(sampleDate.GetTicks(), bucketTime);
            if (nearer) {
                // Swapping hands the old sample object back as the read buffer instead of copying.
                // Either way, the packet just read is the one folded.
                std::swap(sample, m_buffer);
                sampleDate = t;
            }
            if (m_collectExtremes)
                folder.Fold(nearer ? *sample : *m_buffer, *minimum, *maximum);
            ++packets;
        }
        // A link of 0 before the channel's last packet only says that the next one lies too far
        // for a link: the walk goes on.
        if (m_fileEnd <= t || (head.forwardOffset == 0 && head.index >= m_lastIndex)) {
            close();
            return true;
        }
    }
}

} // namespace Application_Velmar
