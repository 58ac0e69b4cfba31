#include "support/Drawing.h"

#include <QLabel>

namespace {

QImage render(QLabel* label, QSize size) {
    const QSize own = label->size();
    label->resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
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
    return !drawn.ink.isEmpty() && QRect(QPoint(0, 0), label->size()).contains(drawn.ink) &&
           drawn.shown == drawn.unclipped;
}
