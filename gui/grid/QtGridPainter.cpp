/*
 * Carries out the grid's drawing calls with a QPainter and the grid's two fonts. Each call turns a
 * CGridRect into a QRect and does nothing on a zero or negative width or height. Lines leave out
 * their end point. Text is clipped to its rectangle, aligned by flags and optionally shortened
 * with an ellipsis at the end or inside a path.
 */
#include "gui/grid/QtGridPainter.h"

#include <QFontMetrics>
#include <QPainter>

namespace Outils_Controles_HierarchicalGrid {

namespace {

// A path that does not fit keeps its file name whole and loses the end of its folder part;
// a file name that alone does not fit loses its own beginning.
QString ElidePath(const QFontMetrics& metrics, const QString& path, int width)
{
    // A path that fits is returned unchanged.
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return metrics.elidedText(path, Qt::ElideLeft, width);
    // The name keeps its leading slash. For example, "/data/run/log.txt" splits into the folder
    // "/data/run", shortened on the right, and the name "/log.txt".
    const QString name = path.mid(slash);
    const int folderWidth = width - metrics.horizontalAdvance(name);
    const QString ellipsis(QChar(0x2026));
    // When not even an ellipsis fits beside the name, the whole path is shortened from the left
    // instead.
    if (folderWidth < metrics.horizontalAdvance(ellipsis))
        return metrics.elidedText(path, Qt::ElideLeft, width);
    return metrics.elidedText(path.left(slash), Qt::ElideRight, folderWidth) + name;
}

} // namespace

CQtGridPainter::CQtGridPainter(QPainter& painter, const QFont& normal, const QFont& bold)
    : m_painter(painter), m_normal(normal), m_bold(bold)
{
}

void CQtGridPainter::FillRect(const CGridRect& rect, GridColor color)
{
    if (rect.Width() > 0 && rect.Height() > 0)
        m_painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(color));
}

void CQtGridPainter::FrameRect(const CGridRect& rect, GridColor color)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    m_painter.setPen(QPen(ToQColor(color), 0));
    m_painter.setBrush(Qt::NoBrush);
    // A cosmetic pen draws a rectangle one pixel wider and taller than its size. Subtracting 1
    // keeps the frame inside the rectangle.
    m_painter.drawRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
}

void CQtGridPainter::Line(int x1, int y1, int x2, int y2, GridColor color)
{
    // The end point is left out.
    if (x1 == x2 && y1 == y2)
        return;
    // Horizontal and vertical lines are pulled one pixel back toward the start. For example,
    // (0,5)-(10,5) draws x 0..9. Diagonal lines are drawn as given.
    if (y1 == y2)
        x2 += x2 > x1 ? -1 : 1;
    else if (x1 == x2)
        y2 += y2 > y1 ? -1 : 1;
    m_painter.setPen(QPen(ToQColor(color), 0));
    m_painter.drawLine(x1, y1, x2, y2);
}

void CQtGridPainter::Text(const CGridRect& rect, std::string_view text, bool bold,
                          GridColor color, unsigned flags)
{
    if (rect.Width() <= 0 || rect.Height() <= 0 || text.empty())
        return;
    const QFont& font = bold ? m_bold : m_normal;
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (flags & kTextPathEllipsis)
        shown = ElidePath(QFontMetrics(font), shown, rect.Width());
    else if (flags & kTextEndEllipsis)
        shown = QFontMetrics(font).elidedText(shown, Qt::ElideRight, rect.Width());
    int alignment = Qt::TextSingleLine;
    // When both flags are set, right alignment wins over centring.
    alignment |= (flags & kTextRight) ? Qt::AlignRight : (flags & kTextCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
    alignment |= (flags & kTextVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
    // Saving and restoring keeps this call's clip, font and pen from affecting later calls.
    m_painter.save();
    const QRect box(rect.left, rect.top, rect.Width(), rect.Height());
    m_painter.setClipRect(box);
    m_painter.setFont(font);
    m_painter.setPen(ToQColor(color));
    m_painter.drawText(box, alignment, shown);
    m_painter.restore();
}

} // namespace Outils_Controles_HierarchicalGrid
