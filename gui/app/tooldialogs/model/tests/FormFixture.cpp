/*
 * Flattens a hierarchical grid into text lines that tests can compare. GridRows walks each child
 * of the root, depth first, and Walk writes each row before its children, indented by level.
 * Sections give their caption, colour rows give "label=#colour", and static rows give
 * "label=value". Any other row gives only its indentation.
 */
#include "FormFixture.h"

#include "gui/grid/model/HGItmColor.h"
#include "gui/grid/model/HGItmSection.h"
#include "gui/grid/model/HGItmStatic.h"

namespace formtest {

using namespace Outils_Controles_HierarchicalGrid;

namespace {

void Walk(const CHGItem& row, int level, std::vector<std::string>& rows)
{
    // Two blanks per level, so a row at level 2 begins with four blanks.
    std::string line(static_cast<std::size_t>(2 * level), ' ');
    if (const auto* section = dynamic_cast<const CHGItmSection*>(&row))
        line += section->GetCaption();
    else if (const auto* color = dynamic_cast<const CHGItmColor*>(&row))
        line += color->m_label + "=#" + color->GetColorText();
    else if (const auto* value = dynamic_cast<const CHGItmStatic*>(&row))
        line += value->m_label + "=" + value->GetValueText();
    // The row goes in before its children, which keeps display order.
    rows.push_back(line);
    for (const CHGItem* child : row.GetChildren())
        Walk(*child, level + 1, rows);
}

} // namespace

std::vector<std::string> GridRows(const CHierarchicalGrid& grid)
{
    std::vector<std::string> rows;
    // The root itself gives no line; its children start at level 0.
    for (const CHGItem* row : grid.GetRoot()->GetChildren())
        Walk(*row, 0, rows);
    return rows;
}

} // namespace formtest
