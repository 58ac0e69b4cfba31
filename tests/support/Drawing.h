#pragma once

#include <QImage>
#include <QRect>

class QLabel;

// What a label really draws, taken from offscreen renderings of the widget:
// at its own size, and with room to spare where a text too long for it would
// run on: below a label that wraps its lines, to the right of one that does
// not. For wrapping labels that hold their text at the top and single-line
// labels that hold it at the left.
struct DrawnText {
    // The label as drawn at its own size.
    QImage shown;
    // The same label drawn with room to spare, cut back to its own size.
    QImage unclipped;
    // Where the drawn text lies in the roomy drawing, in the label's coordinates.
    QRect ink;
};
DrawnText drawnText(QLabel* label);

// The whole text is drawn within the label: nothing of it lies beyond the
// label's edges, and what the label shows is exactly its roomy drawing.
bool drawnWhole(QLabel* label);

// The mean difference of two images of one size, over every channel of every
// pixel (un-premultiplied), from 0 (the same) to 255.
double meanDifference(const QImage& a, const QImage& b);
