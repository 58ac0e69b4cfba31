/*
 * Shrinks a label's font until given texts fit the label's contents rectangle, measuring each text
 * with a candidate font. Wrapped texts are checked by height at the label's width, unwrapped ones
 * by width. fitFont steps down from the label's own font and never below the application font's
 * size; textFits checks one text in the label's current font.
 */
#include "windows/FitFont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

#include <limits>

namespace {
bool fitsIn(const QLabel* label, const QFont& font, const QStringList& texts) {
    const QRect area = label->contentsRect();
    const QFontMetrics metrics(font);
    for (QString text : texts) {
        // boundingRect breaks lines at LF, so CR is made to break them too.
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (label->wordWrap()) {
            // The height is unbounded, so this returns the height the wrapped text needs at the
            // area's width.
            const QRect needed = metrics.boundingRect(QRect(0, 0, area.width(), std::numeric_limits<int>::max()),
                                                      int(label->alignment()) | Qt::TextWordWrap, text);
            if (needed.height() > area.height())
                return false;
        } else if (metrics.horizontalAdvance(text) > area.width()) {
            return false;
        }
    }
    return true;
}
} // namespace

bool textFits(const QLabel* label, QString text) {
    return fitsIn(label, label->font(), {text});
}

void fitFont(QLabel* label, const QStringList& texts) {
    const auto fits = [&](const QFont& font) { return fitsIn(label, font, texts); };
    // Never below the size the user chose for the desktop's text: the layout
    // grows with it instead (windowparts::layoutScale).
    const QFont user = QApplication::font();
    // A font set in pixels has no point size and one set in points has no pixel size, so each
    // floor has a fallback.
    const double smallestPoints = user.pointSizeF() > 0 ? user.pointSizeF() : 6.0;
    const int smallestPixels = user.pixelSize() > 0 ? user.pixelSize() : 8;
    QFont font = label->font();
    while (!fits(font)) {
        // Points step down by half a point and pixels by one. A step below the floor stops the
        // loop even if the text still overflows. For example, 12pt against a 10pt floor tries
        // 11.5, 11, and so on, down to 10 at most.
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
    // A label whose text already fits keeps its font untouched.
    if (font != label->font())
        label->setFont(font);
}
