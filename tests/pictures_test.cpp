// The pictures are drawn from our SVGs into ready pixels by the build; the
// program shows those. Each must be there at the size the program uses it,
// and show what its name says: a clock of its colour on a clear ground.
#include "core/PixelImage.h"
#include "statusmenu/PictureCache.h"
#include "support/Drawing.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QResource>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// How a picture looks, roughly: the share of it that is drawn, and of what
// is drawn the share in a strong colour and that colour's hue.
struct Look {
    double drawn = 0;
    double coloured = 0;
    int hue = -1;
};

Look lookOf(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    qint64 drawn = 0, coloured = 0, red = 0, green = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.alpha() < 128)
                continue;
            ++drawn;
            if (c.hsvSaturation() < 100 || c.value() < 60)
                continue;
            ++coloured;
            red += c.red();
            green += c.green();
            blue += c.blue();
        }
    }
    Look look;
    look.drawn = double(drawn) / (image.width() * image.height());
    if (drawn > 0)
        look.coloured = double(coloured) / drawn;
    if (coloured > 0)
        look.hue = QColor(int(red / coloured), int(green / coloured), int(blue / coloured)).hsvHue();
    return look;
}

TEST(Pictures, EachBuiltPictureIsAClockOfItsColourAtItsSize) {
    enum Colour { Dark, Green, Orange, Red };
    struct Case {
        const char* resource;
        int size;
        Colour colour;
    };
    const int status = PictureCache::renderSize;
    const Case cases[] = {
        {":/pictures/VuduvoWBlack.pixels", status, Dark},
        {":/pictures/VuduvoWGreen.pixels", status, Green},
        {":/pictures/VuduvoWOrange.pixels", status, Orange},
        {":/pictures/VuduvoWRed.pixels", status, Red},
        {":/pictures/VuduvoRBlack.pixels", status, Dark},
        {":/icons/tockwell-16.pixels", 16, Red},
        {":/icons/tockwell-32.pixels", 32, Red},
        {":/icons/tockwell-64.pixels", 64, Red},
        {":/icons/tockwell-128.pixels", 128, Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        const QImage built = pixelimage::read(QString::fromLatin1(c.resource));
        ASSERT_EQ(built.size(), QSize(c.size, c.size));
        EXPECT_EQ(built.format(), QImage::Format_ARGB32_Premultiplied);
        // Shown where it lies in the program's file: no copy on the heap.
        EXPECT_EQ(built.constBits(), QResource(QString::fromLatin1(c.resource)).data() + pixelimage::headerSize);

        // A clock on a clear ground, neither blank nor a filled square.
        for (const QPoint corner : {QPoint(0, 0), QPoint(c.size - 1, 0), QPoint(0, c.size - 1)})
            EXPECT_EQ(qAlpha(built.pixel(corner)), 0) << corner.x() << "," << corner.y();
        const Look look = lookOf(built);
        EXPECT_GT(look.drawn, 0.3);
        EXPECT_LT(look.drawn, 0.9);
        switch (c.colour) {
        case Dark:
            EXPECT_LT(look.coloured, 0.02);
            break;
        case Green:
            EXPECT_GT(look.coloured, 0.4);
            EXPECT_TRUE(look.hue > 90 && look.hue < 150) << look.hue;
            break;
        case Orange:
            EXPECT_GT(look.coloured, 0.4);
            EXPECT_TRUE(look.hue > 18 && look.hue < 45) << look.hue;
            break;
        case Red:
            EXPECT_GT(look.coloured, 0.4);
            EXPECT_TRUE(look.hue >= 0 && (look.hue < 12 || look.hue > 345)) << look.hue;
            break;
        }
    }
    // The ringing clock is not the idle one.
    EXPECT_GT(meanDifference(pixelimage::read(QStringLiteral(":/pictures/VuduvoWBlack.pixels")),
                             pixelimage::read(QStringLiteral(":/pictures/VuduvoRBlack.pixels"))),
              10.0);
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
