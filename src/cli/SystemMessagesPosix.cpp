// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemMessages.h"

#include <libintl.h>

#include <clocale>

namespace wiedhaak {

void UseSystemMessageLanguage() {
    std::setlocale(LC_MESSAGES, "");
    // The C library's messages in UTF-8 whatever the character type of the locale (which stays "C").
    bind_textdomain_codeset("libc", "UTF-8");
}

}  // namespace wiedhaak
