// SPDX-License-Identifier: GPL-3.0-or-later
#include "kwInfoTool.h"

#include "WindowStyle.h"
#include "kwReg.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace wiedhaak {

// Starts as null and is not set by the constructor, so it must be assigned before the dialog is
// reached through it.
TfrmkwInfoTool* frmkwInfoTool = nullptr;

namespace {

constexpr const char* kProgramBase = "Software\\Varnolt\\Wiedhaak\\1.00\\";
constexpr const char* kMakerBase = "Software\\Varnolt\\";
// The logo is teal while it rises and blue once it is in place.
const QColor kTeal(0, 128, 128);
const QColor kBlue(0, 0, 255);

// A label that centres its text in a fixed place, in the window's font at the given pixel size.
QLabel* CentredLabel(QWidget* parent, const QString& text, QRect geometry, int pixelSize, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    // Starts from the font inherited from the parent, so the label must be made after the window's
    // font is set; only size and weight differ from it.
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QFrame* BevelPanel(QWidget* parent, QRect geometry) {
    auto* panel = new QFrame(parent);
    panel->setGeometry(geometry);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    return panel;
}

void SetTextColour(QLabel* label, const QColor& colour) {
    // A widget's palette is read-only in place, so a copy is changed and set again. The role is
    // asked of the label, as it need not be the same for each widget.
    QPalette palette = label->palette();
    palette.setColor(label->foregroundRole(), colour);
    label->setPalette(palette);
}

}  // namespace

TfrmkwInfoTool::TfrmkwInfoTool(QWidget* parent) : ProgramDialog(parent) {
    SetUpFixedWindow(this, "Informatie", 184, 239, Frame::NoTitleButtons);
    // After SetUpFixedWindow, which sets the window font itself and would overwrite this size, and
    // before the panels, whose labels take over the font.
    QFont windowFont = font();
    windowFont.setPixelSize(13);
    setFont(windowFont);

    pnlInfo = new QFrame(this);
    pnlInfo->setGeometry(0, 0, 184, 239);
    createProgramPanel();
    createMakerPanel();

    bbtnSluiten = new QPushButton("Sluiten", pnlInfo);
    bbtnSluiten->setGeometry(45, 204, 99, 27);
    QFont bold = bbtnSluiten->font();
    bold.setPixelSize(11);
    bold.setBold(true);
    bbtnSluiten->setFont(bold);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // this one.
    bbtnSluiten->setAutoDefault(false);
    connect(bbtnSluiten, &QPushButton::clicked, this, &TfrmkwInfoTool::bbtnSluitenClick);
}

// The texts here only hold the places; LoadInfo replaces them each time the window is shown.
void TfrmkwInfoTool::createProgramPanel() {
    pnlProgramma = BevelPanel(pnlInfo, QRect(6, 9, 171, 61));
    lblProgrammaNaam = CentredLabel(pnlProgramma, "Programma naam", QRect(8, 6, 150, 15), 11, true);
    lblVersieNummer = CentredLabel(pnlProgramma, "Versie nummer", QRect(8, 22, 150, 15), 11);
    lblVersieDatum = CentredLabel(pnlProgramma, "Versie datum", QRect(8, 38, 150, 16), 11);
}

void TfrmkwInfoTool::createMakerPanel() {
    pnlCopyRight = BevelPanel(pnlInfo, QRect(6, 75, 171, 123));
    lblCopyRight = CentredLabel(pnlCopyRight, "Inlichtingen bij :", QRect(8, 9, 150, 15), 11, true);
    lblNaam = CentredLabel(pnlCopyRight, "Naam", QRect(8, 25, 150, 16), 12);
    lblAdres = CentredLabel(pnlCopyRight, "Adres", QRect(8, 39, 150, 15), 11);
    lblWoonplaats = CentredLabel(pnlCopyRight, "Woonplaats", QRect(8, 54, 150, 16), 11);
    lblTelefoon = CentredLabel(pnlCopyRight, "Telefoon", QRect(8, 69, 150, 16), 11);
    // The top at 125 lies below the panel's height of 123, and a child is clipped to its parent,
    // so the logo stays out of sight until FormActivate makes it rise.
    lblSoftware = CentredLabel(pnlCopyRight, "Varnolt", QRect(8, 125, 155, 36), 37);
    QFont logo("Garamond");
    logo.setPixelSize(37);
    logo.setItalic(true);
    lblSoftware->setFont(logo);
}

// Runs at each showing, so the details are read again and the logo rises again.
void TfrmkwInfoTool::showEvent(QShowEvent* event) {
    ProgramDialog::showEvent(event);
    // Once the window is on the screen, so that the logo is seen rising.
    QTimer::singleShot(0, this, &TfrmkwInfoTool::FormActivate);
}

// Reads the program's details and the maker's from two places under the current user's registry
// key. It must come before the logo is measured, as the logo's text is read here too.
void TfrmkwInfoTool::LoadInfo() {
    TRegRead reader;
    auto read = [&reader](const char* base, const char* subPath, const char* name) {
        return QString::fromLocal8Bit(reader.ReadValue(RegistryRoot::CurrentUser, base, subPath, name));
    };
    lblProgrammaNaam->setText(read(kProgramBase, "Programma", "Naam"));
    lblVersieNummer->setText("versie " + read(kProgramBase, "Programma", "Versie"));
    lblVersieDatum->setText(read(kProgramBase, "Programma", "Datum"));
    lblNaam->setText(read(kMakerBase, "", "Naam"));
    lblAdres->setText(read(kMakerBase, "", "Adres"));
    const QString postcode = read(kMakerBase, "", "PostCode");
    lblWoonplaats->setText(postcode + "  " + read(kMakerBase, "", "Plaats"));
    lblTelefoon->setText(read(kMakerBase, "", "Telefoon"));
    lblSoftware->setText(read(kMakerBase, "", "Logo"));
}

void TfrmkwInfoTool::FormActivate() {
    LoadInfo();
    // Puts the logo back below the panel's edge, since an earlier showing left it in place. From
    // 127 it rises 15 times 3 pixels to 82; at a height of 33 it then ends at 115, inside the
    // panel's 123.
    lblSoftware->setGeometry(6, 127, 159, 33);
    QFont logo("Comic Sans MS");
    logo.setPixelSize(28);
    logo.setBold(true);
    logo.setItalic(true);
    // Set before GrowToFit, which measures the text in the label's current font.
    lblSoftware->setFont(logo);
    // Where the system has another face in this one's place, it may stand taller.
    GrowToFit(lblSoftware);
    SetTextColour(lblSoftware, kTeal);
    // The logo rises 45 pixels into place; each step is painted before the pause, which keeps the thread.
    for (int step = 0; step < 15; ++step) {
        lblSoftware->move(lblSoftware->x(), lblSoftware->y() - 3);
        // Draws at once, where update() would wait for the event loop and show only the last
        // position. The loop holds up the window for at least 300 milliseconds, 15 pauses of 20.
        repaint();
        QThread::msleep(20);
    }
    SetTextColour(lblSoftware, kBlue);
}

void TfrmkwInfoTool::bbtnSluitenClick() {
    // Ends the dialog the way Escape does, with the result Rejected.
    reject();
}

}  // namespace wiedhaak
