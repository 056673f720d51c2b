#pragma once

class QFrame;
class QLabel;
class QWidget;

namespace wiedhaak {

// The font of every window: a sans-serif face 11 pixels high, as the windows were laid out for.
void ApplyWindowFont(QWidget* window);

// Widens the label when its text needs more room than its layout gives, in the window's own font: the
// layout was made for a narrower font than this system has. Never narrows it.
void WidenToFit(QLabel* label);

// A panel with a raised bevel one pixel wide and no caption.
void MakeRaisedPanel(QFrame* panel);

}  // namespace wiedhaak
