#pragma once

#include <QAccessible>
#include <QString>

class QComboBox;
class QWidget;

// What the program's windows tell assistive technology (a screen reader over
// AT-SPI) beyond what Qt's own widgets say.
namespace accessible {

// Exposes `widget` with `role` instead of the one Qt picks for its class: a
// plain top-level widget would be a "filler", a label showing a picture
// nothing at all. With `pressable`, the widget offers a press action that
// hands it a click, as a mouse would, so that a screen reader can use it
// without giving it the keyboard focus.
void exposeAs(QWidget* widget, QAccessible::Role role, bool pressable = false);

// Names a pop-up for what it sets ("Alarm hour"), which Qt 6.4's own pop-up
// never says on Linux (its name there is the selected row). The selected
// row stays its value, and each change of it is announced.
void namePopup(QComboBox* popup, const QString& name);

// Tells assistive technology that `widget` (a window just shown) is an alert.
void announceAlert(QWidget* widget);

} // namespace accessible
