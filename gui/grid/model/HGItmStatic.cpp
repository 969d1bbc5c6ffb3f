/*
 * A static row draws its label to the left of the grid's label column and its value to the right
 * of it. DrawLabel lays out both cells, so other row types can reuse it and then draw only their
 * value.
 */
#include "gui/grid/model/HGItmStatic.h"

#include "gui/grid/model/GridPainter.h"
#include "gui/grid/model/HierarchicalGrid.h"
#include "gui/core/StringTable.h"

namespace Outils_Controles_HierarchicalGrid {

CHGItmStatic::CHGItmStatic(std::string label, std::string value)
    : m_label(std::move(label)), m_value(std::move(value))
{
}

CHGItmStatic::CHGItmStatic(int labelId, std::string value)
    : CHGItmStatic(Outils_Application::LoadString(labelId), std::move(value))
{
}

bool CHGItmStatic::HasValueColumn() const
{
    return true;
}

void CHGItmStatic::SetValueText(const std::string& text)
{
    m_value = text;
}

CGridRect CHGItmStatic::DrawLabel(IGridPainter& painter, const CGridRect& item) const
{
    const CHierarchicalGrid* grid = GetGrid();
    // The grid is read without a null check; every caller returns first when the row has no grid.
    const int column = grid->GetLabelColumnWidth();
    if (IsSelected())
        painter.FillRect(item, grid->PaintedHighlightColor());
    painter.Line(column, item.top, column, item.bottom, grid->PaintedLineColor());
    // Example: column 100 and row {0, 20, 300, 40} give the label {2, 22, 97, 38} and the value
    // {103, 22, 298, 38}, leaving 3 pixels on either side of the line at x 100.
    painter.Text({item.left + 2, item.top + 2, column - 3, item.bottom - 2}, m_label, m_bold,
                 grid->RowTextColor(*this), kTextSingleLine | kTextNoPrefix | kTextEndEllipsis);
    return {column + 3, item.top + 2, item.right - 2, item.bottom - 2};
}

void CHGItmStatic::Draw(IGridPainter& painter, const CGridRect& item) const
{
    if (!GetGrid())
        return;
    const CGridRect value = DrawLabel(painter, item);
    painter.Text(value, m_value, m_bold, GetGrid()->RowTextColor(*this),
                 kTextSingleLine | kTextNoPrefix | m_valueFlags);
}

} // namespace Outils_Controles_HierarchicalGrid
