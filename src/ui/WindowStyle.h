#pragma once

class QFrame;
class QWidget;

namespace wiedhaak {

// The font of every window: a sans-serif face 11 pixels high, as the windows were laid out for.
void ApplyWindowFont(QWidget* window);

// A panel with a raised bevel one pixel wide and no caption.
void MakeRaisedPanel(QFrame* panel);

}  // namespace wiedhaak
