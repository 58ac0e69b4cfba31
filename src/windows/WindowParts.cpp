#include "windows/WindowParts.h"

#include "core/TextForms.h"

#include <QLabel>

namespace windowparts {

void place(QWidget* control, const QWidget* area, int left, int top, int width, int height) {
    QPoint origin(left, top);
    if (QWidget* parent = control->parentWidget(); parent != nullptr && parent != area)
        origin -= parent->mapTo(area, QPoint(0, 0));
    control->setGeometry(QRect(origin, QSize(width, height)));
}

QLabel* label(QWidget* parent, const QString& text, const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setText(text);
    return label;
}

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
