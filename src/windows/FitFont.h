#pragma once

#include <QStringList>

class QLabel;

// Shrinks the label's font, in small steps, until each of `texts` fits the
// label's fixed size (wrapped, where the label wraps); a font that already
// fits stays as it is, and no font goes below the application's, the size
// the user chose: only a label drawn larger than that gives way.
void fitFont(QLabel* label, const QStringList& texts);

// Whether `text` (CR breaking lines as LF does) fits the label's size in its own font.
bool textFits(const QLabel* label, QString text);
