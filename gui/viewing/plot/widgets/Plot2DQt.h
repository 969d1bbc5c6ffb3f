/*
 * Converts the plot's geometry and colour types to and from Qt's, and checks points and rectangles
 * for finite, usable values.
 */
#pragma once

#include "gui/core/Colors.h"
#include "gui/viewing/plot/Plot2DGeometry.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <cmath>

namespace Outils_Plot2D {

// The Argb value is read in Qt's 0xAARRGGBB layout, alpha included; ToArgb is its inverse.
inline QColor ToQColor(Presentation::Argb argb) { return QColor::fromRgba(argb); }
inline Presentation::Argb ToArgb(const QColor& color) { return color.rgba(); }
inline QPointF ToQPointF(const PointF& point) { return {point.x, point.y}; }
inline QRectF ToQRectF(const RectF& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

inline bool IsFinite(const PointF& point) { return std::isfinite(point.x) && std::isfinite(point.y); }
// A rectangle with room inside: positive, finite width and height.
inline bool HasArea(const RectF& rect)
{
    // A NaN width or height fails the greater-than tests.
    return rect.width > 0.0F && rect.height > 0.0F && std::isfinite(rect.x) && std::isfinite(rect.y) &&
           std::isfinite(rect.width) && std::isfinite(rect.height);
}

} // namespace Outils_Plot2D
