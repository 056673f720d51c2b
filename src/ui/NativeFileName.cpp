// SPDX-License-Identifier: GPL-3.0-or-later
#include "NativeFileName.h"

#include <QFile>

namespace wiedhaak {

// Converts a Qt file name to bytes, with the encoding fixed at compile time by the platform.
std::string NativeFileName(const QString& name) {
#ifdef _WIN32
    return name.toUtf8().toStdString();
#else
    return QFile::encodeName(name).toStdString();
#endif
}

}  // namespace wiedhaak
