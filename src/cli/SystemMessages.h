// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace wiedhaak {

// Makes the system's reasons in the program's messages ("No space left on device") come in the language of
// the user's locale where the system has them in it (Dutch with LANG=nl_NL.UTF-8), in UTF-8. Only the
// messages follow the locale: numbers and the comparison of texts stay as they are. Windows gives its
// reasons in its own language already.
void UseSystemMessageLanguage();

}  // namespace wiedhaak
