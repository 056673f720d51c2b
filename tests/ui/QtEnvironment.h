// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StoreSandbox.h"

#include <QByteArray>
#include <QtGlobal>

namespace wiedhaak::test {

// Has the store sandboxes set the environment through Qt, under the lock that Qt's own threads read it under.
inline void WriteEnvironmentThroughQt() {
    auto set = [](const char* name, const char* value) { return qputenv(name, QByteArray(value)); };
    auto unset = [](const char* name) { return qunsetenv(name); };
    SetEnvironmentWriter({set, unset});
}

}  // namespace wiedhaak::test
