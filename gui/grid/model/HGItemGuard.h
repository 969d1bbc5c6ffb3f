#pragma once

#include <functional>

namespace Outils_Controles_HierarchicalGrid {

class CHGItem;
class CHierarchicalGrid;

// Watches one row of a grid: Get() turns null once the row is deleted, so that code running
// after an owner's callback never touches a row the callback removed. onLost, when set, is
// called when that happens (not when the grid itself goes).
class CHGItemGuard {
public:
    explicit CHGItemGuard(CHGItem* item, std::function<void()> onLost = {});
    ~CHGItemGuard();
    CHGItemGuard(const CHGItemGuard&) = delete;
    CHGItemGuard& operator=(const CHGItemGuard&) = delete;

    CHGItem* Get() const { return m_item; }
    template <class T> T* As() const { return static_cast<T*>(m_item); }

private:
    friend class CHierarchicalGrid;
    CHGItem* m_item = nullptr;
    CHierarchicalGrid* m_grid = nullptr;
    std::function<void()> m_onLost;
};

} // namespace Outils_Controles_HierarchicalGrid
