// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowStyle.h"

#include "PlatformLook.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

namespace wiedhaak {

void SetUpFixedWindow(QWidget* window, const char* caption, int width, int height, Frame frame) {
    window->setWindowTitle(caption);
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags |= frame == Frame::Main ? Qt::Window : frame == Frame::ToolWindow ? Qt::Tool : Qt::Dialog;
    if (frame != Frame::NoTitleButtons) {
        flags |= Qt::WindowCloseButtonHint;
    }
    window->setWindowFlags(flags);
    window->setFixedSize(width, height);
    window->setAutoFillBackground(true);
    window->setBackgroundRole(QPalette::Button);
    ApplyWindowFont(window);
}

void CenterOnScreen(QWidget* window) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        window->move(screen->availableGeometry().center() - window->rect().center());
    }
}

void ApplyWindowFont(QWidget* window) {
    if (auto font = SystemWindowFont()) {
        window->setFont(*font);
        return;
    }
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    window->setFont(font);
}

namespace {

// Gives the widget at least this size, keeping a fixed size fixed (tool bars and status bars lay out
// their items by it).
void GrowTo(QWidget* widget, int width, int height) {
    if (width <= widget->width() && height <= widget->height()) {
        return;
    }
    width = std::max(width, widget->width());
    height = std::max(height, widget->height());
    if (widget->minimumWidth() == widget->maximumWidth()) {
        widget->setFixedWidth(width);
    }
    if (widget->minimumHeight() == widget->maximumHeight()) {
        widget->setFixedHeight(height);
    }
    widget->resize(width, height);
}

bool ShowsText(QWidget* widget) {
    return qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget);
}

// Whether a tool bar or a status bar places the widget, as its item, rather than its own geometry.
bool PlacedByBar(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return qobject_cast<const QToolBar*>(parent) || qobject_cast<const QStatusBar*>(parent);
}

}  // namespace

int TextIndent(const QLabel* label) {
    // A framed label with no indent of its own sets its text in by half an x from the edge it is aligned to.
    if (label->indent() >= 0) {
        return label->indent();
    }
    if (label->frameWidth() > 0 && !(label->alignment() & Qt::AlignHCenter)) {
        return label->fontMetrics().horizontalAdvance('x') / 2;
    }
    return 0;
}

void GrowToFit(QLabel* label) {
    GrowTo(label,
           label->fontMetrics().horizontalAdvance(label->text()) + TextIndent(label) + label->width() -
               label->contentsRect().width(),
           label->fontMetrics().height() + label->height() - label->contentsRect().height());
}

void GrowToFit(QAbstractButton* button) {
    constexpr int kFrame = 8;
    int mark = 0;
    if (qobject_cast<QRadioButton*>(button)) {
        mark = button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
               button->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    }
    const QFontMetrics metrics = button->fontMetrics();
    GrowTo(button, metrics.horizontalAdvance(button->text().trimmed()) + kFrame + mark,
           metrics.height() + (mark > 0 ? 0 : 4));
}

namespace {

// Moves every child of the parent whose top is at or below `top` down by `by`, and makes the parent as much
// taller; its own parent then makes room for it in turn, up to the window.
void LowerFrom(QWidget* parent, int top, int by) {
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->y() >= top) {
            child->move(child->x(), child->y() + by);
        }
    }
    if (parent->isWindow()) {
        parent->setFixedSize(parent->width(), parent->height() + by);
        return;
    }
    const int bottom = parent->y() + parent->height();
    parent->resize(parent->width(), parent->height() + by);
    LowerFrom(parent->parentWidget(), bottom, by);
}

// Makes room under each label grown taller than the space above the control below it.
void LowerBelowGrownLabels(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (PlacedByBar(label)) {
            continue;
        }
        QWidget* parent = label->parentWidget();
        const QRect own = label->geometry();
        int reach = 0;
        for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect other = sibling->geometry();
            if (sibling != label && !sibling->isWindow() && other.top() > own.top() &&
                other.top() <= own.bottom() && other.left() <= own.right() && other.right() >= own.left()) {
                reach = std::max(reach, own.bottom() + 1 - other.top());
            }
        }
        if (reach > 0) {
            LowerFrom(parent, own.bottom() + 1 - reach, reach);
        }
    }
}

// Moves the controls right of a caption grown into them (a push button beside another) to the right, as far
// as it reaches into them.
void MoveAsideOfGrownTexts(QWidget* window) {
    for (QWidget* grown : window->findChildren<QWidget*>()) {
        if (!ShowsText(grown) || PlacedByBar(grown)) {
            continue;
        }
        QWidget* parent = grown->parentWidget();
        const QRect own = grown->geometry();
        int reach = 0;
        int from = 0;
        for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect other = sibling->geometry();
            if (sibling != grown && !sibling->isWindow() && other.left() > own.left() &&
                other.left() <= own.right() && other.top() <= own.bottom() && other.bottom() >= own.top()) {
                if (own.right() + 1 - other.left() > reach) {
                    reach = own.right() + 1 - other.left();
                    from = other.left();
                }
            }
        }
        if (reach > 0) {
            for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!sibling->isWindow() && sibling->x() >= from) {
                    sibling->move(sibling->x() + reach, sibling->y());
                }
            }
        }
    }
}

void WidenToContents(QWidget* window, int margin) {
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // A status bar places its panels once shown; placed now, they tell how far they reach.
    for (QStatusBar* bar : window->findChildren<QStatusBar*>()) {
        if (bar->layout()) {
            bar->layout()->activate();
        }
    }
    int needed = window->width();
    for (QWidget* widget : widgets) {
        if (auto* bar = qobject_cast<QToolBar*>(widget)) {
            // A bar puts away the items it has no room for: its room is the sum of all of them.
            int items = 0;
            for (QWidget* item : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (item->objectName() != "qt_toolbar_ext_button" && !item->isWindow()) {
                    items += item->width();
                }
            }
            const int left = bar->mapTo(window, QPoint(0, 0)).x();
            needed = std::max(needed, left + items + window->width() - (left + bar->width()));
        } else if (ShowsText(widget) && widget->isVisibleTo(window) &&
                   !qobject_cast<QToolBar*>(widget->parentWidget())) {
            needed = std::max(needed, widget->mapTo(window, QPoint(widget->width(), 0)).x() + margin);
        }
    }
    const int extra = needed - window->width();
    if (extra <= 0) {
        return;
    }
    // Chosen before any is widened: whether a control spans its parent is a matter of the old layout.
    QList<QWidget*> spanning;
    for (QWidget* widget : widgets) {
        // Texts have their own width, grown to them already.
        if (PlacedByBar(widget) || ShowsText(widget)) {
            continue;
        }
        QWidget* parent = widget->parentWidget();
        if (widget->width() * 2 > parent->width() &&
            parent->width() - widget->geometry().right() - 1 <= margin) {
            spanning << widget;
        }
    }
    for (QWidget* widget : spanning) {
        widget->resize(widget->width() + extra, widget->height());
    }
    window->setFixedSize(window->width() + extra, window->height());
}

}  // namespace

void GrowToContents(QWidget* window, int margin) {
    LowerBelowGrownLabels(window);
    MoveAsideOfGrownTexts(window);
    WidenToContents(window, margin);
}

void FitTextToMemo(QPlainTextEdit* memo) {
    constexpr int kSmallestPixelSize = 8;
    const QStringList lines = memo->toPlainText().split('\n');
    const int margin = 2 * static_cast<int>(memo->document()->documentMargin());
    const int width = memo->contentsRect().width() - margin - memo->cursorWidth() - 1;
    const int height = memo->contentsRect().height() - margin;
    const QFont base = memo->font();
    const int start = QFontInfo(base).pixelSize();
    QFont smallest = base;
    for (int size = start; size >= kSmallestPixelSize; --size) {
        for (const QString& family : {base.family(), QString("DejaVu Sans Condensed")}) {
            QFont font = base;
            font.setFamily(family);
            font.setPixelSize(size);
            QFontMetrics metrics(font);
            int widest = 0;
            for (const QString& line : lines) {
                widest = std::max(widest, metrics.horizontalAdvance(line));
            }
            if (widest <= width && static_cast<int>(lines.size()) * metrics.lineSpacing() <= height) {
                memo->setFont(font);
                return;
            }
            smallest = font;
        }
    }
    memo->setFont(smallest);
}

void MakeRaisedPanel(QFrame* panel) {
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(1);
}

}  // namespace wiedhaak
