// The pictures are drawn from our SVGs into ready pixels by the build; the
// program shows those. Each must be the drawing of its own SVG, at the size
// the program uses it.
#include "core/PixelImage.h"
#include "statusmenu/PictureCache.h"

#include <QImage>
#include <QPainter>
#include <QResource>
#include <QSvgRenderer>
#include <QTemporaryDir>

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
        {":/pictures/VuduvoWBlack.pixels", "pictures/VuduvoWBlack.svg", status},
        {":/pictures/VuduvoWGreen.pixels", "pictures/VuduvoWGreen.svg", status},
        {":/pictures/VuduvoWOrange.pixels", "pictures/VuduvoWOrange.svg", status},
        {":/pictures/VuduvoWRed.pixels", "pictures/VuduvoWRed.svg", status},
        {":/pictures/VuduvoRBlack.pixels", "pictures/VuduvoRBlack.svg", status},
        {":/icons/tockwell-16.pixels", "icons/tockwell.svg", 16},
        {":/icons/tockwell-32.pixels", "icons/tockwell.svg", 32},
        {":/icons/tockwell-64.pixels", "icons/tockwell.svg", 64},
        {":/icons/tockwell-128.pixels", "icons/tockwell.svg", 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        const QImage built = pixelimage::read(QString::fromLatin1(c.resource));
        ASSERT_EQ(built.size(), QSize(c.size, c.size));
        EXPECT_EQ(built.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(largestDifference(built, drawn(QString::fromLatin1(c.svg), c.size)), 0);
        // Shown where it lies in the program's file: no copy on the heap.
        EXPECT_EQ(built.constBits(), QResource(QString::fromLatin1(c.resource)).data() + pixelimage::headerSize);
    }
}

TEST(Pictures, ReadsBackWhatItWritesAndRefusesAnythingElse) {
    QImage picture(3, 2, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgba(0, 0, 0, 0));
    picture.setPixel(0, 0, qRgba(10, 20, 30, 40));
    picture.setPixel(2, 1, qRgba(200, 100, 50, 255));
    const QByteArray good = pixelimage::encode(picture);
    ASSERT_EQ(good.size(), pixelimage::headerSize + 3 * 2 * 4);

    const auto with = [&good](int at, char byte) {
        QByteArray bytes = good;
        bytes[at] = byte;
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        bool readable;
    };
    const Case cases[] = {
        {"whole", good, true},
        {"empty", {}, false},
        {"header only", good.left(pixelimage::headerSize), false},
        {"a byte short", good.chopped(1), false},
        {"a byte over", good + 'x', false},
        {"another magic", with(0, 'P'), false},
        {"no width", with(4, 0), false},
        {"another pixel format", with(12, 2), false},
        {"too wide", with(6, 1), false}, // 65539 pixels
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const QImage read = pixelimage::read(path);
        EXPECT_EQ(!read.isNull(), c.readable);
        if (c.readable) {
            EXPECT_EQ(read, picture);
        }
    }
    EXPECT_TRUE(pixelimage::read(folder.filePath(QStringLiteral("missing"))).isNull());
}

} // namespace
