// The pictures are drawn from our SVGs into ready pixels by the build; the
// program shows those. Each must be there at the size the program uses it,
// and show what its name says: a clock of its colour on a clear ground.
#include "core/PixelImage.h"
#include "statusmenu/PictureCache.h"
#include "support/Drawing.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// Relative luminance and contrast ratio as the web's accessibility
// guidelines define them: 1 for the same colour, 21 for black on white.
double luminance(QRgb colour) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How much of the clock is lost in the panel at one size. The picture is
// scaled as the status item hands it to the tray and laid over the panel's
// colour; every pixel of less than 3:1 against the panel reads as panel. From
// the picture's edge, such pixels are followed side to side as far as they
// reach (a line of pixels that touch at their corners reads as unbroken). A
// legible clock stops them at its rim: they reach none of its body, the
// pixels lying deeper than its rim inside what it covers (save its light ring).
// Returns the share of the body they reach: 0 for a clock that stands out.
double bodyLostIn(const QImage& picture, int size, QRgb panel, double opacity) {
    const QImage scaled = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    QImage shown(scaled.size(), QImage::Format_RGB32);
    shown.fill(panel);
    {
        QPainter painter(&shown);
        painter.setOpacity(opacity);
        painter.drawImage(0, 0, scaled);
    }
    const int w = scaled.width(), h = scaled.height();
    const auto at = [w](int x, int y) { return y * w + x; };

    // Depth of each pixel inside the clock: steps (corner to corner too) to the
    // nearest pixel of ground, which is what is less than half covered and
    // the light ring: meant to vanish into a light panel, the ring is not the
    // clock, and may pool wide where the clock's parts come near each other.
    const auto ground = [&scaled](int x, int y) {
        const QColor colour = QColor::fromRgba(scaled.pixel(x, y));
        return colour.alpha() < 128 || (colour.lightness() > 225 && colour.hslSaturation() < 40);
    };
    std::vector<int> depth(w * h, -1);
    std::vector<QPoint> queue;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (ground(x, y)) {
                depth[at(x, y)] = 0;
                queue.emplace_back(x, y);
            }
        }
    }
    // Follows TODO, growing as it goes, to the neighbours of each point: all
    // eight, or only the four that share a side.
    const auto spread = [&](std::vector<QPoint>& todo, bool corners, const auto& step) {
        for (std::size_t i = 0; i < todo.size(); ++i) {
            const QPoint p = todo[i];
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((corners || dx == 0 || dy == 0) && p.x() + dx >= 0 && p.x() + dx < w && p.y() + dy >= 0 &&
                        p.y() + dy < h)
                        step(p, QPoint(p.x() + dx, p.y() + dy), todo);
        }
    };
    spread(queue, true, [&](QPoint from, QPoint to, std::vector<QPoint>& todo) {
        if (depth[at(to.x(), to.y())] < 0) {
            depth[at(to.x(), to.y())] = depth[at(from.x(), from.y())] + 1;
            todo.push_back(to);
        }
    });

    std::vector<bool> reached(w * h, false);
    const auto panelLike = [&](int x, int y) { return contrast(shown.pixel(x, y), panel) < 3.0; };
    std::vector<QPoint> fill;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && panelLike(x, y)) {
                reached[at(x, y)] = true;
                fill.emplace_back(x, y);
            }
        }
    }
    spread(fill, false, [&](QPoint, QPoint to, std::vector<QPoint>& todo) {
        if (!reached[at(to.x(), to.y())] && panelLike(to.x(), to.y())) {
            reached[at(to.x(), to.y())] = true;
            todo.push_back(to);
        }
    });

    // The rim: room for a dark ring a pixel wide at 16 pixels, and a pixel
    // where it blends into the light one.
    const int rim = std::max(2, w * 5 / 64);
    int body = 0, lost = 0;
    for (int i = 0; i < w * h; ++i) {
        if (depth[i] > rim) {
            ++body;
            lost += reached[i] ? 1 : 0;
        }
    }
    EXPECT_GT(body, 0) << "no body at " << size << " pixels";
    return body ? double(lost) / body : 1.0;
}

TEST(Pictures, EveryStatusPictureStandsOutOnEveryPanel) {
    // Panels as their desktops come, with the sizes trays draw icons at.
    struct Panel {
        const char* name;
        QRgb colour;
        double opacity; // what the host lays over the picture
    };
    const Panel panels[] = {
        {"GNOME Shell's top bar (its extension draws icons at 240/255)", qRgb(0, 0, 0), 240.0 / 255},
        {"KDE Breeze light", qRgb(239, 240, 241), 1},
        {"KDE Breeze dark", qRgb(49, 54, 59), 1},
        {"KDE Breeze's complementary (dark) colours", qRgb(42, 46, 50), 1},
        {"XFCE, dark as it ships (Adwaita dark)", qRgb(0x35, 0x35, 0x35), 1},
        {"XFCE, light (Adwaita)", qRgb(0xf6, 0xf5, 0xf4), 1},
        {"LXQt (Clearlooks)", qRgb(0xed, 0xec, 0xeb), 1},
        {"waybar in our tests", qRgb(0xdd, 0xdd, 0xdd), 1},
        {"white", qRgb(255, 255, 255), 1},
    };
    const char* const pictures[] = {":/pictures/VuduvoWBlack.pixels", ":/pictures/VuduvoWGreen.pixels",
                                    ":/pictures/VuduvoWOrange.pixels", ":/pictures/VuduvoWRed.pixels",
                                    ":/pictures/VuduvoRBlack.pixels"};
    for (const char* resource : pictures) {
        const QImage picture = pixelimage::read(QString::fromLatin1(resource));
        ASSERT_FALSE(picture.isNull()) << resource;
        for (const Panel& panel : panels) {
            for (const int size : {16, 22, 32}) {
                EXPECT_EQ(bodyLostIn(picture, size, panel.colour, panel.opacity), 0.0)
                    << resource << " on " << panel.name << " at " << size << " pixels";
            }
        }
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
