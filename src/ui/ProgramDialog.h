// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace wiedhaak {

// The behaviour the program's modal windows share: centred on the screen when first shown, later showings
// where the user left them; Escape does nothing, since none has a cancel button, and Enter presses only
// the button that has the focus, since none has a default button.
class ProgramDialog : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool shownBefore_ = false;
};

}  // namespace wiedhaak
