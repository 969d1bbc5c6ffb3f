/*
 * Draws the metadata tree's icons and drag cursors from SVG resources named by resource number.
 * Each call paints into a new transparent square pixmap, so nothing is cached here.
 */
#include "gui/app/views/metadata/MetadataArtwork.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace Application_Velmar {

namespace {

constexpr int kFirstImageResource = 753;
constexpr int kImageCount = 5;
constexpr int kAcceptCursorResource = 760;
constexpr int kRefuseCursorResource = 761;

QPixmap Render(int resource, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/metadata/%1.svg").arg(resource));
    // A resource that does not load leaves the pixmap fully transparent rather than null.
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    return pixmap;
}

} // namespace

QIcon MetadataImage(int image)
{
    // Valid indices map onto consecutive resources: image 2 draws resource 755.
    if (image < 0 || image >= kImageCount)
        return {};
    return QIcon(Render(kFirstImageResource + image, 16));
}

QCursor MetadataDragCursor(bool accept)
{
    // The tip of the arrow is the hot spot.
    return QCursor(Render(accept ? kAcceptCursorResource : kRefuseCursorResource, 32), 1, 1);
}

} // namespace Application_Velmar
