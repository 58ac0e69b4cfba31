#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures as the build draws them: ready pixels, so that showing one costs
// no decoding (a PNG took a third of the start-up's work) and a picture
// compiled into the program is used where it lies, without a copy.
//
// The form: "TWPX", then the width, the height and the pixel format (1:
// premultiplied ARGB, one 32-bit word a pixel), each a little-endian 32-bit
// number, then the rows of pixels as little-endian words.
namespace pixelimage {

constexpr int headerSize = 16;
constexpr int largestSide = 4096;

// The file's bytes for an image, which is converted to premultiplied ARGB.
QByteArray encode(const QImage& image);
// The picture in a file or resource; a null image when it cannot be read or
// is not in the form above.
QImage read(const QString& path);

} // namespace pixelimage
