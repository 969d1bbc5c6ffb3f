/*
 * Registers a guard with its row's grid for the guard's lifetime and removes it on destruction; a
 * row with no grid is never registered, so its guard never changes.
 */
#include "gui/grid/model/HGItemGuard.h"

#include "gui/grid/model/HierarchicalGrid.h"

namespace Outils_Controles_HierarchicalGrid {

CHGItemGuard::CHGItemGuard(CHGItem* item, std::function<void()> onLost)
    : m_item(item), m_onLost(std::move(onLost))
{
    if (m_item && m_item->GetGrid()) {
        m_grid = m_item->GetGrid();
        m_grid->AddGuard(this);
    }
}

CHGItemGuard::~CHGItemGuard()
{
    if (m_grid)
        m_grid->RemoveGuard(this);
}

} // namespace Outils_Controles_HierarchicalGrid
