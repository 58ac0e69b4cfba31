/*
 * Turns the windows' fixed design coordinates into pixels that grow with the application font, and
 * gives labels and centring a common form. layoutScale feeds scaled, and place uses scaled for
 * every edge; label is built on dress.
 */
#include "windows/WindowParts.h"

#include "core/TextForms.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>

#include <cmath>

namespace windowparts {

namespace {
// The font size the windows' layout was drawn for, in points.
constexpr double designPoints = 9.0;
} // namespace

double layoutScale() {
    const QFont font = QApplication::font();
    double points = font.pointSizeF();
    // A font set in pixels reports a point size of -1, so the size is taken from the font as
    // resolved instead.
    if (points <= 0)
        points = QFontInfo(font).pointSizeF();
    // Example: a 12-point font gives 12 / 9 = 1.333, while an 8-point font gives 1.0, so the
    // layout never shrinks.
    return points > designPoints ? points / designPoints : 1.0;
}

int scaled(int designUnits) {
    return int(std::lround(designUnits * layoutScale()));
}

void place(QWidget* control, const QWidget* area, int left, int top, int width, int height) {
    // Edges are scaled and sizes are taken from them. At scale 1.333, left 10 and width 20 give
    // edges 13 and 40, a width of 27, and a control starting at 30 begins at pixel 40.
    const int right = scaled(left + width);
    const int bottom = scaled(top + height);
    left = scaled(left);
    top = scaled(top);
    width = right - left;
    height = bottom - top;
    QPoint origin(left, top);
    if (QWidget* parent = control->parentWidget(); parent != nullptr && parent != area)
        origin -= parent->mapTo(area, QPoint(0, 0));
    control->setGeometry(QRect(origin, QSize(width, height)));
}

QLabel* label(QWidget* parent, const QString& text, const QColor& colour) {
    auto* label = new QLabel(parent);
    dress(label, colour);
    label->setText(text);
    return label;
}

void dress(QLabel* label, const QColor& colour) {
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Example: a screen of 900 and a window of 185 give 357.5, which is cut to 357.
qint64 centred(int screen, int window) {
    return cutToInteger((double(screen) - double(window)) / 2.0);
}

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

} // namespace windowparts
