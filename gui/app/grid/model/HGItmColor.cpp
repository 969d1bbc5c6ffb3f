/*
 * Grid row item that holds a 24-bit RGB colour plus a separate alpha byte. It reads and writes
 * them as eight hex digits in alpha-red-green-blue order. It draws its label, then a swatch filled
 * with the colour, with the value text on top. Editing goes through the grid's colour chooser.
 */
#include "gui/app/grid/model/HGItmColor.h"

#include "gui/app/grid/model/GridPainter.h"
#include "gui/app/grid/model/HGItemGuard.h"
#include "gui/app/grid/model/HierarchicalGrid.h"
#include "gui/core/StringTable.h"

#include <cstdio>

namespace Outils_Controles_HierarchicalGrid {

namespace {

// Value of one hex digit in either case, or -1 for any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

CHGItmColor::CHGItmColor(std::string label) : CHGItmStatic(std::move(label)) {}

CHGItmColor::CHGItmColor(int labelId) : CHGItmColor(Outils_Application::LoadString(labelId)) {}

void CHGItmColor::SetColorText(const std::string& text)
{
    std::uint32_t word = 0;
    // Only exactly eight hex digits are accepted. For example, "80ff0000" gives 0x80FF0000, so
    // alpha is 0x80 and the colour is 0xFF0000. A bad character or a wrong length sets grey and
    // leaves alpha as it was.
    bool valid = text.size() == 8;
    for (std::size_t i = 0; valid && i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        valid = digit >= 0;
        // A bad digit shifts in 0 instead of -1, and the loop stops at its next check.
        word = (word << 4) | static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
    }
    if (!valid) {
        m_color = kGrey;
        return;
    }
    m_alpha = static_cast<std::uint8_t>(word >> 24);
    m_color = word & 0xFFFFFFu;
}

std::string CHGItmColor::GetColorText() const
{
    char text[16];
    // Lower-case, alpha first, so the text from SetColorText comes back the same.
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", static_cast<unsigned>(m_alpha),
                  (m_color >> 16) & 0xFFu, (m_color >> 8) & 0xFFu, m_color & 0xFFu);
    return text;
}

void CHGItmColor::Draw(IGridPainter& painter, const CGridRect& item) const
{
    // The text colour comes from the grid, so an item without one draws nothing.
    if (!GetGrid())
        return;
    const CGridRect value = DrawLabel(painter, item);
    painter.FillRect(value, m_color);
    painter.Text(value, m_value, m_bold, GetGrid()->RowTextColor(*this),
                 kTextSingleLine | kTextNoPrefix | m_valueFlags);
}

bool CHGItmColor::StartEdit()
{
    CHierarchicalGrid* grid = GetGrid();
    if (!grid || !IsEditable())
        return false;
    // The guard is taken before the chooser runs. If the item is gone when it returns, the item is
    // left untouched. Cancel also returns true, with the colour unchanged.
    CHGItemGuard guard(this);
    GridColor chosen = m_color;
    if (!grid->ChooseColor(chosen) || !guard.Get())
        return true;
    // The chooser's top byte is masked off, so alpha stays as it was.
    m_color = chosen & 0xFFFFFFu;
    grid->Invalidate();
    OnValueChanged();
    return true;
}

} // namespace Outils_Controles_HierarchicalGrid
