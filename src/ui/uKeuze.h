// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProgramDialog.h"

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace wiedhaak {

// The choice dialog: which removal to run ("alleen deze Tag" or "Tag met tree") and with which text.
// One instance lives as long as the program; it keeps its choice and text between showings.
class TfrmKeuze : public ProgramDialog {
    Q_OBJECT

public:
    explicit TfrmKeuze(QWidget* parent = nullptr);

    // Shows the dialog modally; mrOk when "Uitvoeren" was pressed, mrCancel otherwise.
    int ShowModal();

    // The selected removal: 0 "alleen deze Tag", 1 "Tag met tree".
    int ItemIndex() const;
    void SetItemIndex(int index);

    QGroupBox* rgrpKeuze = nullptr;
    QRadioButton* rbtnAlleenDezeTag = nullptr;
    QRadioButton* rbtnTagMetTree = nullptr;
    QLabel* lblGeefTagMetTekstOp = nullptr;
    QLineEdit* edtGeefTagMetTekstOp = nullptr;
    QPushButton* bbtnUitvoeren = nullptr;
    QPushButton* bbtnAnnuleren = nullptr;

private:
    void createChoicePanel();
    void createButtonPanel();

    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QButtonGroup* choices_ = nullptr;
};

// The one choice dialog of the program, created at start.
extern TfrmKeuze* frmKeuze;

}  // namespace wiedhaak
