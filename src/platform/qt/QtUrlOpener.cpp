/*
 * Opens an address with the desktop's default handler; the result of openUrl is ignored.
 */
#include "platform/qt/QtUrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

void QtUrlOpener::open(const QString& address) {
    QDesktopServices::openUrl(QUrl(address));
}

} // namespace platform
