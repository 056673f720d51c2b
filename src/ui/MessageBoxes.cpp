// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBoxes.h"

#include "WindowStyle.h"

#include <QMessageBox>

namespace wiedhaak {

namespace {

// Both public functions come through here and differ only in the icon; exec blocks until the user
// closes the box, which lives on the stack.
void Show(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, "Wiedhaak", text, QMessageBox::Ok, parent);
    // The box must have its final size before it is centred.
    box.adjustSize();
    CenterOnScreen(&box);
    box.exec();
}

}  // namespace

void ShowMessage(QWidget* parent, const QString& text) {
    Show(parent, QMessageBox::NoIcon, text);
}

void ShowErrorMessage(QWidget* parent, const QString& text) {
    Show(parent, QMessageBox::Critical, text);
}

}  // namespace wiedhaak
