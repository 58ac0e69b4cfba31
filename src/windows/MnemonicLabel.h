#pragma once

#include <QLabel>

// A label that gives the keyboard focus to the control beside it (its buddy)
// when Alt and its access letter are pressed, the letter underlined in its
// text. text() returns the text as set, without the marker; the first
// occurrence of the letter (in either case) is the one marked.
class MnemonicLabel : public QLabel {
    Q_OBJECT
public:
    MnemonicLabel(QWidget* parent, QChar letter);
    void setText(const QString& text);
    QString text() const { return plain; }

private:
    QChar letter;
    QString plain;
};
