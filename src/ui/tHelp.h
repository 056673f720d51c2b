// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProgramDialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace wiedhaak {

// The Help window: a fixed text on how to use the program, shown modally; "Sluiten" closes it.
class TfrmHelp : public ProgramDialog {
    Q_OBJECT

public:
    explicit TfrmHelp(QWidget* parent = nullptr);

    // The help text, line by line joined with line breaks.
    static const char* const kHelpText;

    void bbtnSluitenClick();

    QLabel* lblHelp = nullptr;
    QPlainTextEdit* mmHelp = nullptr;
    QPushButton* bbtnSluiten = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// The one Help window of the program, created at start.
extern TfrmHelp* frmHelp;

}  // namespace wiedhaak
