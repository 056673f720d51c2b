#include "WindowStyle.h"

#include "PlatformLook.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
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

void GrowToFit(QLabel* label) {
    int width = label->fontMetrics().horizontalAdvance(label->text()) + label->width() -
                label->contentsRect().width();
    int height = label->fontMetrics().height() + label->height() - label->contentsRect().height();
    if (width > label->width() || height > label->height()) {
        label->resize(std::max(width, label->width()), std::max(height, label->height()));
    }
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
