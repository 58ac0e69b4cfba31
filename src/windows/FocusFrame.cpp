/*
 * Puts a proxy style on a window's push buttons and combo boxes. The style draws a focused control
 * as the base style would without focus, then strokes a rounded frame in the palette's highlight
 * colour over it. One style object serves every window; it is made on first use and parented to
 * the application.
 */
#include "windows/FocusFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

namespace {

class FocusFrameStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto draw = [&](const QStyleOption* drawn) { QProxyStyle::drawControl(element, drawn, painter, widget); };
        // Every unfocused control, and every other element, goes straight to the base style.
        if (element == CE_PushButton && (option->state & State_HasFocus))
            drawWithOwnFrame<QStyleOptionButton>(option, painter, draw);
        else
            draw(option);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto draw = [&](const QStyleOptionComplex* drawn) {
            QProxyStyle::drawComplexControl(control, drawn, painter, widget);
        };
        if (control == CC_ComboBox && (option->state & State_HasFocus))
            drawWithOwnFrame<QStyleOptionComboBox>(option, painter, draw);
        else
            draw(option);
    }

private:
    // Draws the focused control as the platform style draws it without the
    // focus, then the frame over it.
    template <typename Option, typename Draw>
    static void drawWithOwnFrame(const QStyleOption* option, QPainter* painter, const Draw& draw) {
        // A copy of the option, so that the caller's option keeps its focus flag. The frame itself
        // uses the original's rect and palette.
        Option plain(*qstyleoption_cast<const Option*>(option));
        plain.state &= ~State_HasFocus;
        draw(&plain);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPen pen(option->palette.color(QPalette::Highlight), 2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // The inset keeps the 2-pixel stroke inside the rect: a 100×20 rect gives a frame path
        // from 1.5 to 98.5 across, and the stroke covers 0.5 to 99.5.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
        painter->restore();
    }
};

QStyle* focusFrameStyle() {
    // Made once, on the style the application has; the application owns it.
    static QPointer<QStyle> style;
    // QPointer turns null if the application deletes the style, and the next call then makes a new
    // one.
    if (!style) {
        style = new FocusFrameStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void showFocusFrames(QWidget* window) {
    QStyle* style = focusFrameStyle();
    // findChildren searches recursively, so controls nested in group boxes are included. Controls
    // added after this call keep their own style.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (qobject_cast<QPushButton*>(control) != nullptr || qobject_cast<QComboBox*>(control) != nullptr)
            control->setStyle(style);
    }
}
