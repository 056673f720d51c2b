// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace wiedhaak {

// A message to the user: caption "Wiedhaak", no icon, one OK button, centred on the screen.
void ShowMessage(QWidget* parent, const QString& text);

// The general display of an input/output error: caption "Wiedhaak", an error icon and OK; the program
// goes on afterwards.
void ShowErrorMessage(QWidget* parent, const QString& text);

}  // namespace wiedhaak
