#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QLabel;
class QWidget;

// Pieces the program's own windows share.
namespace windowparts {

// How much the windows' fixed layout grows with the user's font: the ratio of
// the application font to the size the layout was drawn for, never below 1.
double layoutScale();

// A length or position of the layout, given in design units, in pixels.
int scaled(int designUnits);

// Puts `control` at a place given in the coordinates of `area`, the window's
// content area, whatever widget inside that area is its parent (a group box
// holds its controls in its own coordinates). Positions and sizes are in
// design units: each edge is scaled, so that controls which meet at the
// layout's own size still meet.
void place(QWidget* control, const QWidget* area, int left, int top, int width, int height);

// A label as the windows show them: not selectable, plain text, left aligned
// in the given colour unless told otherwise.
QLabel* label(QWidget* parent, const QString& text, const QColor& colour = Qt::black);
// Gives a label made elsewhere the same settings, without its text.
void dress(QLabel* label, const QColor& colour = Qt::black);

// Where a window of `window` pixels starts so that it sits in the middle of a
// screen of `screen` pixels: the difference halved in floating point and cut
// toward zero.
qint64 centred(int screen, int window);

// A key that only changes others (Shift, Control, ...). Pressed alone it is
// no key press to the windows: the desktop the program was made for reports
// such keys only as a change of the modifiers.
bool isModifierKey(int key);

} // namespace windowparts
