#include "statusmenu/PictureCache.h"

#include "core/PngImage.h"
#include "platform/Environment.h"

#include <QDir>

namespace {
const char* const names[] = {"VuduvoWBlack", "VuduvoWRed", "VuduvoWOrange", "VuduvoWGreen", "VuduvoRBlack"};

QImage open(const QString& folder, const char* name) {
    if (folder.isEmpty())
        return {};
    // Drawn from the SVGs into PNGs at build time, at renderSize.
    const QImage image = readPng(QDir(folder).filePath(QStringLiteral("pictures/%1.png").arg(QLatin1String(name))));
    if (image.isNull())
        return {};
    // The form everything draws them in, made once here rather than at each drawing.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
