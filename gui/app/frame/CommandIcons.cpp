/*
 * Draws each toolbar command's picture with QPainter in a 20-unit square and wraps it in a QIcon.
 * CommandIcon first asks HasIcon whether the id has a picture. If it does, Render makes a
 * transparent pixmap at scale 1 and at scale 2 and hands the painter to Draw, which picks a
 * drawing by command id. The helpers below all paint in the same 0..20 logical space; `ink`
 * colours the outlines while fills use the fixed colours. HasIcon and Draw must list the same ids,
 * or a listed id gets an empty transparent icon.
 */
#include "gui/app/frame/CommandIcons.h"

#include "gui/app/shell/CommandIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <cmath>
#include <functional>

namespace Application_Velmar {

namespace {

// Side of the logical drawing square; every helper's coordinates assume 0..20, and Render
// multiplies this by the scale to get the pixel size.
constexpr int kSize = 20;

// Fill colours stay fixed whatever the theme; only outlines follow the `ink` argument.
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kFolder(0xE8, 0xB8, 0x3A);
const QColor kBlue(0x2F, 0x6D, 0xC0);
const QColor kGlass(0xCF, 0xE6, 0xFA);
const QColor kGreen(0x2E, 0x8B, 0x3E);

// A sheet with a folded top-right corner: the outline cuts a 4-unit corner and the two closing
// lines draw the crease. For r = (4.5, 2.5, 11, 15) the cut runs from (11.5, 2.5) to (15.5, 6.5).
void Page(QPainter& p, const QColor& ink, QRectF r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(ink, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - 4, r.top()), QPointF(r.right() - 4, r.top() + 4));
    p.drawLine(QPointF(r.right() - 4, r.top() + 4), QPointF(r.right(), r.top() + 4));
}

// A lens of `radius` around `centre` with a handle to the lower right. A sign of 0 leaves it
// plain, a negative sign adds a minus and a positive sign a plus. The handle is drawn first so the
// filled lens covers its inner end; with radius 5.5 it starts at centre + (3.96, 3.96) and runs
// 4.5 units further.
void Magnifier(QPainter& p, const QColor& ink, QPointF centre, double radius, int sign)
{
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF handle = centre + QPointF(radius * 0.72, radius * 0.72);
    p.drawLine(handle, handle + QPointF(4.5, 4.5));
    p.setPen(QPen(ink, 1.5));
    p.setBrush(kGlass);
    p.drawEllipse(centre, radius, radius);
    if (sign != 0) {
        p.setPen(QPen(ink, 1.6));
        p.drawLine(centre + QPointF(-radius * 0.55, 0), centre + QPointF(radius * 0.55, 0));
        if (sign > 0)
            p.drawLine(centre + QPointF(0, -radius * 0.55), centre + QPointF(0, radius * 0.55));
    }
}

// A filled triangle pointing along `direction`, taken as a unit vector, with its point at `tip`.
// The base lies `size` back and is 1.6 × size wide along the perpendicular `normal`. For tip
// (15.5, 10), direction (1, 0) and size 3.5 the other corners are (12, 12.8) and (12, 7.2).
void Triangle(QPainter& p, const QColor& colour, QPointF tip, QPointF direction, double size)
{
    const QPointF normal(-direction.y(), direction.x());
    QPolygonF triangle;
    triangle << tip << tip - direction * size + normal * size * 0.8 << tip - direction * size - normal * size * 0.8;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(triangle);
}

// A double arrow between two bars, along the x axis (rotated for vertical).
void ViewAll(QPainter& p, const QColor& ink, bool vertical)
{
    // Rotating 90 degrees about the square's centre (10, 10) turns the horizontal drawing into the
    // vertical one; save/restore keeps that transform from reaching later drawing.
    p.save();
    if (vertical) {
        p.translate(kSize / 2.0, kSize / 2.0);
        p.rotate(90);
        p.translate(-kSize / 2.0, -kSize / 2.0);
    }
    p.setPen(QPen(ink, 1.6));
    p.drawLine(QPointF(3, 5), QPointF(3, 15));
    p.drawLine(QPointF(17, 5), QPointF(17, 15));
    p.setPen(QPen(kBlue, 1.6));
    p.drawLine(QPointF(6, 10), QPointF(14, 10));
    Triangle(p, kBlue, QPointF(4.5, 10), QPointF(-1, 0), 3.5);
    Triangle(p, kBlue, QPointF(15.5, 10), QPointF(1, 0), 3.5);
    p.restore();
}

// A magnifier with a small axis mark: a bar under it (horizontal) or beside it (vertical).
void ScaleZoom(QPainter& p, const QColor& ink, bool vertical, int sign)
{
    // `sign` goes straight to Magnifier: +1 draws a plus, -1 a minus.
    Magnifier(p, ink, QPointF(8, 8), 5.5, sign);
    p.setPen(QPen(kBlue, 2));
    if (vertical)
        p.drawLine(QPointF(18, 2), QPointF(18, 12));
    else
        p.drawLine(QPointF(2, 18.5), QPointF(12, 18.5));
}

// The shaft runs from 6 units behind the centre to 1 unit ahead, and the head's tip is 7 units
// ahead. `direction` must be a unit axis vector; for (1, 0) the shaft covers x 4..11 and the tip
// sits at x 17.
void Scroll(QPainter& p, QPointF direction)
{
    const QPointF centre(10, 10);
    p.setPen(QPen(kBlue, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre - direction * 6, centre + direction * 1);
    Triangle(p, kBlue, centre + direction * 7, direction, 5.5);
}

void Printer(QPainter& p, const QColor& ink)
{
    p.setPen(QPen(ink, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(5.5, 2.5, 9, 6));
    p.setBrush(QColor(0xB8, 0xBC, 0xC4));
    p.drawRoundedRect(QRectF(2.5, 8.5, 15, 7), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(5.5, 13.5, 9, 4));
    p.setPen(QPen(kGreen, 1.5));
    p.drawPoint(QPointF(15, 10.5));
}

void Refresh(QPainter& p)
{
    p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in 1/16 degree: the arc starts at 60 degrees and sweeps 280, leaving an
    // 80-degree gap on the right.
    p.drawArc(QRectF(4, 4, 12, 12), 60 * 16, 280 * 16);
    // The head sits near the arc's start point, 60 degrees round the radius-6 circle about (10,
    // 10), which is about (13, 4.8). y is subtracted because screen y grows downward, and the head
    // is then nudged by (2.5, 0.5).
    const double angle = 60.0 * M_PI / 180.0;
    const QPointF end(10 + 6 * std::cos(angle), 10 - 6 * std::sin(angle));
    Triangle(p, kGreen, end + QPointF(2.5, 0.5), QPointF(0.9, 0.4), 4.0);
}

void Pointer(QPainter& p, const QColor& ink)
{
    QPolygonF arrow;
    arrow << QPointF(5, 2) << QPointF(5, 16) << QPointF(8.5, 12.5) << QPointF(11, 18) << QPointF(13, 17)
          << QPointF(10.5, 11.5) << QPointF(15, 11.5);
    p.setPen(QPen(ink, 1));
    p.setBrush(kPaper);
    p.drawPolygon(arrow);
}

void Navigation(QPainter& p)
{
    const QPointF centre(10, 10);
    p.setPen(QPen(kBlue, 1.8));
    p.drawLine(QPointF(10, 4), QPointF(10, 16));
    p.drawLine(QPointF(4, 10), QPointF(16, 10));
    // One head at each end of both axes, with tips 8.5 units out from the centre.
    for (QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
        Triangle(p, kBlue, centre + d * 8.5, d, 3.5);
}

void ZoomBox(QPainter& p, const QColor& ink)
{
    // A dashed selection rectangle with a plus-magnifier over its lower-right corner.
    p.setPen(QPen(ink, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, 11, 9));
    Magnifier(p, ink, QPointF(11, 11), 4.5, 1);
}

// Ids without a case draw nothing, so their pixmap stays transparent.
void Draw(int id, QPainter& p, const QColor& ink)
{
    switch (id) {
    case ID_FILE_NEW: Page(p, ink, QRectF(4.5, 2.5, 11, 15)); break;
    // The folder is a darker back with a tab, then a lighter slanted front drawn over it.
    case ID_FILE_OPEN: {
        p.setPen(QPen(ink, 1));
        p.setBrush(kFolder.darker(115));
        p.drawRect(QRectF(2.5, 5.5, 13, 11));
        p.drawRect(QRectF(2.5, 3.5, 6, 2));
        QPolygonF front;
        front << QPointF(2.5, 16.5) << QPointF(5.5, 8.5) << QPointF(18.5, 8.5) << QPointF(15.5, 16.5);
        p.setBrush(kFolder);
        p.drawPolygon(front);
        break;
    }
    case ID_FILE_SAVE:
        p.setPen(QPen(ink, 1));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(5.5, 2.5, 9, 6));
        p.setBrush(QColor(0xC8, 0xCC, 0xD4));
        p.drawRect(QRectF(6.5, 11.5, 7, 6));
        break;
    case ID_FILE_PRINT: Printer(p, ink); break;
    case ID_FILE_PRINT_PREVIEW:
        Page(p, ink, QRectF(2.5, 1.5, 11, 15));
        Magnifier(p, ink, QPointF(11, 11), 4, 0);
        break;
    case ID_H_VIEW_ALL: ViewAll(p, ink, false); break;
    case ID_V_VIEW_ALL: ViewAll(p, ink, true); break;
    case ID_H_ZOOM: ScaleZoom(p, ink, false, 1); break;
    case ID_H_UNZOOM: ScaleZoom(p, ink, false, -1); break;
    case ID_V_ZOOM: ScaleZoom(p, ink, true, 1); break;
    case ID_V_UNZOOM: ScaleZoom(p, ink, true, -1); break;
    case ID_H_SCROLL_LEFT: Scroll(p, QPointF(-1, 0)); break;
    case ID_H_SCROLL_RIGHT: Scroll(p, QPointF(1, 0)); break;
    case ID_V_SCROLL_UP: Scroll(p, QPointF(0, -1)); break;
    case ID_V_SCROLL_DOWN: Scroll(p, QPointF(0, 1)); break;
    case ID_REFRESH: Refresh(p); break;
    case ID_MODE_POINTER: Pointer(p, ink); break;
    case ID_MODE_NAVIGATION: Navigation(p); break;
    case ID_MODE_ZOOM: ZoomBox(p, ink); break;
    default: break;
    }
}

// The ids Draw paints; CommandIcon returns a null icon for every other id, so an id added to Draw
// must also be added here.
bool HasIcon(int id)
{
    switch (id) {
    case ID_FILE_NEW: case ID_FILE_OPEN: case ID_FILE_SAVE: case ID_FILE_PRINT: case ID_FILE_PRINT_PREVIEW:
    case ID_H_VIEW_ALL: case ID_V_VIEW_ALL: case ID_H_ZOOM: case ID_H_UNZOOM: case ID_V_ZOOM: case ID_V_UNZOOM:
    case ID_H_SCROLL_LEFT: case ID_H_SCROLL_RIGHT: case ID_V_SCROLL_UP: case ID_V_SCROLL_DOWN: case ID_REFRESH:
    case ID_MODE_POINTER: case ID_MODE_NAVIGATION: case ID_MODE_ZOOM:
        return true;
    default:
        return false;
    }
}

// The pixmap has kSize × scale pixels but a device pixel ratio of `scale`, so Draw's 20-unit
// coordinates fill it at any scale. For example, scale 2 gives a 40 × 40 pixmap drawn with the
// same coordinates. It is filled transparent first so that only the shapes show.
QPixmap Render(int id, const QColor& ink, double scale)
{
    QPixmap pixmap(int(kSize * scale), int(kSize * scale));
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    Draw(id, p, ink);
    return pixmap;
}

} // namespace

// Two sizes, 20 and 40 pixels, let Qt use the sharper one on high-density screens.
QIcon CommandIcon(int commandId, const QColor& ink)
{
    if (!HasIcon(commandId))
        return {};
    QIcon icon;
    icon.addPixmap(Render(commandId, ink, 1.0));
    icon.addPixmap(Render(commandId, ink, 2.0));
    return icon;
}

} // namespace Application_Velmar
