// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramDialog.h"

#include "WindowStyle.h"

#include <QKeyEvent>
#include <QPushButton>

namespace wiedhaak {

// Replaces the key handling and first placement of QDialog. Escape and Enter are accepted here and
// never reach QDialog, which would close the window or press a default button; other keys pass
// through.
void ProgramDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            event->accept();
            return;
        case Qt::Key_Enter:
        case Qt::Key_Return:
            if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
                button->click();
            }
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void ProgramDialog::showEvent(QShowEvent* event) {
    // A dialog object can be hidden and shown again; the flag keeps later showings from moving it.
    if (!shownBefore_) {
        shownBefore_ = true;
        CenterOnScreen(this);
    }
    QDialog::showEvent(event);
}

}  // namespace wiedhaak
