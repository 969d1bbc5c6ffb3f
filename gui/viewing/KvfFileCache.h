#pragma once

#include "common/kvf/KvfFilePosition.h"
#include "common/time/DateTimeSpan.h"
#include "gui/viewing/TimeIndex.h"
#include "platform/FileIdentity.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Application_Velmar {

using Outils_Temps::CDateTimeSpan;
using Persistance_Kvf::CKvfFilePosition;

// What a reader took of a file when it opened it: the file's identity and the cache's
// generations of its path. A store made with an older generation (the file was invalidated
// since) or with another identity (the path names another file now) is dropped.
struct SKvfCacheStamp {
    platform::SFileIdentity identity;
    std::uint64_t firstGeneration = 0;
    std::uint64_t lastGeneration = 0;
    std::uint64_t timeGeneration = 0;
};

// The document's memory of its packet files, shared by the query loader and the user-interface
// thread: per (file, channel) the first and last packet positions and a time index. Each map
// has its own lock, held for one operation, never two at once. Every lookup is for the file
// the reader has open: entries of another file under the same path are never returned.
class CKvfFileCache {
public:
    CKvfFileCache() = default;
    CKvfFileCache(const CKvfFileCache&) = delete;
    CKvfFileCache& operator=(const CKvfFileCache&) = delete;

    // Taken before the reader opens the file; the identity is filled from the open file.
    SKvfCacheStamp GetStamp(const std::string& path) const;

    bool GetFirstPosition(const std::string& path, std::uint16_t channelId, const platform::SFileIdentity& identity,
                          CKvfFilePosition& position);
    void SetFirstPosition(CKvfFilePosition position, const std::string& path, std::uint16_t channelId,
                          const SKvfCacheStamp& stamp);
    void DropFirstPosition(const std::string& path, std::uint16_t channelId);
    bool GetLastPosition(const std::string& path, std::uint16_t channelId, const platform::SFileIdentity& identity,
                         CKvfFilePosition& position);
    void SetLastPosition(CKvfFilePosition position, const std::string& path, std::uint16_t channelId,
                         const SKvfCacheStamp& stamp);
    void DropLastPosition(const std::string& path, std::uint16_t channelId);

    // True on an exact hit (lower and upper made invalid). Otherwise the nearest stored times
    // below and above, a missing one with an invalid time. Turns purging on (2000 entries,
    // 100 removed at a time).
    bool LookupTimeIndex(const std::string& path, std::uint16_t channelId, const platform::SFileIdentity& identity,
                         const CDateTimeSpan& time, std::uint32_t& exactIndex, CDateTimeSpan& lowerTime,
                         std::uint32_t& lowerIndex, CDateTimeSpan& upperTime, std::uint32_t& upperIndex);
    void StoreTimeIndex(const std::string& path, std::uint16_t channelId, const SKvfCacheStamp& stamp,
                        std::uint32_t index, const CDateTimeSpan& time);
    // A time found wrong when read back from the file.
    void DropTimeIndexEntry(const std::string& path, std::uint16_t channelId, const CDateTimeSpan& time);

    // Every channel of the file at exactly that path.
    void InvalidateFirstPositions(const std::string& path);
    void InvalidateLastPositions(const std::string& path);
    void InvalidateTimeIndexes(const std::string& path);

    // "%04X - %s": channel id in four upper-case hexadecimal digits, then the path.
    static std::string MakeKey(const std::string& path, std::uint16_t channelId);

    // Entries held, for tests: positions and time-index entries of a (file, channel).
    bool HasTimeIndex(const std::string& path, std::uint16_t channelId) const;
    unsigned TimeIndexCount(const std::string& path, std::uint16_t channelId) const;

private:
    enum E_map { firstMap, lastMap, timeMap };
    struct SPathState {
        platform::SFileIdentity identity;
        bool identityKnown = false;
        std::uint64_t generation[3] = {0, 0, 0};
    };
    struct SPositionEntry {
        CKvfFilePosition position;
        platform::SFileIdentity identity;
        std::uint64_t generation = 0;
    };
    struct STimeEntry {
        std::unique_ptr<Outils_Collection::CAVLTree> tree;
        platform::SFileIdentity identity;
        std::uint64_t generation = 0;
    };
    struct SPositionMap {
        mutable std::mutex lock;
        std::map<std::string, SPositionEntry> entries;
    };

    // The path's generation of one map for a reader of that identity; another identity than
    // the one known drops the path's entries first. Takes the path lock, then each map's in turn.
    std::uint64_t Admit(const std::string& path, const platform::SFileIdentity& identity, E_map map);
    // Whether a store made under the stamp is still current.
    bool IsCurrent(const std::string& path, const SKvfCacheStamp& stamp, E_map map);
    void Bump(const std::string& path, E_map map);
    void ErasePath(const std::string& path, E_map map);

    bool GetPosition(SPositionMap& map, E_map which, const std::string& path, std::uint16_t channelId,
                     const platform::SFileIdentity& identity, CKvfFilePosition& position);
    void SetPosition(SPositionMap& map, E_map which, CKvfFilePosition position, const std::string& path,
                     std::uint16_t channelId, const SKvfCacheStamp& stamp);
    static void Drop(SPositionMap& map, const std::string& key);

    mutable std::mutex m_pathsLock;
    std::map<std::string, SPathState> m_paths;
    SPositionMap m_first;
    SPositionMap m_last;
    mutable std::mutex m_timesLock;
    std::map<std::string, STimeEntry> m_times;
};

} // namespace Application_Velmar
