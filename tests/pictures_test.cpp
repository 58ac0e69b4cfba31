// The pictures are drawn from our SVGs into PNGs by the build; the program
// shows those. Each must be the drawing of its own SVG, at the size the
// program uses it.
#include "statusmenu/PictureCache.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QImage drawn(const QString& svg, int size) {
    QSvgRenderer renderer(QStringLiteral(TOCKWELL_RESOURCES_DIR "/") + svg);
    EXPECT_TRUE(renderer.isValid()) << svg.toStdString();
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

TEST(Pictures, EachBuiltPictureIsItsSvgDrawnAtItsSize) {
    struct Case {
        const char* resource;
        const char* svg;
        int size;
    };
    const int status = PictureCache::renderSize;
    const Case cases[] = {
        {":/pictures/VuduvoWBlack.png", "pictures/VuduvoWBlack.svg", status},
        {":/pictures/VuduvoWGreen.png", "pictures/VuduvoWGreen.svg", status},
        {":/pictures/VuduvoWOrange.png", "pictures/VuduvoWOrange.svg", status},
        {":/pictures/VuduvoWRed.png", "pictures/VuduvoWRed.svg", status},
        {":/pictures/VuduvoRBlack.png", "pictures/VuduvoRBlack.svg", status},
        {":/icons/tockwell-16.png", "icons/tockwell.svg", 16},
        {":/icons/tockwell-32.png", "icons/tockwell.svg", 32},
        {":/icons/tockwell-64.png", "icons/tockwell.svg", 64},
        {":/icons/tockwell-128.png", "icons/tockwell.svg", 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        const QImage built =
            QImage(QString::fromLatin1(c.resource)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(built.size(), QSize(c.size, c.size));
        // Stored without premultiplied alpha, PNG may round a half-transparent
        // edge pixel by one.
        EXPECT_LE(largestDifference(built, drawn(QString::fromLatin1(c.svg), c.size)), 1);
    }
}

} // namespace
