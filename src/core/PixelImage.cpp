/*
 * Reads and writes the program's ready-pixel picture form. `header` accepts bytes only when the
 * magic, the format word, the sides and the exact length all agree. `decode` turns accepted bytes
 * into a QImage, either as a view over them or as an owned copy. `read` tries a Qt resource first
 * and falls back to a file, while `encode` writes the same form from any image.
 */
#include "core/PixelImage.h"

#include <QFile>
#include <QResource>
#include <QtEndian>

#include <cstring>
#include <optional>

namespace pixelimage {

namespace {

constexpr char magic[4] = {'T', 'W', 'P', 'X'};
constexpr quint32 premultipliedArgb = 1;

struct Header {
    quint32 width = 0;
    quint32 height = 0;
};

// The header when the bytes are a whole picture of the known form.
std::optional<Header> header(const uchar* data, qint64 size) {
    // The size is checked before the magic is compared, so short data is never read past its end.
    if (size < headerSize || std::memcmp(data, magic, sizeof magic) != 0)
        return std::nullopt;
    const Header found{qFromLittleEndian<quint32>(data + 4), qFromLittleEndian<quint32>(data + 8)};
    if (qFromLittleEndian<quint32>(data + 12) != premultipliedArgb)
        return std::nullopt;
    if (found.width == 0 || found.height == 0 || found.width > largestSide || found.height > largestSide)
        return std::nullopt;
    // The length must match exactly, so trailing or missing bytes are rejected; a 16×16 picture is
    // 16 + 16·16·4 = 1040 bytes, and the 4096 cap keeps the product well inside qint64.
    if (size != headerSize + qint64(found.width) * found.height * 4)
        return std::nullopt;
    return found;
}

QImage decode(const uchar* data, qint64 size, bool lasting) {
    const auto found = header(data, size);
    if (!found)
        return {};
    const uchar* pixels = data + headerSize;
    const int width = int(found->width), height = int(found->height);
    // Read in place where the bytes outlive the image and lie as QImage wants
    // them: a word per pixel in the machine's order, on a word boundary.
    const bool inPlace = lasting && Q_BYTE_ORDER == Q_LITTLE_ENDIAN && quintptr(pixels) % alignof(quint32) == 0;
    // The view does not own the pixels; it is returned only when they outlive it.
    const QImage view(pixels, width, height, qsizetype(width) * 4, QImage::Format_ARGB32_Premultiplied);
    if (inPlace)
        return view;
    // The copy owns its pixels, so a file's byte array may go once decode returns.
    QImage copy = view.copy();
    // The stored words are little-endian, so a big-endian machine swaps each one into its own
    // order.
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<quint32*>(copy.scanLine(y));
            for (int x = 0; x < width; ++x)
                row[x] = qFromLittleEndian(row[x]);
        }
    }
    return copy;
}

} // namespace

QByteArray encode(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray bytes(headerSize, Qt::Uninitialized);
    std::memcpy(bytes.data(), magic, sizeof magic);
    qToLittleEndian<quint32>(quint32(argb.width()), bytes.data() + 4);
    qToLittleEndian<quint32>(quint32(argb.height()), bytes.data() + 8);
    qToLittleEndian<quint32>(premultipliedArgb, bytes.data() + 12);
    bytes.reserve(headerSize + qsizetype(argb.width()) * argb.height() * 4);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            char word[4];
            qToLittleEndian<quint32>(row[x], word);
            bytes.append(word, 4);
        }
    }
    return bytes;
}

QImage read(const QString& path) {
    // A picture compiled in uncompressed is used where it lies; the
    // program's resources last as long as the program.
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
        return decode(resource.data(), resource.size(), true);
    QFile file(path);
    // An oversized file is refused before readAll, so it is never loaded whole.
    if (!file.open(QIODevice::ReadOnly) || file.size() > headerSize + qint64(largestSide) * largestSide * 4)
        return {};
    const QByteArray bytes = file.readAll();
    return decode(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), false);
}

} // namespace pixelimage
