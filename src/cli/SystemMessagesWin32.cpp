// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemMessages.h"

namespace wiedhaak {

void UseSystemMessageLanguage() {}

}  // namespace wiedhaak
