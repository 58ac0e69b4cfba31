#include "core/PngImage.h"

#include <QImageReader>

QImage readPng(const QString& path) {
    QImageReader reader(path, "png");
    // Only the format named: no asking the plugins what the file might be.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
