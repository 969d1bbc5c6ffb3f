/*
 * Helpers for pixel tests: they make a blank image to paint into, compare colours within a
 * tolerance, count pixels that differ from the background, compute an expected blend over a
 * background, and print colours in gtest failure messages.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdlib>
#include <ostream>

// Drawing into an image and reading its pixels back.

inline QImage BlankImage(int width, int height, QColor background = Qt::white)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    return image;
}

inline bool Near(const QColor& actual, const QColor& expected, int tolerance = 2)
{
    // Alpha is not compared, only the three colour channels.
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Pixels of `rect` (clipped to the image) that differ from `background`.
inline int CountOtherPixels(const QImage& image, const QRect& rect, QColor background = Qt::white)
{
    int count = 0;
    // The rectangle is clipped to the image first, so rectangles partly outside only count pixels
    // that exist.
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixelColor(x, y) != background)
                ++count;
    return count;
}

// Alpha `alpha` of `color` laid over `under`.
inline QColor Blend(const QColor& color, int alpha, const QColor& under)
{
    // Integer division truncates. Opaque blue at alpha 200 over white gives red (0*200 +
    // 255*55)/255 = 55, green 55 and blue 255.
    const auto mix = [&](int top, int bottom) { return (top * alpha + bottom * (255 - alpha)) / 255; };
    return QColor(mix(color.red(), under.red()), mix(color.green(), under.green()), mix(color.blue(), under.blue()));
}

// Placed in Qt's namespace so that gtest finds it through argument-dependent lookup when it prints
// a QColor.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QColor& color, std::ostream* out)
{
    *out << "rgba(" << color.red() << ", " << color.green() << ", " << color.blue() << ", " << color.alpha() << ')';
}
QT_END_NAMESPACE
