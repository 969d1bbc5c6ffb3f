/*
 * Installs this object as the desktop's handler for "file" URLs while it lives, and records the
 * local path of each URL it is asked to open.
 */
#include "UrlRecorder.h"

#include <QDesktopServices>

namespace dialogtest {

UrlRecorder::UrlRecorder()
{
    QDesktopServices::setUrlHandler("file", this, "Open");
}

UrlRecorder::~UrlRecorder()
{
    QDesktopServices::unsetUrlHandler("file");
}

void UrlRecorder::Open(const QUrl& url)
{
    opened.push_back(url.toLocalFile().toStdString());
}

} // namespace dialogtest
