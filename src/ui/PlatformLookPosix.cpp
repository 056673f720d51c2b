// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformLook.h"

#include <QSettings>

namespace wiedhaak {

void ChooseTextDrawing() {}

std::optional<QFont> SystemWindowFont() {
    return std::nullopt;
}

void KeepSystemFontWhole() {}

bool UseSystemFileDialogs() {
    return false;
}

void KeepNoToolkitSettings() {
    // A folder that cannot exist: nothing is read from it and nothing can be written into it.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, "/dev/null");
    }
}

void DropRememberedFolder(QFileDialog*) {}

}  // namespace wiedhaak
