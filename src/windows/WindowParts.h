#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QLabel;
class QWidget;

// Pieces the program's own windows share.
namespace windowparts {

// Puts `control` at a place given in the coordinates of `area`, the window's
// content area, whatever widget inside that area is its parent (a group box
// holds its controls in its own coordinates).
void place(QWidget* control, const QWidget* area, int left, int top, int width, int height);

// A label as the windows show them: not selectable, plain text, left aligned
// in the given colour unless told otherwise.
QLabel* label(QWidget* parent, const QString& text, const QColor& colour = Qt::black);

// Where a window of `window` pixels starts so that it sits in the middle of a
// screen of `screen` pixels: the difference halved in floating point and cut
// toward zero.
qint64 centred(int screen, int window);

// A key that only changes others (Shift, Control, ...). Pressed alone it is
// no key press to the windows: the desktop the program was made for reports
// such keys only as a change of the modifiers.
bool isModifierKey(int key);

} // namespace windowparts
