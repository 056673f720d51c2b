// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProgramDialog.h"

class QFrame;
class QLabel;
class QPushButton;

namespace wiedhaak {

// The Info window: the identification record of the program and its maker, read afresh at every showing,
// with the maker's logo rising into place.
class TfrmkwInfoTool : public ProgramDialog {
    Q_OBJECT

public:
    explicit TfrmkwInfoTool(QWidget* parent = nullptr);

    // Reads the record and the logo animation; runs once at every showing.
    void FormActivate();
    // Fills the labels from the identification record.
    void LoadInfo();
    void bbtnSluitenClick();

    QFrame* pnlInfo = nullptr;
    QFrame* pnlProgramma = nullptr;
    QLabel* lblProgrammaNaam = nullptr;
    QLabel* lblVersieNummer = nullptr;
    QLabel* lblVersieDatum = nullptr;
    QFrame* pnlCopyRight = nullptr;
    QLabel* lblCopyRight = nullptr;
    QLabel* lblNaam = nullptr;
    QLabel* lblAdres = nullptr;
    QLabel* lblWoonplaats = nullptr;
    QLabel* lblTelefoon = nullptr;
    QLabel* lblSoftware = nullptr;
    QPushButton* bbtnSluiten = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createProgramPanel();
    void createMakerPanel();
};

// The one Info window of the program, created at start.
extern TfrmkwInfoTool* frmkwInfoTool;

}  // namespace wiedhaak
