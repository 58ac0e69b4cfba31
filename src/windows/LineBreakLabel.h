#pragma once

#include <QLabel>

// A label whose text may break its lines with CR as well as LF, as texts
// joined from the program's own pieces do. text() returns the text as set;
// only the display turns every CR, LF and CR LF into a line break.
class LineBreakLabel : public QLabel {
    Q_OBJECT
public:
    explicit LineBreakLabel(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return raw; }

private:
    QString raw;
};
