#include "MessageBoxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace wiedhaak {

namespace {

void Show(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, "Wiedhaak", text, QMessageBox::Ok, parent);
    box.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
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
