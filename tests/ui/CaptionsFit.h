// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WindowStyle.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QWidget>

namespace wiedhaak::test {

// Checks that every label and button of the window shows its caption whole in its own font: labels in
// width and height, buttons in width with the room their frame and mark take. Qt's own file dialogs are
// left out.
inline void VerifyCaptionsFit(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->window() != window || label->text().isEmpty()) {
            continue;
        }
        const QString text = label->text();
        if (label->wordWrap()) {
            const QRect needed = label->fontMetrics().boundingRect(
                label->contentsRect(), Qt::TextWordWrap | label->alignment(), text);
            QVERIFY2(label->contentsRect().contains(needed), qPrintable(window->windowTitle() + ": " + text));
            continue;
        }
        QVERIFY2(
            label->fontMetrics().horizontalAdvance(text) + TextIndent(label) <= label->contentsRect().width(),
            qPrintable(window->windowTitle() + ": " + text));
        QVERIFY2(label->fontMetrics().height() <= label->height(),
                 qPrintable(window->windowTitle() + ": " + text));
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // A hidden button (a total of none) shows no caption; it is sized when it is shown.
        if (button->window() != window || button->text().isEmpty() || !button->isVisibleTo(window)) {
            continue;
        }
        int frame = 4;
        if (qobject_cast<QRadioButton*>(button)) {
            frame = button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                    button->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
        }
        // Blanks around a caption only pad it: what must show is the text between them.
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text().trimmed()) + frame <= button->width(),
                 qPrintable(window->windowTitle() + ": " + button->text()));
        QVERIFY2(button->fontMetrics().height() <= button->height(),
                 qPrintable(window->windowTitle() + ": " + button->text()));
    }
}

// Where a control shows itself in its parent: a label by its text alone, since labels laid out in pixels
// may overlap where their texts do not; any other control by its whole rectangle.
inline QRect Shown(QWidget* widget) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label) {
        return widget->geometry();
    }
    if (label->wordWrap()) {
        return label->geometry();
    }
    const QFontMetrics metrics = label->fontMetrics();
    const QSize text(metrics.horizontalAdvance(label->text()), metrics.height());
    const QRect box =
        QStyle::alignedRect(label->layoutDirection(), label->alignment(), text, label->contentsRect());
    return box.translated(label->pos());
}

// Checks that the window's controls (labels, edit boxes, buttons, memos, group boxes) lie wholly inside
// their parents and that no two of them with the same parent overlap. Widgets named in `mayOverlap` are
// passed over, and so are the tool bar's own parts.
inline void VerifyNothingOverlaps(QWidget* window, const QList<QWidget*>& mayOverlap = {}) {
    auto isControl = [&](QWidget* widget) {
        return widget->isVisibleTo(window) && !mayOverlap.contains(widget) &&
               (qobject_cast<QLabel*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                qobject_cast<QAbstractButton*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
                qobject_cast<QGroupBox*>(widget));
    };
    QList<QWidget*> parents = window->findChildren<QWidget*>();
    parents << window;
    for (QWidget* parent : parents) {
        if (parent->window() != window || !parent->isVisibleTo(window)) {
            continue;
        }
        QList<QWidget*> controls;
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (isControl(child) && child->objectName() != "qt_toolbar_ext_button") {
                controls << child;
            }
        }
        for (int i = 0; i < controls.size(); ++i) {
            const QString name = window->windowTitle() + ": " + controls[i]->metaObject()->className() + " " +
                                 controls[i]->objectName() + " " + controls[i]->property("text").toString();
            QVERIFY2(parent->rect().contains(Shown(controls[i])), qPrintable("outside its parent: " + name));
            for (int j = i + 1; j < controls.size(); ++j) {
                QVERIFY2(!Shown(controls[i]).intersects(Shown(controls[j])),
                         qPrintable("overlaps " + controls[j]->property("text").toString() + ": " + name));
            }
        }
    }
    // Every tool button is on the bar itself, none put away behind the bar's extension.
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        for (QAbstractButton* button : bar->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
            if (button->objectName() != "qt_toolbar_ext_button") {
                QVERIFY2(button->isVisibleTo(window), qPrintable("put away: " + button->text()));
            }
        }
    }
}

// Both of the above.
inline void VerifyLayout(QWidget* window, const QList<QWidget*>& mayOverlap = {}) {
    VerifyCaptionsFit(window);
    if (!QTest::currentTestFailed()) {
        VerifyNothingOverlaps(window, mayOverlap);
    }
}

}  // namespace wiedhaak::test
