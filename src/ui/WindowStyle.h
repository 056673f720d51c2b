// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractButton;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace wiedhaak {

// The frames of the program's windows; all are of fixed size, with no minimise or maximise box.
enum class Frame {
    Main,            // the main window: a title bar with a close box, and an entry in the task bar
    Dialog,          // a dialog: a title bar with a close box
    ToolWindow,      // a small title bar with a close box
    NoTitleButtons,  // a dialog title bar without any button
};

// Gives a window its caption, frame, fixed client size, the button-face background and the window font.
void SetUpFixedWindow(QWidget* window, const char* caption, int width, int height, Frame frame);

// Places the window at the centre of the screen.
void CenterOnScreen(QWidget* window);

// The font of every window: the system's own where it has the one the windows were laid out for, else a
// sans-serif face 11 pixels high.
void ApplyWindowFont(QWidget* window);

// How far the label sets its text in from the edge it is aligned to.
int TextIndent(const QLabel* label);

// Widens or heightens the label when its text needs more room than its layout gives, in the window's own
// font: the layout was made for a smaller font than this system may have. Never shrinks it.
void GrowToFit(QLabel* label);

// Widens or heightens the button when its caption, without the blanks around it, needs more room than its
// layout gives (with the room its frame and, for a radio button, its mark take). Never shrinks it.
void GrowToFit(QAbstractButton* button);

// Makes the window as much larger as its controls grown to their texts need. Below a label grown taller
// than the space above the control under it, everything moves down, and its panel and the window grow with
// it. When a control reaches into the window's right margin, the window grows by as much, and so does every
// control that spans its parent to within that margin (panels, bars, edit boxes); the others keep their
// places.
void GrowToContents(QWidget* window, int margin);

// Gives a memo without scroll bars the largest font in which every line of its text stays one line and all
// of them fit in its height: the window's face first, then a condensed face, a pixel smaller each time.
void FitTextToMemo(QPlainTextEdit* memo);

// A panel with a raised bevel one pixel wide and no caption.
void MakeRaisedPanel(QFrame* panel);

}  // namespace wiedhaak
