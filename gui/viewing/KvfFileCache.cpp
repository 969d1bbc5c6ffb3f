/*
 * Caches, per packet file path and channel, the first and last packet positions and a
 * time-to-index tree, shared between queries under one lock per map plus one for per-path state.
 * Each path's state holds the last file identity seen and a generation per map. Readers pass the
 * opened file's identity to the Get and Lookup methods, which erase entries of a replaced file or
 * an older generation. Writers pass the stamp taken before opening, and IsCurrent refuses it once
 * an Invalidate method has bumped the generation or another file has appeared. Keys join the
 * channel id to the path, so one path's entries can be erased together.
 */
#include "gui/viewing/KvfFileCache.h"

#include <cstdio>

namespace Application_Velmar {

namespace {
// MakeKey writes the channel id as four hex digits plus a dash, so channel 26 gives "001A - " and
// every key's path starts at this offset.
constexpr std::size_t kKeyPrefix = 7; // "XXXX - "

bool IsKeyOf(const std::string& key, const std::string& path) {
    // The rest of the key must equal the whole path: "a.kvf" does not match a key for "a.kvf2".
    return key.size() >= kKeyPrefix && key.compare(kKeyPrefix, std::string::npos, path) == 0;
}

// Map number 0 picks the first-position generation, 1 the last-position one, and any other the
// time-index one.
std::uint64_t GenerationOf(const SKvfCacheStamp& stamp, int map) {
    return map == 0 ? stamp.firstGeneration : map == 1 ? stamp.lastGeneration : stamp.timeGeneration;
}
} // namespace

std::string CKvfFileCache::MakeKey(const std::string& path, std::uint16_t channelId) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%04X - ", static_cast<unsigned>(channelId));
    return prefix + path;
}

SKvfCacheStamp CKvfFileCache::GetStamp(const std::string& path) const {
    SKvfCacheStamp stamp;
    std::lock_guard lock(m_pathsLock);
    const auto found = m_paths.find(path);
    if (found != m_paths.end()) {
        stamp.firstGeneration = found->second.generation[firstMap];
        stamp.lastGeneration = found->second.generation[lastMap];
        stamp.timeGeneration = found->second.generation[timeMap];
    }
    return stamp;
}

// Records the identity a reader saw under the path and returns the map's current generation, which
// stored entries are compared with.
std::uint64_t CKvfFileCache::Admit(const std::string& path, const platform::SFileIdentity& identity, E_map map) {
    bool replaced = false;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_pathsLock);
        SPathState& state = m_paths[path];
        if (state.identityKnown && !(state.identity == identity))
            replaced = true;
        state.identity = identity;
        state.identityKnown = true;
        generation = state.generation[map];
    }
    // Another file under the path: what was learnt of the one before is worthless.
    if (replaced) {
        // The erasures run after the paths lock is released, so that lock is never held together
        // with a map's lock here.
        ErasePath(path, firstMap);
        ErasePath(path, lastMap);
        ErasePath(path, timeMap);
    }
    return generation;
}

// Checks a stamp before a write: false when another file was seen under the path or the map's
// generation moved since the stamp was taken. Creates the path's state when absent and adopts the
// stamp's identity.
bool CKvfFileCache::IsCurrent(const std::string& path, const SKvfCacheStamp& stamp, E_map map) {
    std::lock_guard lock(m_pathsLock);
    SPathState& state = m_paths[path];
    if (state.identityKnown && !(state.identity == stamp.identity))
        return false;
    if (state.generation[map] != GenerationOf(stamp, map))
        return false;
    state.identity = stamp.identity;
    state.identityKnown = true;
    return true;
}

void CKvfFileCache::Bump(const std::string& path, E_map map) {
    std::lock_guard lock(m_pathsLock);
    // Generations only grow, so a stamp taken before a bump never matches again.
    ++m_paths[path].generation[map];
}

void CKvfFileCache::ErasePath(const std::string& path, E_map map) {
    // Time indexes live in m_times under their own lock; positions live in the first or last map
    // under that map's lock.
    if (map == timeMap) {
        std::lock_guard lock(m_timesLock);
        std::erase_if(m_times, [&](const auto& entry) { return IsKeyOf(entry.first, path); });
        return;
    }
    SPositionMap& positions = map == firstMap ? m_first : m_last;
    std::lock_guard lock(positions.lock);
    std::erase_if(positions.entries, [&](const auto& entry) { return IsKeyOf(entry.first, path); });
}

bool CKvfFileCache::GetPosition(SPositionMap& map, E_map which, const std::string& path, std::uint16_t channelId,
                                const platform::SFileIdentity& identity, CKvfFilePosition& position) {
    const std::uint64_t generation = Admit(path, identity, which);
    const std::string key = MakeKey(path, channelId);
    std::lock_guard lock(map.lock);
    const auto found = map.entries.find(key);
    if (found == map.entries.end())
        return false;
    // Example: an entry stored at generation 2 is erased when read after an invalidation moved the
    // path to 3.
    if (!(found->second.identity == identity) || found->second.generation != generation) {
        map.entries.erase(found);
        return false;
    }
    position = found->second.position;
    return true;
}

void CKvfFileCache::SetPosition(SPositionMap& map, E_map which, CKvfFilePosition position, const std::string& path,
                                std::uint16_t channelId, const SKvfCacheStamp& stamp) {
    // Unset positions and stale stamps are ignored.
    if (!position.IsSet() || !IsCurrent(path, stamp, which))
        return;
    const std::uint64_t generation = GenerationOf(stamp, which);
    std::lock_guard lock(map.lock);
    // operator[] makes an empty entry whose position is unset, so the check below lets the write
    // through.
    SPositionEntry& entry = map.entries[MakeKey(path, channelId)];
    // An invalidation may have come between the check and here: a newer entry stays.
    if (entry.position.IsSet() && entry.generation > generation)
        return;
    entry = {position, stamp.identity, generation};
}

void CKvfFileCache::Drop(SPositionMap& map, const std::string& key) {
    std::lock_guard lock(map.lock);
    map.entries.erase(key);
}

bool CKvfFileCache::GetFirstPosition(const std::string& path, std::uint16_t channelId,
                                     const platform::SFileIdentity& identity, CKvfFilePosition& position) {
    return GetPosition(m_first, firstMap, path, channelId, identity, position);
}

void CKvfFileCache::SetFirstPosition(CKvfFilePosition position, const std::string& path, std::uint16_t channelId,
                                     const SKvfCacheStamp& stamp) {
    SetPosition(m_first, firstMap, position, path, channelId, stamp);
}

void CKvfFileCache::DropFirstPosition(const std::string& path, std::uint16_t channelId) {
    Drop(m_first, MakeKey(path, channelId));
}

bool CKvfFileCache::GetLastPosition(const std::string& path, std::uint16_t channelId,
                                    const platform::SFileIdentity& identity, CKvfFilePosition& position) {
    return GetPosition(m_last, lastMap, path, channelId, identity, position);
}

void CKvfFileCache::SetLastPosition(CKvfFilePosition position, const std::string& path, std::uint16_t channelId,
                                    const SKvfCacheStamp& stamp) {
    SetPosition(m_last, lastMap, position, path, channelId, stamp);
}

void CKvfFileCache::DropLastPosition(const std::string& path, std::uint16_t channelId) {
    Drop(m_last, MakeKey(path, channelId));
}

bool CKvfFileCache::LookupTimeIndex(const std::string& path, std::uint16_t channelId,
                                    const platform::SFileIdentity& identity, const CDateTimeSpan& time,
                                    std::uint32_t& exactIndex, CDateTimeSpan& lowerTime, std::uint32_t& lowerIndex,
                                    CDateTimeSpan& upperTime, std::uint32_t& upperIndex) {
    const std::uint64_t generation = Admit(path, identity, timeMap);
    std::lock_guard lock(m_timesLock);
    STimeEntry& entry = m_times[MakeKey(path, channelId)];
    // A missing tree, one of a replaced file or one of another generation is replaced by an empty
    // tree, so a lookup alone creates an entry for the channel.
    if (!entry.tree || !(entry.identity == identity) || entry.generation != generation)
        entry = {std::make_unique<Outils_Collection::CAVLTree>(), identity, generation};
    entry.tree->SetPurging(true, 2000, 100);
    Outils_Collection::CAVLTree::SPair lower;
    Outils_Collection::CAVLTree::SPair upper;
    // lower and upper are passed out whatever the result; the return is true only when the tree
    // reports an exact match.
    const auto found = entry.tree->FindNearest(time, exactIndex, lower, upper);
    lowerTime = lower.time;
    lowerIndex = lower.index;
    upperTime = upper.time;
    upperIndex = upper.index;
    return found == Outils_Collection::CAVLTree::E_nearest::exact;
}

void CKvfFileCache::StoreTimeIndex(const std::string& path, std::uint16_t channelId, const SKvfCacheStamp& stamp,
                                   std::uint32_t index, const CDateTimeSpan& time) {
    if (!time.IsValid() || !IsCurrent(path, stamp, timeMap))
        return;
    std::lock_guard lock(m_timesLock);
    STimeEntry& entry = m_times[MakeKey(path, channelId)];
    // A tree of a newer generation stays; an older one or one of another file is replaced before
    // the insert.
    if (entry.tree && entry.generation > stamp.timeGeneration)
        return;
    if (!entry.tree || entry.generation != stamp.timeGeneration || !(entry.identity == stamp.identity))
        entry = {std::make_unique<Outils_Collection::CAVLTree>(), stamp.identity, stamp.timeGeneration};
    entry.tree->Insert(time, index);
}

void CKvfFileCache::DropTimeIndexEntry(const std::string& path, std::uint16_t channelId, const CDateTimeSpan& time) {
    std::lock_guard lock(m_timesLock);
    const auto found = m_times.find(MakeKey(path, channelId));
    // A channel without an entry or tree is left alone.
    if (found != m_times.end() && found->second.tree)
        found->second.tree->Remove(time);
}

void CKvfFileCache::InvalidateFirstPositions(const std::string& path) {
    // The bump comes before the erase: a query stamped earlier that stores after the erase fails
    // IsCurrent, whereas the other order would let a store made between the two survive.
    Bump(path, firstMap);
    ErasePath(path, firstMap);
}

void CKvfFileCache::InvalidateLastPositions(const std::string& path) {
    Bump(path, lastMap);
    ErasePath(path, lastMap);
}

void CKvfFileCache::InvalidateTimeIndexes(const std::string& path) {
    Bump(path, timeMap);
    ErasePath(path, timeMap);
}

bool CKvfFileCache::HasTimeIndex(const std::string& path, std::uint16_t channelId) const {
    std::lock_guard lock(m_timesLock);
    const auto found = m_times.find(MakeKey(path, channelId));
    // Also true after a lookup that found nothing, since lookups create the tree.
    return found != m_times.end() && found->second.tree != nullptr;
}

unsigned CKvfFileCache::TimeIndexCount(const std::string& path, std::uint16_t channelId) const {
    std::lock_guard lock(m_timesLock);
    const auto found = m_times.find(MakeKey(path, channelId));
    // Returns 0 when the channel has no tree.
    return found != m_times.end() && found->second.tree ? found->second.tree->GetCount() : 0;
}

} // namespace Application_Velmar
