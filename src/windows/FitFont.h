#pragma once

#include <QStringList>

class QLabel;

// Shrinks the label's font, in small steps, until each of `texts` fits the
// label's fixed size (wrapped, where the label wraps); a font that already
// fits stays as it is. The windows' sizes are fixed, but desktops differ in
// their default font.
void fitFont(QLabel* label, const QStringList& texts);
