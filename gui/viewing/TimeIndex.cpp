/*
 * Implements the time index as a map from time ticks to packet index, alongside a recency list.
 * Each map entry holds an iterator into that list, so touching and removing an entry never search
 * the list.
 */
#include "gui/viewing/TimeIndex.h"

namespace Outils_Collection {

void CAVLTree::Touch(SEntry& entry) {
    // splice moves the node to the front and leaves the iterator stored in the entry valid.
    m_recency.splice(m_recency.begin(), m_recency, entry.recency);
}

void CAVLTree::Insert(const CDateTimeSpan& time, std::uint32_t index) {
    if (!time.IsValid())
        return;
    const std::int64_t key = time.GetTicks();
    const auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        found->second.index = index;
    } else {
        // The list node is created first so that the new map entry can store its iterator.
        m_recency.push_front(key);
        m_entries.emplace(key, SEntry{index, m_recency.begin()});
    }
    // Runs after every insert. With limit 2000 and count 100, the insert that reaches 2000 entries
    // drops the count to 1900.
    Purge();
}

CAVLTree::E_nearest CAVLTree::FindNearest(const CDateTimeSpan& time, std::uint32_t& exactIndex, SPair& lower,
                                          SPair& upper) {
    lower = SPair();
    upper = SPair();
    if (!time.IsValid() || m_entries.empty())
        return E_nearest::nothing;
    const std::int64_t key = time.GetTicks();
    // First key not below the query. With ticks 10 and 20 stored, a query of 15 gives upper 20 and
    // lower 10 (both). A query of 25 gives end, so only lower 20 is set.
    auto above = m_entries.lower_bound(key);
    if (above != m_entries.end() && above->first == key) {
        exactIndex = above->second.index;
        Touch(above->second);
        return E_nearest::exact;
    }
    if (above != m_entries.end())
        upper = {CDateTimeSpan(above->first), above->second.index};
    if (above != m_entries.begin()) {
        const auto below = std::prev(above);
        lower = {CDateTimeSpan(below->first), below->second.index};
    }
    if (lower.time.IsValid() && upper.time.IsValid())
        return E_nearest::both;
    // The map is not empty and no key matched, so at least one side is set.
    return lower.time.IsValid() ? E_nearest::lowerOnly : E_nearest::upperOnly;
}

void CAVLTree::Remove(const CDateTimeSpan& time) {
    if (!time.IsValid())
        return;
    const auto found = m_entries.find(time.GetTicks());
    if (found == m_entries.end())
        return;
    // The list node and the map entry are erased together, so both containers keep the same
    // entries.
    m_recency.erase(found->second.recency);
    m_entries.erase(found);
}

void CAVLTree::Purge() {
    if (!m_purging || m_entries.size() < m_limit)
        return;
    // Takes from the back of the list, where the least recently inserted or found entries are.
    for (unsigned removed = 0; removed < m_purgeCount && !m_recency.empty(); ++removed) {
        m_entries.erase(m_recency.back());
        m_recency.pop_back();
    }
}

bool CAVLTree::Contains(const CDateTimeSpan& time) const {
    return time.IsValid() && m_entries.count(time.GetTicks()) != 0;
}

} // namespace Outils_Collection
