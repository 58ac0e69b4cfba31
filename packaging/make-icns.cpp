// Draws the SVG application icon into a macOS .icns file at build time, so the
// bundle's icon comes from the same picture as the Linux one and no
// Apple-only tool is needed.
//   make-icns ICON.svg OUT.icns
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>

namespace {

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    // Rendering needs a GUI application but no screen; the build may run without one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-icns ICON.svg OUT.icns\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "make-icns: cannot read %s\n", argv[1]);
        return 1;
    }

    // The PNG-holding icon types of current macOS, each with its pixel size.
    struct Entry {
        const char* type;
        int pixels;
    };
    const Entry entries[] = {{"icp4", 16},  {"icp5", 32},  {"ic11", 32},  {"ic12", 64},  {"ic07", 128},
                             {"ic13", 256}, {"ic08", 256}, {"ic14", 512}, {"ic09", 512}, {"ic10", 1024}};
    QByteArray body;
    for (const Entry& entry : entries) {
        QImage image(entry.pixels, entry.pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        body += QByteArray(entry.type, 4) + bigEndian(quint32(png.size() + 8)) + png;
    }

    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(QByteArray("icns") + bigEndian(quint32(body.size() + 8)) + body) < 0) {
        std::fprintf(stderr, "make-icns: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
