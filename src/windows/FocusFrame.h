#pragma once

class QWidget;

// Gives the push buttons and pop-ups of `window` a focus frame of their own:
// drawn from the moment a control has the focus (not only after the first
// Tab, as the platform style does) and unlike the default button's frame, a
// thick line in the highlight colour.
void showFocusFrames(QWidget* window);
