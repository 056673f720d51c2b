// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtTexts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace wiedhaak {

// Loads Qt's Dutch texts from the program's resources and installs them once: the static pointer
// is set only after success, so later calls return early and a failed load can be tried again.
bool InstallDutchQtTexts() {
    static QTranslator* texts = nullptr;
    if (texts) {
        return true;
    }
    auto* loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(QLocale(QLocale::Dutch), "qtbase", "_", ":/translations")) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    texts = loaded;
    return true;
}

}  // namespace wiedhaak
