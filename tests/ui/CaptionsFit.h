#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

namespace wiedhaak::test {

// Checks that every label and button of the window shows its caption whole in its own font: labels in
// width and height, buttons in width (a radio button less its mark). Qt's own file dialogs are left out.
inline void VerifyCaptionsFit(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->window() != window || label->text().isEmpty()) {
            continue;
        }
        const QString text = label->text();
        QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width(),
                 qPrintable(window->windowTitle() + ": " + text));
        QVERIFY2(label->fontMetrics().height() <= label->height(),
                 qPrintable(window->windowTitle() + ": " + text));
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->window() != window || button->text().isEmpty()) {
            continue;
        }
        const int room = button->width() - (qobject_cast<QRadioButton*>(button) ? 24 : 0);
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= room,
                 qPrintable(window->windowTitle() + ": " + button->text()));
    }
}

}  // namespace wiedhaak::test
