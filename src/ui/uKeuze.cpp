// SPDX-License-Identifier: GPL-3.0-or-later
#include "uKeuze.h"

#include "ModalResult.h"
#include "WindowStyle.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace wiedhaak {

// Asks, in a small modal dialog, whether one line or a tag with its tree is to be removed, and for
// the text to look for. The caller runs ShowModal and, after mrOk, reads ItemIndex and the edit
// box. The dialog object is reused, so both keep their last values at the next showing.
TfrmKeuze* frmKeuze = nullptr;

TfrmKeuze::TfrmKeuze(QWidget* parent) : ProgramDialog(parent) {
    SetUpFixedWindow(this, "Keuze", 169, 182, Frame::ToolWindow);
    createChoicePanel();
    createButtonPanel();
    setTabOrder(rbtnAlleenDezeTag, edtGeefTagMetTekstOp);
    setTabOrder(edtGeefTagMetTekstOp, bbtnUitvoeren);
    setTabOrder(bbtnUitvoeren, bbtnAnnuleren);
    GrowToContents(this, 8);
}

void TfrmKeuze::createChoicePanel() {
    Panel1 = new QFrame(this);
    Panel1->setGeometry(0, 0, 169, 144);
    MakeRaisedPanel(Panel1);

    rgrpKeuze = new QGroupBox(" maak een keuze ", Panel1);
    rgrpKeuze->setGeometry(9, 12, 152, 69);
    rbtnAlleenDezeTag = new QRadioButton("alleen deze Tag", rgrpKeuze);
    rbtnAlleenDezeTag->setGeometry(8, 18, 140, 20);
    rbtnTagMetTree = new QRadioButton("Tag met tree", rgrpKeuze);
    rbtnTagMetTree->setGeometry(8, 40, 140, 20);
    choices_ = new QButtonGroup(this);
    // These ids are what ItemIndex returns and what the main window casts to a FilterMode, so they
    // must not be renumbered on their own.
    choices_->addButton(rbtnAlleenDezeTag, 0);
    choices_->addButton(rbtnTagMetTree, 1);
    // The group is exclusive, so with one button checked from the start checkedId does not return
    // -1.
    rbtnAlleenDezeTag->setChecked(true);
    GrowToFit(rbtnAlleenDezeTag);
    GrowToFit(rbtnTagMetTree);

    lblGeefTagMetTekstOp = new QLabel("geef tag (met tekst) op :", Panel1);
    lblGeefTagMetTekstOp->setGeometry(9, 96, 112, 13);
    GrowToFit(lblGeefTagMetTekstOp);
    edtGeefTagMetTekstOp = new QLineEdit(Panel1);
    edtGeefTagMetTekstOp->setGeometry(9, 111, 152, 21);
}

void TfrmKeuze::createButtonPanel() {
    Panel2 = new QFrame(this);
    Panel2->setGeometry(0, 144, 169, 38);
    MakeRaisedPanel(Panel2);

    bbtnUitvoeren = new QPushButton("Uitvoeren", Panel2);
    bbtnUitvoeren->setGeometry(6, 6, 75, 25);
    bbtnAnnuleren = new QPushButton("Annuleren", Panel2);
    bbtnAnnuleren->setGeometry(87, 6, 75, 25);
    for (QPushButton* button : {bbtnUitvoeren, bbtnAnnuleren}) {
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        // Neither button is the dialog's default: Enter confirms only from a button that has the focus.
        button->setAutoDefault(false);
        button->setDefault(false);
        GrowToFit(button);
    }
    connect(bbtnUitvoeren, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(bbtnAnnuleren, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

int TfrmKeuze::ShowModal() {
    // Closing the window or pressing Escape gives a result of neither button; everything but mrOk
    // becomes mrCancel.
    return exec() == mrOk ? mrOk : mrCancel;
}

int TfrmKeuze::ItemIndex() const {
    return choices_->checkedId();
}

void TfrmKeuze::SetItemIndex(int index) {
    // An index without a button, such as 2, yields null and leaves the choice as it was.
    if (QAbstractButton* button = choices_->button(index)) {
        button->setChecked(true);
    }
}

}  // namespace wiedhaak
