/*
 * Stores the text as given and displays it with CR and CR LF as LF.
 */
#include "windows/LineBreakLabel.h"

LineBreakLabel::LineBreakLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void LineBreakLabel::setText(const QString& text) {
    raw = text;
    QString shown = text;
    // CR LF goes first; otherwise it would become two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QLabel::setText(shown);
}
