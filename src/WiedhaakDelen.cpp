// SPDX-License-Identifier: GPL-3.0-or-later
// Wiedhaak Delen: makes a family tree ready to share, with a preview of who goes and why.
#include "PlatformLook.h"
#include "QtTexts.h"
#include "ShareWindow.h"

#include <QApplication>
#include <QIcon>

using namespace wiedhaak;

int main(int argc, char* argv[]) {
    ChooseTextDrawing();
    QApplication application(argc, argv);
    QApplication::setApplicationName("Wiedhaak Delen");
    // Its own icon in the taskbar: on Windows the program's, elsewhere the one its desktop entry names.
    QGuiApplication::setDesktopFileName("wiedhaak-delen");
#ifndef _WIN32
    QApplication::setWindowIcon(QIcon::fromTheme("wiedhaak-delen"));
#endif
    InstallDutchQtTexts();
    KeepSystemFontWhole();
    // A file given (by "Openen met", or dropped on the program's icon) is opened and previewed at once.
    ShareWindow window(QApplication::arguments().mid(1));
    window.show();
    return application.exec();
}
