/*
 * Shared reading steps for a loader-thread query over one channel. The constructor copies the data
 * file's path and kind; OpenPacketFile takes a cache stamp, opens the file and records its
 * identity; and the channel helpers seed cursors from cached first and last positions and time
 * indexes. Every cached value is checked against the file, and one that fails is dropped. A value
 * found by reading is stored under the stamp taken at open, so the cache refuses it if an
 * invalidation came after.
 */
#include "gui/viewing/DataQuery.h"

#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfFile.h"
#include "model/files/DataFile.h"

namespace Application_Velmar {

using namespace Persistance_Kvf;

CVlmDataQuery::CVlmDataQuery(CKvfFileCache* cache, CVlmDataFile* dataFile, std::uint16_t channelId,
                             IKvfReaderSource* source)
    : m_cache(cache), m_dataFile(dataFile), m_channelId(channelId), m_source(source) {
    // With a null data file the path stays empty and the query reads as an input file.
    if (dataFile != nullptr) {
        m_path = dataFile->m_path;
        m_output = dataFile->IsOutputDataFile();
    }
}

std::unique_ptr<CKvfFile> CVlmDataQuery::OpenPacketFile() {
    // The generations are taken before the file is opened: an invalidation in between makes
    // this query's stores stale, never the reverse.
    m_stamp = m_cache != nullptr ? m_cache->GetStamp(m_path) : SKvfCacheStamp();
    auto file = CVlmDataFile::OpenPacketFile(m_path, m_output, m_source);
    if (file)
        m_stamp.identity = file->GetIdentity();
    return file;
}

bool CVlmDataQuery::RewindChannel(CKvfChannel& channel) {
    CKvfFilePosition cached;
    // Must follow OpenPacketFile, since the lookup uses the identity recorded there; known implies
    // a non-null cache.
    const bool known = m_cache != nullptr && m_cache->GetFirstPosition(m_path, m_channelId, m_stamp.identity, cached);
    if (known)
        channel.SetFirstPosition(cached);
    S_kvfPacketHead head;
    const bool done = channel.Rewind(head);
    // Example: the cache says the first packet is at 4096. If Rewind ends there nothing is
    // written; if it ends at 512 the entry is dropped and 512 stored.
    const bool confirmed = known && done && channel.GetCursor() == cached;
    if (known && !confirmed)
        m_cache->DropFirstPosition(m_path, m_channelId);
    if (done && !confirmed && m_cache != nullptr)
        m_cache->SetFirstPosition(channel.GetCursor(), m_path, m_channelId, m_stamp);
    return done;
}

bool CVlmDataQuery::SeekLastPacket(CKvfChannel& channel) {
    CKvfFilePosition cached;
    const bool known = m_cache != nullptr && m_cache->GetLastPosition(m_path, m_channelId, m_stamp.identity, cached);
    if (known)
        channel.SetLastPosition(cached);
    S_kvfPacketHead head;
    const bool done = channel.SeekLast(head);
    // A last position that moved is not dropped, only replaced below, because a grown file has a
    // new last packet; it is dropped only when the seek fails.
    if (known && !done)
        m_cache->DropLastPosition(m_path, m_channelId);
    if (done && m_cache != nullptr && (!known || channel.GetCursor() != cached))
        m_cache->SetLastPosition(channel.GetCursor(), m_path, m_channelId, m_stamp);
    return done;
}

bool CVlmDataQuery::HoldsTime(CKvfChannel& channel, std::uint32_t index, const CDateTimeSpan& time) {
    if (!channel.SeekToIndex(index))
        return false;
    S_kvfPacketHead head;
    std::uint8_t date[8];
    const std::int64_t at = channel.GetCursor();
    CKvfFile* file = channel.GetFile();
    // The packet must carry the mark, this channel and this index, and be long enough for the
    // 8-byte date that follows its head.
    if (!file->ReadHeadAt(at, head) || !head.HasMark() || head.channelId != m_channelId || head.index != index ||
        head.totalLength < kPacketOverhead + sizeof date ||
        !file->ReadExactAt(at + static_cast<std::int64_t>(S_kvfPacketHead::kSize), date, sizeof date))
        return false;
    // The cursor goes back to the packet's start before the stored little-endian ticks are
    // compared.
    file->SetPointer(at);
    return LittleEndian::GetI64(date) == time.GetTicks();
}

CVlmDataQuery::STimeLookup CVlmDataQuery::LookupTimeIndex(CKvfChannel& channel, const CDateTimeSpan& time) {
    STimeLookup found;
    // Without a cache every pair stays invalid and exact stays false.
    if (m_cache == nullptr)
        return found;
    found.exact = m_cache->LookupTimeIndex(m_path, m_channelId, m_stamp.identity, time, found.exactIndex,
                                           found.lowerTime, found.lowerIndex, found.upperTime, found.upperIndex);
    // Each of the three answers is checked on its own, and one that fails is removed from the
    // cache so it is not offered again.
    if (found.exact && !HoldsTime(channel, found.exactIndex, time)) {
        m_cache->DropTimeIndexEntry(m_path, m_channelId, time);
        found.exact = false;
    }
    if (found.lowerTime.IsValid() && !HoldsTime(channel, found.lowerIndex, found.lowerTime)) {
        m_cache->DropTimeIndexEntry(m_path, m_channelId, found.lowerTime);
        found.lowerTime = CDateTimeSpan(0, CDateTimeSpan::kInvalid);
    }
    if (found.upperTime.IsValid() && !HoldsTime(channel, found.upperIndex, found.upperTime)) {
        m_cache->DropTimeIndexEntry(m_path, m_channelId, found.upperTime);
        found.upperTime = CDateTimeSpan(0, CDateTimeSpan::kInvalid);
    }
    return found;
}

void CVlmDataQuery::StoreTimeIndex(std::uint32_t index, const CDateTimeSpan& time) {
    // Uses the stamp from OpenPacketFile, so an index learnt before an invalidation is refused.
    if (m_cache != nullptr)
        m_cache->StoreTimeIndex(m_path, m_channelId, m_stamp, index, time);
}

} // namespace Application_Velmar
