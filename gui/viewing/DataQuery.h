#pragma once

#include "common/kvf/KvfRecords.h"
#include "gui/viewing/AsyncQuery.h"
#include "gui/viewing/KvfFileCache.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Metier_Velmar {
class CVlmDataFile;
}
namespace Persistance_Kvf {
class CKvfChannel;
class CKvfFile;
class IKvfReaderSource;
} // namespace Persistance_Kvf

namespace Application_Velmar {

using Metier_Velmar::CVlmDataFile;

// Base of the queries that read one channel of a data file on the loader thread, helped by the
// document's packet-file cache. What the cache gives is checked against the file before use.
class CVlmDataQuery : public CAsyncQuery {
public:
    // The data file's path and kind are taken now, on the user-interface thread: the loader
    // never reads the model. cache may be null (no cache); source null reads the file system.
    CVlmDataQuery(CKvfFileCache* cache, CVlmDataFile* dataFile, std::uint16_t channelId,
                  Persistance_Kvf::IKvfReaderSource* source = nullptr);

    CVlmDataFile* GetDataFile() const { return m_dataFile; }
    std::uint16_t GetChannelId() const { return m_channelId; }
    const std::string& GetPath() const { return m_path; }

    // Result of a time-index lookup; a missing pair has an invalid time.
    struct STimeLookup {
        bool exact = false;
        std::uint32_t exactIndex = 0;
        CDateTimeSpan lowerTime{0, CDateTimeSpan::kInvalid};
        std::uint32_t lowerIndex = 0;
        CDateTimeSpan upperTime{0, CDateTimeSpan::kInvalid};
        std::uint32_t upperIndex = 0;
    };

protected:
    // The packet file of the data file, opened for this query (null when it cannot be read);
    // remembers what the cache needs to tell this file's entries from others'.
    std::unique_ptr<Persistance_Kvf::CKvfFile> OpenPacketFile();
    // The channel on its first packet, from the cached position when it holds that packet.
    bool RewindChannel(Persistance_Kvf::CKvfChannel& channel);
    // The channel on its last packet, from the cached position when it still is the last.
    bool SeekLastPacket(Persistance_Kvf::CKvfChannel& channel);
    // The cached packet times nearest to time, each read back from the file: an entry whose
    // packet does not carry that time is dropped from the cache and not returned. May move the
    // channel's cursor.
    STimeLookup LookupTimeIndex(Persistance_Kvf::CKvfChannel& channel, const CDateTimeSpan& time);
    void StoreTimeIndex(std::uint32_t index, const CDateTimeSpan& time);

    CKvfFileCache* m_cache;
    CVlmDataFile* m_dataFile;
    std::uint16_t m_channelId;

private:
    // Whether the channel's packet of that index carries that time.
    bool HoldsTime(Persistance_Kvf::CKvfChannel& channel, std::uint32_t index, const CDateTimeSpan& time);

    std::string m_path;
    bool m_output = false;
    Persistance_Kvf::IKvfReaderSource* m_source;
    SKvfCacheStamp m_stamp;
};

} // namespace Application_Velmar
