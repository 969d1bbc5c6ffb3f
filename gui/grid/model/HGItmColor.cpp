/*
 * Stores a colour row's value as a 24-bit 0x00BBGGRR colour plus a separate alpha byte. It
 * converts both to and from eight hexadecimal digits, paints the value cell filled with the
 * colour, and edits it through the grid's colour choice.
 */
#include "gui/grid/model/HGItmColor.h"

#include "gui/grid/model/GridPainter.h"
#include "gui/grid/model/HGItemGuard.h"
#include "gui/grid/model/HierarchicalGrid.h"
#include "gui/core/Colors.h"
#include "gui/core/StringTable.h"

#include <cstdio>

namespace Outils_Controles_HierarchicalGrid {

CHGItmColor::CHGItmColor(std::string label) : CHGItmStatic(std::move(label)) {}

CHGItmColor::CHGItmColor(int labelId) : CHGItmColor(Outils_Application::LoadString(labelId)) {}

void CHGItmColor::SetColorText(const std::string& text)
{
    // Eight digits read as one word: the alpha on top, the colour value below.
    Presentation::Argb word = 0;
    if (!Presentation::ArgbFromHexText(text, word)) {
        // Text that cannot be read turns the colour grey and leaves the alpha as it was.
        m_color = kGrey;
        return;
    }
    m_alpha = static_cast<std::uint8_t>(word >> 24);
    m_color = word & 0xFFFFFFu;
}

std::string CHGItmColor::GetColorText() const
{
    char text[16];
    // Example: alpha 255 and pure red 0x0000FF give "ff0000ff".
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", static_cast<unsigned>(m_alpha),
                  (m_color >> 16) & 0xFFu, (m_color >> 8) & 0xFFu, m_color & 0xFFu);
    return text;
}

void CHGItmColor::Draw(IGridPainter& painter, const CGridRect& item) const
{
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
    CHGItemGuard guard(this);
    GridColor chosen = m_color;
    // The guard catches a row deleted while the dialog ran; then, as on cancel, nothing more is
    // touched and true is still returned.
    if (!grid->ChooseColor(chosen) || !guard.Get())
        return true;
    // The mask drops any bits above the colour, so the stored value stays 24-bit.
    m_color = chosen & 0xFFFFFFu;
    grid->Invalidate();
    OnValueChanged();
    return true;
}

} // namespace Outils_Controles_HierarchicalGrid
