#include "WindowStyle.h"

#include <QFont>
#include <QFrame>
#include <QWidget>

namespace wiedhaak {

void ApplyWindowFont(QWidget* window) {
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    window->setFont(font);
}

void MakeRaisedPanel(QFrame* panel) {
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(1);
}

}  // namespace wiedhaak
