/*
 * Measures what a QLabel really paints by rendering it offscreen and comparing pixels. drawnText
 * renders the label at its own size and again in a larger box, and takes the ink as the bounding
 * box of every pixel that differs from the larger drawing's bottom-right corner. drawnWhole builds
 * on it to tell whether any text is cut off, and meanDifference compares two images channel by
 * channel.
 */
#include "support/Drawing.h"

#include <QLabel>

#include <cstdlib>

namespace {

QImage render(QLabel* label, QSize size) {
    // The label's own size is put back after rendering, so a check leaves the widget as it found
    // it.
    const QSize own = label->size();
    label->resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Filled with the background colour first, so unpainted pixels match the corner sample taken
    // later.
    image.fill(label->palette().color(label->backgroundRole()));
    label->render(&image);
    label->resize(own);
    return image;
}

} // namespace

DrawnText drawnText(QLabel* label) {
    DrawnText drawn;
    drawn.shown = render(label, label->size());
    const QSize room =
        label->wordWrap() ? QSize(label->width(), label->height() * 10) : QSize(label->width() * 4, label->height());
    const QImage roomy = render(label, room);
    drawn.unclipped = roomy.copy(QRect(QPoint(0, 0), label->size()));
    // The far corner holds no text.
    const QRgb background = roomy.pixel(roomy.width() - 1, roomy.height() - 1);
    for (int y = 0; y < roomy.height(); ++y) {
        for (int x = 0; x < roomy.width(); ++x) {
            if (roomy.pixel(x, y) != background)
                drawn.ink |= QRect(x, y, 1, 1);
        }
    }
    return drawn;
}

bool drawnWhole(QLabel* label) {
    const DrawnText drawn = drawnText(label);
    // All three must hold: some ink, ink inside the label's rectangle, and the drawing at its own
    // size equal to the roomy one cut back; clipped text fails the last.
    return !drawn.ink.isEmpty() && QRect(QPoint(0, 0), label->size()).contains(drawn.ink) &&
           drawn.shown == drawn.unclipped;
}

double meanDifference(const QImage& a, const QImage& b) {
    // Mismatched sizes or a null image give the maximum, 255.
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y), q = second.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
                   std::abs(qAlpha(p) - qAlpha(q));
        }
    }
    // The sum is divided by four channels per pixel: a 2 x 1 pair that differs by 255 in one
    // channel of one pixel gives 255 / 8, about 31.9.
    return double(sum) / (4.0 * first.width() * first.height());
}
