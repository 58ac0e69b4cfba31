/*
 * Keeps the text as given and displays it with its ampersands doubled and a marker before the
 * access letter.
 */
#include "windows/MnemonicLabel.h"

MnemonicLabel::MnemonicLabel(QWidget* parent, QChar letter) : QLabel(parent), letter(letter) {}

void MnemonicLabel::setText(const QString& text) {
    plain = text;
    QString marked = text;
    // A text's own ampersands show as such.
    marked.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // A null letter marks nothing. A letter missing from the text leaves the label without a
    // mnemonic.
    if (!letter.isNull()) {
        const qsizetype at = marked.indexOf(letter, 0, Qt::CaseInsensitive);
        if (at >= 0)
            marked.insert(at, QLatin1Char('&'));
    }
    QLabel::setText(marked);
}
