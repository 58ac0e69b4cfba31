// Draws our SVG pictures into files of ready pixels at build time, so that
// the program shows them as they are: no SVG is parsed or drawn, nor any
// picture decoded, while it starts, and it needs no SVG library at all.
//   render-pictures IN.svg SIZE OUT.pixels [IN.svg SIZE OUT.pixels ...]
// Each picture is drawn on a transparent square of SIZE pixels, the same way
// Qt's SVG icon engine draws one, so the pictures look as they did when the
// program drew them itself.
#include "core/PixelImage.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    // Drawing needs a GUI application but no screen; the build may run without one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 4 || (argc - 1) % 3 != 0) {
        std::fprintf(stderr, "usage: render-pictures IN.svg SIZE OUT.pixels [IN.svg SIZE OUT.pixels ...]\n");
        return 2;
    }
    for (int i = 1; i + 2 < argc; i += 3) {
        const char* in = argv[i];
        const char* out = argv[i + 2];
        bool ok = false;
        const int size = QByteArray(argv[i + 1]).toInt(&ok);
        if (!ok || size <= 0 || size > 4096) {
            std::fprintf(stderr, "render-pictures: %s is no size in pixels\n", argv[i + 1]);
            return 2;
        }
        QSvgRenderer svg(QString::fromLocal8Bit(in));
        if (!svg.isValid()) {
            std::fprintf(stderr, "render-pictures: cannot read %s\n", in);
            return 1;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        QFile file(QString::fromLocal8Bit(out));
        const QByteArray bytes = pixelimage::encode(image);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
            std::fprintf(stderr, "render-pictures: cannot write %s\n", out);
            return 1;
        }
    }
    return 0;
}
