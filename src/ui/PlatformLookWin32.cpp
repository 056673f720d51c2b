// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformLook.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <windows.h>

namespace wiedhaak {

void ChooseTextDrawing() {
    // Wine's text drawing loses the upright strokes of letters drawn at any display scale but 100 %;
    // FreeType, built into the program, draws them whole. Windows' own draws them well.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        return;
    }
    HMODULE system = GetModuleHandleW(L"ntdll.dll");
    if (system && GetProcAddress(system, "wine_get_version")) {
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
    }
}

std::optional<QFont> SystemWindowFont() {
    // "MS Sans Serif" itself is a bitmap face with a few pixel sizes made for 100 %, and Qt picks among them
    // by cell height, so it comes out larger than 8 points at every scale, Wine's as Windows' own. Its
    // scalable form (Windows' own successor, or Wine's Tahoma in its place) keeps 8 points at every scale.
    for (const char* face : {"Microsoft Sans Serif", "MS Sans Serif", "Tahoma"}) {
        if (QFontDatabase::hasFamily(face) && QFontDatabase::isSmoothlyScalable(face)) {
            return QFont(face, 8);
        }
    }
    return std::nullopt;
}

void KeepSystemFontWhole() {
    const QFont font = QApplication::font();
    const auto comesOutAs = [](const QFont& asked) {
        return QFontInfo(asked).family().compare(asked.family(), Qt::CaseInsensitive) == 0;
    };
    if (comesOutAs(font)) {
        return;
    }
    // Windows' own faces first; then those Wine finds on the system it runs on.
    for (const char* face : {"Segoe UI", "Microsoft Sans Serif", "Tahoma", "Arial", "DejaVu Sans",
                             "Liberation Sans", "Nimbus Sans"}) {
        QFont stand = font;
        stand.setFamily(face);
        if (QFontDatabase::isSmoothlyScalable(face) && comesOutAs(stand)) {
            QApplication::setFont(stand);
            return;
        }
    }
}

bool UseSystemFileDialogs() {
    // Only the windows platform has the system's dialogs; headless (offscreen) runs keep Qt's own.
    return QGuiApplication::platformName() == "windows";
}

void KeepNoToolkitSettings() {}

void DropRememberedFolder(QFileDialog* dialog) {
    if (UseSystemFileDialogs()) {
        dialog->setDirectory(QString());
        return;
    }
    // Qt's own dialog (headless runs): where it opens without remembered settings, and no history.
    dialog->setDirectory(QDir::currentPath());
    dialog->setHistory({});
}

}  // namespace wiedhaak
