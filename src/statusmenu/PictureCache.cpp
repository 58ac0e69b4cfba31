#include "statusmenu/PictureCache.h"

#include "platform/Environment.h"

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>

namespace {
const char* const names[] = {"VuduvoWBlack", "VuduvoWRed", "VuduvoWOrange", "VuduvoWGreen", "VuduvoRBlack"};

QImage open(const QString& folder, const char* name) {
    if (folder.isEmpty())
        return {};
    QSvgRenderer renderer(QDir(folder).filePath(QStringLiteral("pictures/%1.svg").arg(QLatin1String(name))));
    if (!renderer.isValid())
        return {};
    QImage image(PictureCache::renderSize, PictureCache::renderSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}
} // namespace

QImage PictureCache::picture(Picture which) {
    Slot& slot = slots[which];
    if (!slot.ran) {
        slot.ran = true;
        slot.cached = QImage();
    }
    if (slot.cached.isNull()) {
        ++slot.opens;
        slot.cached = open(environment ? environment->resourcesFolder() : QString(), names[which]);
    }
    return slot.cached;
}
