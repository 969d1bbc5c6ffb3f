/*
 * An edit row opens the grid's in-place text editor over its value cell and passes the use of its
 * browse button on to the grid.
 */
#include "gui/grid/model/HGItmEdit.h"

#include "gui/grid/model/HierarchicalGrid.h"
#include "gui/core/StringTable.h"

namespace Outils_Controles_HierarchicalGrid {

CHGItmEdit::CHGItmEdit(std::string label, std::string value, bool hasBrowseButton, bool readOnly)
    : CHGItmStatic(std::move(label), std::move(value)), m_hasBrowseButton(hasBrowseButton),
      m_readOnly(readOnly)
{
}

CHGItmEdit::CHGItmEdit(int labelId, std::string value, bool hasBrowseButton, bool readOnly)
    : CHGItmEdit(Outils_Application::LoadString(labelId), std::move(value), hasBrowseButton, readOnly)
{
}

bool CHGItmEdit::StartEdit()
{
    CHierarchicalGrid* grid = GetGrid();
    CGridRect item;
    // If GetItemRect fails, there is no rectangle to place the editor over, so nothing opens.
    if (!grid || !grid->GetItemRect(this, item) || !IsEditable())
        return false;
    return grid->OpenTextEditor(*this, item);
}

bool CHGItmEdit::OnBrowse(std::string& text)
{
    // Without a grid the browse is refused and the text is not taken.
    return GetGrid() ? GetGrid()->OnItemButton(text, this) : false;
}

} // namespace Outils_Controles_HierarchicalGrid
