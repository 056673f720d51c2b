#include "WindowStyle.h"

#include "PlatformLook.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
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

void MakeRaisedPanel(QFrame* panel) {
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(1);
}

}  // namespace wiedhaak
