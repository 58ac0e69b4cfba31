#include "statusmenu/PictureCache.h"

#include "core/PixelImage.h"
#include "platform/Environment.h"

#include <QDir>

namespace {
const char* const names[] = {"VuduvoWBlack", "VuduvoWRed", "VuduvoWOrange", "VuduvoWGreen", "VuduvoRBlack"};

QImage open(const QString& folder, const char* name) {
    if (folder.isEmpty())
        return {};
    // Drawn from the SVGs at build time, at renderSize, in the form everything draws them in.
    return pixelimage::read(QDir(folder).filePath(QStringLiteral("pictures/%1.pixels").arg(QLatin1String(name))));
}
} // namespace

QImage PictureCache::picture(Picture which) {
    QImage& picture = cached[which];
    if (picture.isNull())
        picture = open(environment ? environment->resourcesFolder() : QString(), names[which]);
    return picture;
}
