// SPDX-License-Identifier: GPL-3.0-or-later
#include "tHelp.h"

#include "WindowStyle.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace wiedhaak {

// Builds a fixed help window once and shows the same content at every opening: a bold heading, a
// disabled text box with the constant help text, and a close button. The box is fitted to its text
// before the window is grown around its children, so the order of the steps in the constructor
// matters. Every showing puts the focus back on the button, whose click rejects the dialog and so
// ends its modal loop.
TfrmHelp* frmHelp = nullptr;

const char* const TfrmHelp::kHelpText =
    "Met dit programma is het mogelijk om in een GedCombestand een enkele regel of een\n"
    "Tag met bijhorende \"tree\" te verwijderen.\n"
    "- Kies eerste het te openen GedCombestand door op de knop \"Openen\" te klikken;\n"
    "- Kies daarna de knop \"Opslaan\" en geef hier een afwijkende bestandsnaam op, om de\n"
    "     overblijvende gegevens in op te slaan;\n"
    "- Kies daarna de knop \"Uitvoeren\".\n"
    "     Hier wordt de mogelijkheid geboden om aan te geven of het om\n"
    "     - \"alleen deze Tag\"\n"
    "        * geef hier de letterlijke tekst op van de volledige regel die verwijderd moet worden;\n"
    "     of gaat om\n"
    "     - \"Tag met tree\".\n"
    "        * geef een Tag, met voorafgaande het cijfer 1 wanneer een Tag met tree verwijderd\n"
    "           moet worden;\n"
    "      Door nu nogmaals op de knop \"Uitvoeren\" te klikken wordt de opdracht uitgevoerd.\n"
    "\n"
    "* Een GedComBestand kan ook geopend worden wanneer het bestand gesleept\n"
    "     wordt naar dit programma Wiedhaak en daarop losgelaten wordt.\n"
    "\n"
    "Via e-mail kunnen problemen, wensen, maar ook goedkeuring en dergelijke geuit worden.";

TfrmHelp::TfrmHelp(QWidget* parent) : ProgramDialog(parent) {
    SetUpFixedWindow(this, "Help", 457, 299, Frame::Dialog);

    lblHelp = new QLabel("Uitleg bij dit programma :", this);
    lblHelp->setGeometry(12, 12, 142, 13);
    QFont bold = lblHelp->font();
    bold.setBold(true);
    lblHelp->setFont(bold);
    GrowToFit(lblHelp);

    mmHelp = new QPlainTextEdit(kHelpText, this);
    mmHelp->setGeometry(12, 30, 432, 253);
    mmHelp->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mmHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmHelp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmHelp->setEnabled(false);
    // A disabled box without scroll bars gives the user no way to reach hidden lines, so the
    // fitting has to come after the text, the wrap mode and the scroll bar policies are set.
    FitTextToMemo(mmHelp);

    bbtnSluiten = new QPushButton("Sluiten", this);
    bbtnSluiten->setGeometry(369, 3, 75, 25);
    bbtnSluiten->setFont(bold);
    bbtnSluiten->setAutoDefault(false);
    GrowToFit(bbtnSluiten);
    // Comes after the children have reached their final sizes, because the window is sized from
    // them.
    GrowToContents(this, 13);
    connect(bbtnSluiten, &QPushButton::clicked, this, &TfrmHelp::bbtnSluitenClick);
    bbtnSluiten->setFocus();
}

void TfrmHelp::bbtnSluitenClick() {
    reject();
}

void TfrmHelp::showEvent(QShowEvent* event) {
    // The same dialog object is shown again and again, so the focus set in the constructor is
    // renewed here.
    bbtnSluiten->setFocus();
    ProgramDialog::showEvent(event);
}

}  // namespace wiedhaak
