#pragma once

#include "gui/grid/model/HGItem.h"

#include <string>

namespace Outils_Controles_HierarchicalGrid {

// A read-only label/value row.
class CHGItmStatic : public CHGItem {
public:
    explicit CHGItmStatic(std::string label, std::string value = {});
    // The label from the string table.
    explicit CHGItmStatic(int labelId, std::string value = {});

    void Draw(IGridPainter& painter, const CGridRect& item) const override;
    bool HasValueColumn() const override;
    virtual void SetValueText(const std::string& text);

    const std::string& GetValueText() const { return m_value; }

    std::string m_label;
    unsigned m_valueFlags = kTextEndEllipsis; // GridTextFlags of the value text

protected:
    // Selection fill and column line, then the label; returns the value rectangle.
    CGridRect DrawLabel(IGridPainter& painter, const CGridRect& item) const;

    std::string m_value;
};

} // namespace Outils_Controles_HierarchicalGrid
