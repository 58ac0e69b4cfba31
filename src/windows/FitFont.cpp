#include "windows/FitFont.h"

#include <QFontMetrics>
#include <QLabel>

#include <limits>

void fitFont(QLabel* label, const QStringList& texts) {
    const QRect area = label->contentsRect();
    const auto fits = [&](const QFont& font) {
        const QFontMetrics metrics(font);
        for (QString text : texts) {
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            if (label->wordWrap()) {
                const QRect needed = metrics.boundingRect(QRect(0, 0, area.width(), std::numeric_limits<int>::max()),
                                                          int(label->alignment()) | Qt::TextWordWrap, text);
                if (needed.height() > area.height())
                    return false;
            } else if (metrics.horizontalAdvance(text) > area.width()) {
                return false;
            }
        }
        return true;
    };
    // Never below a size that can still be read.
    constexpr double smallestPoints = 6.0;
    constexpr int smallestPixels = 8;
    QFont font = label->font();
    while (!fits(font)) {
        if (font.pointSizeF() > 0) {
            if (font.pointSizeF() - 0.5 < smallestPoints)
                break;
            font.setPointSizeF(font.pointSizeF() - 0.5);
        } else {
            if (font.pixelSize() - 1 < smallestPixels)
                break;
            font.setPixelSize(font.pixelSize() - 1);
        }
    }
    if (font != label->font())
        label->setFont(font);
}
