// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace wiedhaak {

// Makes Qt's own texts (the buttons of message boxes, Qt's file dialogs) Dutch, from the translation built
// into the program, for as long as it runs. False when that translation cannot be loaded.
bool InstallDutchQtTexts();

}  // namespace wiedhaak
