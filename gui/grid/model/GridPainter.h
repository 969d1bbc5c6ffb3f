#pragma once

#include "gui/grid/model/GridTypes.h"

#include <string_view>

namespace Outils_Controles_HierarchicalGrid {

// Where the grid and its rows draw. The window paints through one over its own canvas;
// tests record the calls.
class IGridPainter {
public:
    virtual ~IGridPainter() = default;
    virtual void FillRect(const CGridRect& rect, GridColor color) = 0;
    // A one-pixel frame just inside rect.
    virtual void FrameRect(const CGridRect& rect, GridColor color) = 0;
    // A one-pixel line from (x1, y1) up to, not including, (x2, y2).
    virtual void Line(int x1, int y1, int x2, int y2, GridColor color) = 0;
    // Text clipped to rect, placed by flags (GridTextFlags).
    virtual void Text(const CGridRect& rect, std::string_view text, bool bold, GridColor color,
                      unsigned flags) = 0;
};

} // namespace Outils_Controles_HierarchicalGrid
