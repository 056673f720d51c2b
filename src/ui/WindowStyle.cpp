#include "WindowStyle.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QWidget>

namespace wiedhaak {

void ApplyWindowFont(QWidget* window) {
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    window->setFont(font);
}

void WidenToFit(QLabel* label) {
    int needed = label->fontMetrics().horizontalAdvance(label->text()) + label->width() -
                 label->contentsRect().width();
    if (needed > label->width()) {
        label->resize(needed, label->height());
    }
}

void MakeRaisedPanel(QFrame* panel) {
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(1);
}

}  // namespace wiedhaak
