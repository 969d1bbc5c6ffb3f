#pragma once

#include "gui/grid/model/HGItem.h"

#include <string>

namespace Outils_Controles_HierarchicalGrid {

// A caption spanning the grid's width that groups child rows; bold.
class CHGItmSection : public CHGItem {
public:
    explicit CHGItmSection(std::string caption);
    // The caption from the string table.
    explicit CHGItmSection(int captionId);

    void Draw(IGridPainter& painter, const CGridRect& item) const override;

    const std::string& GetCaption() const { return m_caption; }
    void SetCaption(std::string caption) { m_caption = std::move(caption); }

protected:
    std::string m_caption;
};

} // namespace Outils_Controles_HierarchicalGrid
