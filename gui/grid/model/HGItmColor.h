#pragma once

#include "gui/grid/model/HGItmStatic.h"

#include <cstdint>

namespace Outils_Controles_HierarchicalGrid {

// A label/colour row edited with a colour dialog.
class CHGItmColor : public CHGItmStatic {
public:
    static constexpr GridColor kGrey = 0x808080;

    explicit CHGItmColor(std::string label);
    // The label from the string table.
    explicit CHGItmColor(int labelId);

    void Draw(IGridPainter& painter, const CGridRect& item) const override;
    // Asks the grid for a colour; on OK takes it (alpha kept), repaints and tells
    // OnValueChanged. OnValueChanging is not asked. True whether or not a colour was chosen.
    bool StartEdit() override;

    // Eight hexadecimal digits: alpha, then the colour value; anything else gives grey
    // with the alpha kept.
    void SetColorText(const std::string& text);
    // "aabbggrr" in lower case: alpha, then the bytes of the colour value from the top.
    std::string GetColorText() const;

    GridColor m_color = kGrey;
    std::uint8_t m_alpha = 255;
};

} // namespace Outils_Controles_HierarchicalGrid
