#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace Application_Velmar {

// The product's pictures, drawn rather than stored: the logo of the about box, the
// application icon and the splash picture.
QPixmap ProductLogo(int width, int height);
QIcon ApplicationIcon();
// The splash picture: its see-through parts are magenta (255, 0, 255).
QImage SplashPicture(const QString& versionText);

} // namespace Application_Velmar
