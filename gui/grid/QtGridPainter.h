#pragma once

#include "gui/grid/model/GridPainter.h"

#include <QColor>
#include <QFont>

class QPainter;

namespace Outils_Controles_HierarchicalGrid {

inline QColor ToQColor(GridColor color)
{
    return QColor(static_cast<int>(GridRed(color)), static_cast<int>(GridGreen(color)),
                  static_cast<int>(GridBlue(color)));
}

inline GridColor FromQColor(const QColor& color)
{
    return GridRgb(static_cast<unsigned>(color.red()), static_cast<unsigned>(color.green()),
                   static_cast<unsigned>(color.blue()));
}

// Draws the grid with a QPainter, in the grid's normal and bold fonts; long texts end with
// an ellipsis when asked.
class CQtGridPainter : public IGridPainter {
public:
    CQtGridPainter(QPainter& painter, const QFont& normal, const QFont& bold);

    void FillRect(const CGridRect& rect, GridColor color) override;
    void FrameRect(const CGridRect& rect, GridColor color) override;
    void Line(int x1, int y1, int x2, int y2, GridColor color) override;
    void Text(const CGridRect& rect, std::string_view text, bool bold, GridColor color,
              unsigned flags) override;

private:
    QPainter& m_painter;
    const QFont& m_normal;
    const QFont& m_bold;
};

} // namespace Outils_Controles_HierarchicalGrid
