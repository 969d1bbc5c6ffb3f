/*
 * Paints the product's pictures with QPainter instead of loading image files. DrawEmblem draws the
 * round emblem, scaled by its radius. ProductLogo and SplashPicture place it beside the product
 * name, while ApplicationIcon uses it alone. Sizes are fractions of the height in the logo,
 * fractions of the side in the icon, and fixed pixels in the fixed-size splash.
 */
#include "gui/app/frame/ProductArtwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace Application_Velmar {

namespace {

const QColor kNavy(0x0D, 0x2B, 0x4E);
const QColor kSea(0x1B, 0x6C, 0xA8);
const QColor kFoam(0x7F, 0xD3, 0xF0);
const QColor kTrack(0xF5, 0xA6, 0x23);

// A gyro ring with a trajectory through it, centred on `centre`.
void DrawEmblem(QPainter& p, QPointF centre, double radius)
{
    // save/restore keeps the antialiasing hint, pen and brush set here from leaking into the
    // caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, kFoam);
    glow.setColorAt(1, kSea);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(Qt::NoBrush);
    // Pen widths scale with the radius, so the emblem keeps its proportions from a 6.4-pixel
    // radius in the smallest icon to 58 in the splash.
    p.setPen(QPen(Qt::white, radius * 0.08));
    p.drawEllipse(centre, radius * 0.78, radius * 0.78);
    p.setPen(QPen(Qt::white, radius * 0.05));
    // The ring flattened to 0.30 of its width reads as a second, tilted ring.
    p.drawEllipse(centre, radius * 0.78, radius * 0.30);
    QPainterPath track;
    // The track starts and ends just outside the ring, at 1.05 × radius, and ends in a dot of
    // radius 0.13 × radius.
    track.moveTo(centre + QPointF(-radius * 1.05, radius * 0.55));
    track.cubicTo(centre + QPointF(-radius * 0.3, radius * 0.9), centre + QPointF(radius * 0.1, -radius * 0.9),
                  centre + QPointF(radius * 1.05, -radius * 0.45));
    p.setPen(QPen(kTrack, radius * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(track);
    p.setBrush(kTrack);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre + QPointF(radius * 1.05, -radius * 0.45), radius * 0.13, radius * 0.13);
    p.restore();
}

} // namespace

QPixmap ProductLogo(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The emblem fills a height × height square at the left, and the text starts at x = height.
    // For height 100: emblem radius 36 centred at (50, 50), a 34-pixel title bottom-aligned in the
    // top 62 pixels, and a subtitle from y = 64.
    const double radius = height * 0.36;
    DrawEmblem(p, QPointF(height * 0.5, height * 0.5), radius);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    title.setPixelSize(int(height * 0.34));
    p.setFont(title);
    p.setPen(kNavy);
    p.drawText(QRectF(height * 1.0, 0, width - height * 1.0, height * 0.62), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("MARVO INS"));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    // The subtitle never goes below 8 pixels, so small logos keep legible text.
    subtitle.setPixelSize(std::max(8, int(height * 0.14)));
    p.setFont(subtitle);
    p.setPen(kSea);
    p.drawText(QRectF(height * 1.0, height * 0.64, width - height * 1.0, height * 0.3), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Inertial navigation post-processing"));
    return pixmap;
}

QIcon ApplicationIcon()
{
    QIcon icon;
    // Each size is painted separately with the emblem at 40% of the side; a 16-pixel icon gets
    // radius 6.4 rather than a shrunken large picture.
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        DrawEmblem(p, QPointF(size / 2.0, size / 2.0), size * 0.40);
        // Painting on the pixmap is ended before it is added to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QImage SplashPicture(const QString& versionText)
{
    const int width = 480;
    const int height = 280;
    QImage image(width, height, QImage::Format_RGB32);
    // The background starts magenta; everything outside the rounded rectangle stays that colour as
    // the see-through key.
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    // No smoothing at the outline, so that the see-through key stays exactly magenta.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, width, height), 28, 28);
    QLinearGradient sea(0, 0, 0, height);
    sea.setColorAt(0, kSea);
    sea.setColorAt(1, kNavy);
    p.fillPath(shape, sea);
    p.setRenderHint(QPainter::Antialiasing);
    // Clipping to the rounded shape keeps the waves and emblem off the magenta corners.
    p.setClipPath(shape);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1.5));
    // Six faint sine waves, 14 pixels apart, start at 62% of the height. Each is shifted in phase
    // by 37 pixels so they do not line up, with a point every 8 pixels.
    for (int i = 0; i < 6; ++i) {
        QPainterPath wave;
        const double y = height * 0.62 + i * 14;
        wave.moveTo(0, y);
        for (int x = 0; x <= width; x += 8)
            wave.lineTo(x, y + 5 * std::sin((x + i * 37) / 40.0));
        p.drawPath(wave);
    }
    DrawEmblem(p, QPointF(96, 110), 58);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    title.setPixelSize(44);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(176, 60, width - 190, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("MARVO INS"));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(15);
    p.setFont(subtitle);
    p.setPen(kFoam);
    p.drawText(QRectF(178, 116, width - 190, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Inertial navigation post-processing"));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(QColor(0xDD, 0xE8, 0xF5));
    // The version on the left and "Starting..." on the right share the same strip near the bottom.
    p.drawText(QRectF(24, height - 40, width - 48, 20), Qt::AlignLeft | Qt::AlignVCenter, versionText);
    p.drawText(QRectF(24, height - 40, width - 48, 20), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Starting..."));
    return image;
}

} // namespace Application_Velmar
