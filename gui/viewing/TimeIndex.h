#pragma once

#include "common/time/DateTimeSpan.h"

#include <cstdint>
#include <iterator>
#include <list>
#include <map>

namespace Outils_Collection {

using Outils_Temps::CDateTimeSpan;

// A channel's time index: packet time to packet index, in a balanced search tree, with every
// entry also in a recency order (most recently inserted or found first) so that, once purging
// is on, the least recently used entries go first.
class CAVLTree {
public:
    enum class E_nearest { nothing, exact, lowerOnly, upperOnly, both };

    struct SPair {
        CDateTimeSpan time{0, CDateTimeSpan::kInvalid};
        std::uint32_t index = 0;
    };

    // An equal time keeps its entry and its place in the recency order and takes the new
    // index; a new time is counted and becomes the most recent. Then Purge. Invalid times are
    // not stored.
    void Insert(const CDateTimeSpan& time, std::uint32_t index);
    // Exact hit (that entry becomes the most recent), or the greatest time below and the least
    // time above, either of which may be missing (its time then invalid).
    E_nearest FindNearest(const CDateTimeSpan& time, std::uint32_t& exactIndex, SPair& lower, SPair& upper);
    void Remove(const CDateTimeSpan& time);
    // With purging on and at least limit entries: removes the least recent ones, up to the
    // purge count.
    void Purge();

    void SetPurging(bool purging, unsigned limit, unsigned purgeCount) {
        m_purging = purging;
        m_limit = limit;
        m_purgeCount = purgeCount;
    }
    bool IsPurging() const { return m_purging; }
    unsigned GetLimit() const { return m_limit; }
    unsigned GetPurgeCount() const { return m_purgeCount; }
    unsigned GetCount() const { return static_cast<unsigned>(m_entries.size()); }
    // Whether that time is stored, without touching the recency order.
    bool Contains(const CDateTimeSpan& time) const;

private:
    struct SEntry {
        std::uint32_t index;
        std::list<std::int64_t>::iterator recency;
    };
    void Touch(SEntry& entry);

    std::map<std::int64_t, SEntry> m_entries; // by time ticks (valid times only)
    std::list<std::int64_t> m_recency;        // most recent first
    bool m_purging = false;
    unsigned m_limit = 100;
    unsigned m_purgeCount = 10;
};

} // namespace Outils_Collection
