/*
 * A section row draws its caption in bold across the whole row rectangle. It has no value column
 * and fills the row with the highlight colour when selected.
 */
#include "gui/grid/model/HGItmSection.h"

#include "gui/grid/model/GridPainter.h"
#include "gui/grid/model/HierarchicalGrid.h"
#include "gui/core/StringTable.h"

namespace Outils_Controles_HierarchicalGrid {

CHGItmSection::CHGItmSection(std::string caption) : m_caption(std::move(caption))
{
    m_bold = true;
}

CHGItmSection::CHGItmSection(int captionId) : CHGItmSection(Outils_Application::LoadString(captionId)) {}

void CHGItmSection::Draw(IGridPainter& painter, const CGridRect& item) const
{
    const CHierarchicalGrid* grid = GetGrid();
    if (!grid)
        return;
    if (IsSelected())
        painter.FillRect(item, grid->PaintedHighlightColor());
    // The caption sits 2 pixels in from each edge and is cut with an ellipsis when it is too long.
    painter.Text(item.Deflated(2), m_caption, m_bold, grid->RowTextColor(*this),
                 kTextSingleLine | kTextNoPrefix | kTextEndEllipsis);
}

} // namespace Outils_Controles_HierarchicalGrid
