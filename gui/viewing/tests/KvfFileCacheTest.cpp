// The packet-file cache: keys, time indexes with recency and purging, invalidation, and the
// entries of a file replaced under its path.
#include "gui/viewing/KvfFileCache.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Application_Velmar;
using Outils_Collection::CAVLTree;

namespace {
// Builds a time span from raw ticks.
CDateTimeSpan T(std::int64_t ticks) { return CDateTimeSpan(ticks); }

const platform::SFileIdentity kFileA{1, 100, 5};
// The two identities differ only in their last field. An identity check that ignored that field
// could not tell kFileA and kFileB apart.
const platform::SFileIdentity kFileB{1, 100, 6}; // same inode, created later

// The cache's current stamp for the path, with the given identity put in. A stamp taken before an
// invalidation is refused by later stores (see AStoreFromBeforeAnInvalidationIsDropped).
SKvfCacheStamp Stamp(const CKvfFileCache& cache, const std::string& path, const platform::SFileIdentity& identity) {
    SKvfCacheStamp stamp = cache.GetStamp(path);
    stamp.identity = identity;
    return stamp;
}

// Collects the out-arguments of LookupTimeIndex, so one call yields the exact index and both
// bounds.
struct SLookup {
    bool exact = false;
    std::uint32_t index = 0;
    CDateTimeSpan lower, upper;
    std::uint32_t lowerIndex = 0, upperIndex = 0;
};
SLookup Lookup(CKvfFileCache& cache, const std::string& path, std::uint16_t id, std::int64_t ticks,
               const platform::SFileIdentity& identity = kFileA) {
    SLookup r;
    r.exact = cache.LookupTimeIndex(path, id, identity, T(ticks), r.index, r.lower, r.lowerIndex, r.upper,
                                    r.upperIndex);
    return r;
}
} // namespace

TEST(TimeIndex, NearestEntriesAroundATime) {
    CAVLTree tree;
    std::uint32_t exact = 0;
    CAVLTree::SPair lower, upper;
    // On an empty tree the result is nothing, and both bounds come back with invalid times.
    EXPECT_EQ(tree.FindNearest(T(5), exact, lower, upper), CAVLTree::E_nearest::nothing);
    EXPECT_FALSE(lower.time.IsValid());
    EXPECT_FALSE(upper.time.IsValid());
    // Keys are inserted out of order, and each index equals its time divided by 1000, so the cases
    // below can work out an expected index from a time.
    for (std::int64_t t : {50, 10, 30, 70, 20, 60, 40})
        tree.Insert(T(t * 1000), static_cast<std::uint32_t>(t));
    struct SCase {
        std::int64_t time;
        CAVLTree::E_nearest result;
        std::int64_t lower, upper; // 0: missing
    };
    // 5000 is below every key, giving only the upper bound 10000. 99000 is above them all, giving
    // only 70000. 35000 lies between 30000 and 40000.
    const SCase cases[] = {
        {30000, CAVLTree::E_nearest::exact, 0, 0},    {5000, CAVLTree::E_nearest::upperOnly, 0, 10000},
        {99000, CAVLTree::E_nearest::lowerOnly, 70000, 0}, {35000, CAVLTree::E_nearest::both, 30000, 40000},
        {10001, CAVLTree::E_nearest::both, 10000, 20000},  {69999, CAVLTree::E_nearest::both, 60000, 70000},
    };
    for (const SCase& c : cases) {
        ASSERT_EQ(tree.FindNearest(T(c.time), exact, lower, upper), c.result) << c.time;
        if (c.result == CAVLTree::E_nearest::exact) {
            EXPECT_EQ(exact, c.time / 1000);
            continue;
        }
        EXPECT_EQ(lower.time.IsValid(), c.lower != 0) << c.time;
        EXPECT_EQ(upper.time.IsValid(), c.upper != 0) << c.time;
        if (c.lower != 0) {
            EXPECT_EQ(lower.time.GetTicks(), c.lower);
            EXPECT_EQ(lower.index, c.lower / 1000);
        }
        if (c.upper != 0) {
            EXPECT_EQ(upper.time.GetTicks(), c.upper);
            EXPECT_EQ(upper.index, c.upper / 1000);
        }
    }
    // An invalid time finds nothing, even though its tick count of 30000 is a key.
    EXPECT_EQ(tree.FindNearest(CDateTimeSpan(30000, CDateTimeSpan::kInvalid), exact, lower, upper),
              CAVLTree::E_nearest::nothing);
    tree.Remove(T(30000));
    // After 30000 is removed, it falls between 20000 and 40000, and 6 of the 7 keys remain.
    EXPECT_EQ(tree.FindNearest(T(30000), exact, lower, upper), CAVLTree::E_nearest::both);
    EXPECT_EQ(tree.GetCount(), 6u);
}

TEST(TimeIndex, PurgingDropsTheLeastRecentlyUsed) {
    CAVLTree tree;
    EXPECT_FALSE(tree.IsPurging());
    EXPECT_EQ(tree.GetLimit(), 100u);
    EXPECT_EQ(tree.GetPurgeCount(), 10u);
    for (std::uint32_t i = 0; i < 3000; ++i)
        tree.Insert(T(i), i);
    EXPECT_EQ(tree.GetCount(), 3000u); // no purging until switched on
    // A second insert at time 5 replaces that entry's index with 55. The count stays at 3000, and
    // the entry keeps its place in the recency order.
    tree.Insert(T(5), 55);              // an equal time: its new index, not counted, recency kept
    EXPECT_EQ(tree.GetCount(), 3000u);

    CAVLTree purged;
    // From the checks below: this turns on purging with a limit of 2000 entries and drops 100
    // entries at a time.
    purged.SetPurging(true, 2000, 100);
    for (std::uint32_t i = 0; i < 1999; ++i)
        purged.Insert(T(i), i);
    std::uint32_t exact = 0;
    CAVLTree::SPair lower, upper;
    // Looking up time 0 makes it the most recently used entry, so the purge below spares it.
    ASSERT_EQ(purged.FindNearest(T(0), exact, lower, upper), CAVLTree::E_nearest::exact); // 0 becomes recent
    EXPECT_EQ(purged.GetCount(), 1999u);
    purged.Insert(T(5000), 5000); // the 2000th
    // The 2000th insert reaches the limit. The 100 least recently used entries, times 1 to 100,
    // are dropped: 2000 - 100 = 1900.
    EXPECT_EQ(purged.GetCount(), 1900u);
    EXPECT_TRUE(purged.Contains(T(5000)));
    EXPECT_TRUE(purged.Contains(T(0)));
    EXPECT_FALSE(purged.Contains(T(1)));
    EXPECT_FALSE(purged.Contains(T(100)));
    EXPECT_TRUE(purged.Contains(T(101)));
    // Time 7 was purged, so inserting it again adds a new entry: 1901.
    purged.Insert(T(7), 70); // re-inserting a purged time counts again
    EXPECT_EQ(purged.GetCount(), 1901u);
}

TEST(KvfFileCache, KeysAndPositions) {
    // A key is the channel as four uppercase hex digits, then " - ", then the path. For example,
    // 0x1A gives "001A - /data/a.velin".
    EXPECT_EQ(CKvfFileCache::MakeKey("/data/a.velin", 0x1A), "001A - /data/a.velin");
    EXPECT_EQ(CKvfFileCache::MakeKey("x", 0xFFFF), "FFFF - x");
    CKvfFileCache cache;
    CKvfFilePosition position;
    EXPECT_FALSE(cache.GetFirstPosition("a", 1, kFileA, position));
    cache.SetFirstPosition(1000, "a", 1, Stamp(cache, "a", kFileA));
    cache.SetLastPosition(9000, "a", 1, Stamp(cache, "a", kFileA));
    ASSERT_TRUE(cache.GetFirstPosition("a", 1, kFileA, position));
    EXPECT_EQ(position.GetOffset(), 1000);
    // Positions are kept per channel, so channel 2 of the same file finds nothing.
    EXPECT_FALSE(cache.GetFirstPosition("a", 2, kFileA, position));
    ASSERT_TRUE(cache.GetLastPosition("a", 1, kFileA, position));
    EXPECT_EQ(position.GetOffset(), 9000);
    cache.SetLastPosition(9500, "a", 1, Stamp(cache, "a", kFileA));
    ASSERT_TRUE(cache.GetLastPosition("a", 1, kFileA, position));
    EXPECT_EQ(position.GetOffset(), 9500);
    // Dropping the last position does not touch the first one stored for the same channel.
    cache.DropLastPosition("a", 1);
    EXPECT_FALSE(cache.GetLastPosition("a", 1, kFileA, position));
}

TEST(KvfFileCache, TimeIndexLookupsStoresAndPurging) {
    CKvfFileCache cache;
    SLookup r = Lookup(cache, "f", 3, 100);
    EXPECT_FALSE(r.exact);
    EXPECT_FALSE(r.lower.IsValid());
    EXPECT_FALSE(r.upper.IsValid());
    for (std::uint32_t i = 1; i <= 5; ++i)
        cache.StoreTimeIndex("f", 3, Stamp(cache, "f", kFileA), i, T(i * 100));
    // A second index at an existing time replaces the first. The count stays 5, and a lookup of
    // 300 returns 33.
    cache.StoreTimeIndex("f", 3, Stamp(cache, "f", kFileA), 33, T(300)); // same time, second index
    EXPECT_EQ(cache.TimeIndexCount("f", 3), 5u);
    r = Lookup(cache, "f", 3, 300);
    EXPECT_TRUE(r.exact);
    EXPECT_EQ(r.index, 33u);
    // An exact hit leaves the lower bound unset.
    EXPECT_FALSE(r.lower.IsValid());
    r = Lookup(cache, "f", 3, 50);
    EXPECT_FALSE(r.lower.IsValid());
    EXPECT_EQ(r.upper.GetTicks(), 100);
    r = Lookup(cache, "f", 3, 900);
    EXPECT_EQ(r.lower.GetTicks(), 500);
    EXPECT_EQ(r.lowerIndex, 5u);
    EXPECT_FALSE(r.upper.IsValid());
    // A time marked invalid is not stored, so the count stays at 5.
    cache.StoreTimeIndex("f", 3, Stamp(cache, "f", kFileA), 0, CDateTimeSpan(7, CDateTimeSpan::kInvalid));
    EXPECT_EQ(cache.TimeIndexCount("f", 3), 5u);

    // An index only ever stored grows past 2000; the first lookup turns purging on.
    for (std::uint32_t i = 0; i < 2500; ++i)
        cache.StoreTimeIndex("g", 1, Stamp(cache, "g", kFileA), i, T(i));
    // With only stores and no lookup, the index is never purged and keeps all 2500 entries.
    EXPECT_EQ(cache.TimeIndexCount("g", 1), 2500u);
    Lookup(cache, "g", 1, 7);
    cache.StoreTimeIndex("g", 1, Stamp(cache, "g", kFileA), 9999, T(9999));
    // After the lookup, one more store gives 2501 entries. 100 are dropped to make 2401: times 0
    // to 100 except 7, which the lookup had just used.
    EXPECT_EQ(cache.TimeIndexCount("g", 1), 2401u);
    EXPECT_TRUE(Lookup(cache, "g", 1, 9999).exact);
    EXPECT_TRUE(Lookup(cache, "g", 1, 7).exact);
    EXPECT_FALSE(Lookup(cache, "g", 1, 0).exact);
}

TEST(KvfFileCache, InvalidationKeepsOtherFilesEvenWithALongerPath) {
    CKvfFileCache cache;
    // The paths differ only by a longer ending or a shorter one. Invalidating one must match the
    // whole path, not a prefix.
    for (const char* path : {"/d/a.velin", "/d/a.velin.bak", "/d/a.veli"}) {
        cache.SetFirstPosition(100, path, 1, Stamp(cache, path, kFileA));
        cache.SetFirstPosition(200, path, 2, Stamp(cache, path, kFileA));
        cache.SetLastPosition(300, path, 1, Stamp(cache, path, kFileA));
        cache.StoreTimeIndex(path, 1, Stamp(cache, path, kFileA), 4, T(400));
    }
    // This invalidates the first positions of every channel of the path, but not its last
    // positions or time index.
    cache.InvalidateFirstPositions("/d/a.velin");
    CKvfFilePosition position;
    EXPECT_FALSE(cache.GetFirstPosition("/d/a.velin", 1, kFileA, position));
    EXPECT_FALSE(cache.GetFirstPosition("/d/a.velin", 2, kFileA, position));
    EXPECT_TRUE(cache.GetLastPosition("/d/a.velin", 1, kFileA, position));
    EXPECT_TRUE(cache.GetFirstPosition("/d/a.velin.bak", 1, kFileA, position));
    EXPECT_TRUE(cache.GetFirstPosition("/d/a.veli", 2, kFileA, position));
    cache.InvalidateLastPositions("/d/a.velin");
    cache.InvalidateTimeIndexes("/d/a.velin");
    EXPECT_FALSE(cache.GetLastPosition("/d/a.velin", 1, kFileA, position));
    EXPECT_FALSE(cache.HasTimeIndex("/d/a.velin", 1));
    EXPECT_TRUE(cache.HasTimeIndex("/d/a.velin.bak", 1));
    EXPECT_TRUE(Lookup(cache, "/d/a.veli", 1, 400).exact);
}

TEST(KvfFileCache, AStoreFromBeforeAnInvalidationIsDropped) {
    CKvfFileCache cache;
    // A query opened the file, then the document invalidated it (the file shrank).
    const SKvfCacheStamp before = Stamp(cache, "f", kFileA);
    cache.InvalidateFirstPositions("f");
    cache.InvalidateLastPositions("f");
    cache.InvalidateTimeIndexes("f");
    // All three stores use the stamp taken before the invalidations and are refused, so nothing is
    // found.
    cache.SetFirstPosition(100, "f", 1, before);
    cache.SetLastPosition(900, "f", 1, before);
    cache.StoreTimeIndex("f", 1, before, 3, T(30));
    CKvfFilePosition position;
    EXPECT_FALSE(cache.GetFirstPosition("f", 1, kFileA, position));
    EXPECT_FALSE(cache.GetLastPosition("f", 1, kFileA, position));
    EXPECT_FALSE(Lookup(cache, "f", 1, 30).exact);
    // Growth invalidates only the last positions: a first position found meanwhile stays.
    const SKvfCacheStamp during = Stamp(cache, "f", kFileA);
    cache.InvalidateLastPositions("f");
    cache.SetFirstPosition(100, "f", 1, during);
    cache.SetLastPosition(900, "f", 1, during);
    EXPECT_TRUE(cache.GetFirstPosition("f", 1, kFileA, position));
    EXPECT_FALSE(cache.GetLastPosition("f", 1, kFileA, position));
}

TEST(KvfFileCache, AnotherFileUnderThePathNeverSeesTheOldEntries) {
    CKvfFileCache cache;
    cache.SetFirstPosition(100, "f", 1, Stamp(cache, "f", kFileA));
    cache.SetLastPosition(900, "f", 1, Stamp(cache, "f", kFileA));
    cache.StoreTimeIndex("f", 1, Stamp(cache, "f", kFileA), 3, T(30));
    CKvfFilePosition position;
    // A reader of the new file: nothing of the old one, and the old entries are gone.
    EXPECT_FALSE(cache.GetLastPosition("f", 1, kFileB, position));
    EXPECT_FALSE(cache.GetFirstPosition("f", 1, kFileB, position));
    const SLookup r = Lookup(cache, "f", 1, 31, kFileB);
    EXPECT_FALSE(r.lower.IsValid());
    // A query still reading the old file stores nothing any more, and finds nothing.
    cache.SetFirstPosition(111, "f", 1, Stamp(cache, "f", kFileA));
    EXPECT_FALSE(cache.GetFirstPosition("f", 1, kFileB, position));
    // The new file's own entries work.
    cache.SetFirstPosition(222, "f", 1, Stamp(cache, "f", kFileB));
    ASSERT_TRUE(cache.GetFirstPosition("f", 1, kFileB, position));
    EXPECT_EQ(position.GetOffset(), 222);
}

TEST(KvfFileCache, ConcurrentUseFromTwoThreads) {
    CKvfFileCache cache;
    std::atomic<bool> stop{false};
    std::thread invalidator([&] {
        while (!stop.load()) {
            cache.InvalidateFirstPositions("f");
            cache.InvalidateLastPositions("f");
            cache.InvalidateTimeIndexes("f");
            std::this_thread::yield();
        }
    });
    for (std::uint32_t i = 0; i < 20000; ++i) {
        const SKvfCacheStamp stamp = Stamp(cache, "f", kFileA);
        // A fresh stamp is taken on every pass. If the other thread invalidates between taking it
        // and storing, the store is refused and the read below finds nothing, which is allowed.
        cache.SetFirstPosition(100 + i, "f", 1, stamp);
        cache.StoreTimeIndex("f", 1, stamp, i, T(i));
        CKvfFilePosition position;
        if (cache.GetFirstPosition("f", 1, kFileA, position)) {
            // Any first position found must be the one stored on this pass. An offset from an
            // earlier pass would mean an invalidated value came back.
            ASSERT_EQ(position.GetOffset(), 100 + i) << "an invalidated position came back";
        }
        // The lookup result is not checked. The call makes time-index reads, stores and
        // invalidations run at the same time.
        Lookup(cache, "f", 1, i / 2);
    }
    stop = true;
    invalidator.join();
    // Once the other thread is gone the cache answers as before.
    cache.SetFirstPosition(7, "f", 1, Stamp(cache, "f", kFileA));
    CKvfFilePosition position;
    ASSERT_TRUE(cache.GetFirstPosition("f", 1, kFileA, position));
    EXPECT_EQ(position.GetOffset(), 7);
}
