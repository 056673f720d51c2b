#include "PlatformLook.h"

#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>

namespace wiedhaak {

std::optional<QFont> SystemWindowFont() {
    if (!QFontDatabase::hasFamily("MS Sans Serif")) {
        return std::nullopt;
    }
    return QFont("MS Sans Serif", 8);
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
