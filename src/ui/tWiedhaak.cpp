// SPDX-License-Identifier: GPL-3.0-or-later
#include "tWiedhaak.h"

#include "FileError.h"
#include "FileStream.h"
#include "LineFilter.h"
#include "LineReader.h"
#include "LineWriter.h"
#include "LinkAddresses.h"
#include "MessageBoxes.h"
#include "ModalResult.h"
#include "NativeFileName.h"
#include "PlatformLook.h"
#include "RegistryStore.h"
#include "RunChecks.h"
#include "StatusTexts.h"
#include "WindowStyle.h"
#include "kwInfoTool.h"
#include "kwKontroleTool.h"
#include "kwReg.h"
#include "tHelp.h"
#include "uKeuze.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <new>

namespace wiedhaak {

// Drives the program from its main window: the user picks an input and an output file, chooses
// what to remove, and the line filter then copies from one to the other while the status bar
// follows the counts. The open files live in InvoerBestand and UitvoerBestand, which Bind fills
// and a run uses, while the edit boxes hold the matching names. The constructor builds the widgets
// and then does the start-up check; the first activation follows once, reading the link addresses
// and opening a file named on the command line. An input can also arrive by being dropped on the
// window.
TfrmWiedhaak* frmWiedhaak = nullptr;
bool StartOk = false;
std::unique_ptr<LineReader> InvoerBestand;
std::unique_ptr<LineWriter> UitvoerBestand;
QString EmailAdres;
QString HomepageAdres;

namespace {

constexpr const char* kStartRefused =
    "Wiedhaak bevat verkeerde gegevens over zichzelf en kan daarom niet worden gestart.";
// FormCreate searches the store's problem text for these words after a colon and a space. They
// must stay equal to the wording the store uses, or a busy store is reported as wrong data.
constexpr const char* kStoreBusy = "in gebruik door een ander programma";
constexpr const char* kStartBusy =
    "Wiedhaak kan nu niet starten, want de instellingen (%1) zijn in gebruik door een ander programma. "
    "Probeer het straks opnieuw.";
constexpr const char* kSameNameOnSave = "Het te openen bestand heeft reeds dezelfde naam.";
constexpr const char* kNoSuchFolder = "De map \"%1\" bestaat niet.";
constexpr const char* kGedcomFilter = "GedCom bestanden (*.ged)";
constexpr int kRepaintIntervalMs = 40;

// Qt's own Save dialog takes a name in a folder that does not exist, which creating the file then fails on;
// this one refuses it and stays open, as the system's dialogs do.
class SaveFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList names = selectedFiles();
        if (!names.isEmpty()) {
            const QString folder = QFileInfo(names.first()).absolutePath();
            // The test fails for a missing path and also for one that names a plain file. With
            // "/data/none/out.ged" and no folder /data/none, the message names /data/none, and
            // returning without the base call keeps the dialog open.
            if (!QFileInfo(folder).isDir()) {
                ShowMessage(this, QString(kNoSuchFolder).arg(QDir::toNativeSeparators(folder)));
                return;
            }
        }
        QFileDialog::accept();
    }
};

// Made without a parent, because the tool bar takes ownership when the widget is added to it.
QWidget* Separator(int width) {
    auto* separator = new QWidget;
    separator->setFixedSize(width, 21);
    return separator;
}

}  // namespace

// Shows a run's progress on the status bar: at most every few tens of milliseconds while it runs, and the
// exact counts at its end.
class PanelUpdater final : public RunObserver {
public:
    explicit PanelUpdater(TfrmWiedhaak& window) : window_(window) { sinceRepaint_.start(); }

    void OnProgress(const RunCounters& shown) override {
        // With 40 ms between repaints a run draws at most 25 updates a second, however many lines
        // it handles. The timer starts with the object, so a run shorter than that shows no counts
        // before its end.
        if (sinceRepaint_.elapsed() >= kRepaintIntervalMs) {
            window_.ShowCounts(shown);
            // The run is called straight from the click handler, so a queued paint would wait
            // until it is over; repaint draws at once.
            window_.sbarWiedhaak->repaint();
            sinceRepaint_.restart();
        }
    }

    void OnRunEnding(const RunCounters& shown) override {
        QApplication::restoreOverrideCursor();
        // Override cursors form a stack, so the flag keeps the destructor from taking off a second
        // one.
        cursorRestored_ = true;
        window_.ShowCounts(shown);
        window_.sbarWiedhaak->repaint();
    }

    void OnRunFinished(std::uint32_t elapsedMs) override {
        window_.tbtnUitvoeren->setEnabled(false);
        // Only the middle panel changes here; the counts in panels 0 and 2 stay as they are.
        window_.SetPanel(1, QString::fromStdString(ElapsedText(elapsedMs)));
    }

    // Covers a run that ends in an exception before OnRunEnding: unwinding destroys this object,
    // and the normal cursor is back before the catch blocks show their message.
    ~PanelUpdater() override {
        if (!cursorRestored_) {
            QApplication::restoreOverrideCursor();
        }
    }

private:
    TfrmWiedhaak& window_;
    QElapsedTimer sinceRepaint_;
    bool cursorRestored_ = false;
};

TfrmWiedhaak::TfrmWiedhaak(QStringList arguments, QWidget* parent)
    : QWidget(parent), arguments_(std::move(arguments)) {
    // These variables lie outside the class and can outlive a window, so a new window begins with
    // no file bound and no addresses.
    InvoerBestand.reset();
    UitvoerBestand.reset();
    EmailAdres.clear();
    HomepageAdres.clear();

    SetUpFixedWindow(this, "Wiedhaak", 361, 179, Frame::Main);
    setAcceptDrops(true);
    createFileDialogs();
    createShortcutMenu();
    createToolBar();
    createFilePanel();
    createStatusBar();
    // Needs all the panels in place, since the window is sized around them.
    GrowToContents(this, 12);
    FormCreate();
}

TfrmWiedhaak::~TfrmWiedhaak() = default;

void TfrmWiedhaak::createFileDialogs() {
    const bool ownDialogs = !UseSystemFileDialogs();
    KeepNoToolkitSettings();
    odlgWiedhaak = new QFileDialog(this, "Openen GedCom bestand", QString(), kGedcomFilter);
    DropRememberedFolder(odlgWiedhaak);
    odlgWiedhaak->setOption(QFileDialog::DontUseNativeDialog, ownDialogs);
    odlgWiedhaak->setAcceptMode(QFileDialog::AcceptOpen);
    // Limits the choice to one existing file, which is why the caller looks only at the first
    // selected name.
    odlgWiedhaak->setFileMode(QFileDialog::ExistingFile);

    sdlgWiedhaak = new SaveFileDialog(this, "Opslaan GedCom bestand", QString(), kGedcomFilter);
    DropRememberedFolder(sdlgWiedhaak);
    sdlgWiedhaak->setOption(QFileDialog::DontUseNativeDialog, ownDialogs);
    sdlgWiedhaak->setAcceptMode(QFileDialog::AcceptSave);
    // Unlike the Open dialog, this one must accept the name of a file that does not exist yet.
    sdlgWiedhaak->setFileMode(QFileDialog::AnyFile);
    // No default extension: a name typed without one is used as typed.
    sdlgWiedhaak->setDefaultSuffix(QString());
}

void TfrmWiedhaak::createShortcutMenu() {
    pmnuWiedhaak = new QMenu(this);
    auto addItem = [this](const char* caption, Qt::Key key, void (TfrmWiedhaak::*handler)()) {
        QAction* item = pmnuWiedhaak->addAction(caption);
        item->setShortcut(QKeySequence(key));
        item->setShortcutContext(Qt::WindowShortcut);
        connect(item, &QAction::triggered, this, handler);
        // Added to the window too, so that its key works while the window has the focus.
        addAction(item);
        return item;
    };
    pmnuWiedhaakHelp = addItem("Help", Qt::Key_F1, &TfrmWiedhaak::pmnuWiedhaakHelpClick);
    pmnuWiedhaakLijn01 = pmnuWiedhaak->addSeparator();
    pmnuWiedhaakEmail = addItem("Email", Qt::Key_F10, &TfrmWiedhaak::pmnuWiedhaakEmailClick);
    pmnuWiedhaakHomepage = addItem("Homepage", Qt::Key_F11, &TfrmWiedhaak::pmnuWiedhaakHomepageClick);
    pmnuWiedhaakLijn02 = pmnuWiedhaak->addSeparator();
    pmnuWiedhaakInfo = addItem("Info", Qt::Key_F12, &TfrmWiedhaak::pmnuWiedhaakInfoClick);
}

void TfrmWiedhaak::contextMenuEvent(QContextMenuEvent* event) {
    pmnuWiedhaak->exec(event->globalPos());
}

void TfrmWiedhaak::pmnuWiedhaakHelpClick() {
    // The Help window must have been created before this can run; exec returns only when the user
    // closes it.
    frmHelp->exec();
}

void TfrmWiedhaak::pmnuWiedhaakInfoClick() {
    frmkwInfoTool->exec();
}

// The addresses come from the per-user store, which any program of the user can change: only a plain
// e-mail address and a web address are handed on, so that no stored value can start anything else.
void TfrmWiedhaak::pmnuWiedhaakEmailClick() {
    if (auto link = MailLink(EmailAdres)) {
        QDesktopServices::openUrl(*link);
    } else {
        ShowMessage(this,
                    QString("Het e-mailadres \"%1\" is geen gewoon e-mailadres; er wordt niets geopend.")
                        .arg(EmailAdres));
    }
}

void TfrmWiedhaak::pmnuWiedhaakHomepageClick() {
    // A homepage that is not filled in is no error: the menu item then does nothing. Only a value
    // that is present but is no web address leads to the message.
    if (HomepageAdres.isEmpty()) {
        return;
    }
    if (auto link = WebLink(HomepageAdres)) {
        QDesktopServices::openUrl(*link);
    } else {
        ShowMessage(this,
                    QString("Het adres \"%1\" is geen webadres; er wordt niets geopend.").arg(HomepageAdres));
    }
}

void TfrmWiedhaak::createToolBar() {
    pnlKnoppenBalk = new QFrame(this);
    // The three panels stack without gaps: this one covers 0 to 30, the file panel 30 to 149 (119
    // high) and the status panel 149 to 179, the height given to SetUpFixedWindow. A change to one
    // height moves the others.
    pnlKnoppenBalk->setGeometry(0, 0, 361, 30);
    MakeRaisedPanel(pnlKnoppenBalk);

    tbarWiedhaak = new QToolBar(pnlKnoppenBalk);
    tbarWiedhaak->setGeometry(1, 1, 359, 28);
    tbarWiedhaak->setMovable(false);
    tbarWiedhaak->setFloatable(false);
    tbarWiedhaak->setContentsMargins(0, 0, 0, 0);
    // Without spacing from the layout, the separator widgets alone decide the gaps between the
    // buttons.
    tbarWiedhaak->layout()->setSpacing(0);
    tbarWiedhaak->layout()->setContentsMargins(0, 0, 0, 0);

    auto addButton = [this](const char* caption, void (TfrmWiedhaak::*handler)()) {
        auto* button = new QToolButton(tbarWiedhaak);
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFixedSize(71, 21);
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        // Follows the bold font, because a bold caption needs more room than a plain one.
        GrowToFit(button);
        connect(button, &QToolButton::clicked, this, handler);
        tbarWiedhaak->addWidget(button);
        return button;
    };
    // Widgets appear from left to right in the order they are added, so these calls fix the layout
    // of the bar.
    tbarWiedhaak->addWidget(tbtnSep01 = Separator(8));
    tbtnOpenen = addButton("Openen", &TfrmWiedhaak::tbtnOpenenClick);
    tbarWiedhaak->addWidget(tbtnSep02 = Separator(18));
    tbtnOpslaan = addButton("Opslaan", &TfrmWiedhaak::tbtnOpslaanClick);
    tbarWiedhaak->addWidget(tbtnSep03 = Separator(18));
    tbtnUitvoeren = addButton(" Uitvoeren ", &TfrmWiedhaak::tbtnUitvoerenClick);
    tbarWiedhaak->addWidget(tbtnSep04 = Separator(18));
    tbtnAfsluiten = addButton("Afsluiten", &TfrmWiedhaak::tbtnAfsluitenClick);
}

void TfrmWiedhaak::createFilePanel() {
    pnlWiedhaak = new QFrame(this);
    pnlWiedhaak->setGeometry(0, 30, 361, 119);
    MakeRaisedPanel(pnlWiedhaak);

    lblBestandOpenen = new QLabel("Welk bestand moet geopend worden :", pnlWiedhaak);
    lblBestandOpenen->setGeometry(15, 15, 181, 13);
    GrowToFit(lblBestandOpenen);
    edtBestandOpenen = new QLineEdit(pnlWiedhaak);
    edtBestandOpenen->setGeometry(15, 30, 334, 21);
    // The user cannot type here. OpenInput writes the name and binds the file together, so the box
    // and InvoerBestand keep naming the same input.
    edtBestandOpenen->setEnabled(false);

    lblBestandOpslaan = new QLabel("Met welke naam moet het bestand opgeslagen worden :", pnlWiedhaak);
    lblBestandOpslaan->setGeometry(15, 69, 265, 13);
    GrowToFit(lblBestandOpslaan);
    edtBestandOpslaan = new QLineEdit(pnlWiedhaak);
    edtBestandOpslaan->setGeometry(15, 84, 334, 21);
    edtBestandOpslaan->setEnabled(false);
}

void TfrmWiedhaak::createStatusBar() {
    pnlStatusBalk = new QFrame(this);
    pnlStatusBalk->setGeometry(0, 149, 361, 30);
    MakeRaisedPanel(pnlStatusBalk);

    sbarWiedhaak = new QStatusBar(pnlStatusBalk);
    sbarWiedhaak->setGeometry(1, 1, 359, 28);
    sbarWiedhaak->setSizeGripEnabled(false);
    const int widths[3] = {123, 90, 123};
    const char* firstTexts[3] = {"bezig met", "(dd:uu:mm:ss)", "aantal"};
    // Each panel holds every text it shows: its idle text, and the widest of a run of up to a billion lines
    // or of the longest time the clock counts.
    const std::string shown[3][2] = {{std::string(kIdleLinesRead), LinesReadText(999'999'999)},
                                     {std::string(kIdleElapsed), ElapsedText(UINT32_MAX)},
                                     {std::string(kIdleLinesWritten), LinesWrittenText(999'999'999)}};
    // The longest time, UINT32_MAX milliseconds, is 49 days, 17 hours, 2 minutes and 47 seconds.
    // Each text is set in turn and the label grown for it, so that the panel need not change width
    // during a run.
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(sbarWiedhaak);
        panels_[i]->setFixedWidth(widths[i]);
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        for (const QString& text : {QString::fromStdString(shown[i][0]), QString::fromStdString(shown[i][1]),
                                    QString(firstTexts[i])}) {
            // The text from firstTexts comes last in the list and is therefore what the panel
            // shows until ResetStatusBar replaces it.
            panels_[i]->setText(text);
            GrowToFit(panels_[i]);
        }
        sbarWiedhaak->addWidget(panels_[i]);
    }
}

void TfrmWiedhaak::FormCreate() {
    StartOk = TStartUpControle().CheckStartUp();
    if (!StartOk) {
        // A store that other programs keep locked holds no wrong data; it is only not free yet.
        std::string problem = OpenRegistryStore()->Problem();
        // For a problem text of the form "X: in gebruik door een ander programma", busy is the
        // position of the colon, and substr(0, busy) puts just X into the message. When the words
        // are not found, the refusal about wrong data is shown instead.
        std::size_t busy = problem.find(std::string(": ") + kStoreBusy);
        ShowMessage(nullptr, busy != std::string::npos
                                 ? QString(kStartBusy).arg(QString::fromStdString(problem.substr(0, busy)))
                                 : QString(kStartRefused));
    }
}

void TfrmWiedhaak::FormActivate() {
    ResetStatusBar();
    if (!StartOk) {
        close();
    }
    TRegRead reader;
    // The store gives its values as bytes in the local 8-bit encoding, hence the conversion. The
    // e-mail address comes from this program's own key, the homepage from the key one level above
    // it.
    EmailAdres = QString::fromLocal8Bit(reader.ReadValue(
        RegistryRoot::CurrentUser, "Software\\Varnolt\\Wiedhaak\\1.00\\", "Programma", "Email"));
    HomepageAdres = QString::fromLocal8Bit(
        reader.ReadValue(RegistryRoot::CurrentUser, "Software\\Varnolt\\", "", "Homepage"));
    // Opening waits for the activation, so an error message from OpenInput comes when the window
    // is already up. Further arguments are ignored.
    if (!arguments_.isEmpty()) {
        OpenInput(arguments_.first());
    }
}

void TfrmWiedhaak::ActivateOnce() {
    if (!activated_) {
        // Set before the call, not after it: a message box inside FormActivate takes the focus
        // away and gives it back, which brings changeEvent here again while the first call is
        // still running.
        activated_ = true;
        FormActivate();
    }
}

void TfrmWiedhaak::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The activation step runs once, when the window first gets the focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        ActivateOnce();
    }
}

void TfrmWiedhaak::showEvent(QShowEvent* event) {
    // Only the first showing centres the window, so a later one leaves it where the user put it.
    // The zero timer fires once control is back in the event loop, after this handler has
    // finished; ActivateOnce then does nothing if the focus came earlier.
    if (!shownBefore_) {
        shownBefore_ = true;
        CenterOnScreen(this);
        // A window manager may show a new window without giving it the focus; the first showing then
        // counts as its activation.
        QTimer::singleShot(0, this, &TfrmWiedhaak::ActivateOnce);
    }
    QWidget::showEvent(event);
}

void TfrmWiedhaak::tbtnOpenenClick() {
    ResetStatusBar();
    // The dialog object is reused, so the name from the previous time is cleared first.
    odlgWiedhaak->selectFile(QString());
    // Cancelling leaves the earlier input bound and its name in the box; only the status bar has
    // been reset by then.
    if (odlgWiedhaak->exec() != QDialog::Accepted || odlgWiedhaak->selectedFiles().isEmpty()) {
        return;
    }
    OpenInput(QDir::toNativeSeparators(odlgWiedhaak->selectedFiles().first()));
}

void TfrmWiedhaak::tbtnOpslaanClick() {
    sdlgWiedhaak->selectFile(QString());
    if (sdlgWiedhaak->exec() != QDialog::Accepted || sdlgWiedhaak->selectedFiles().isEmpty()) {
        return;
    }
    // Shown as the system writes names: with backslashes on Windows.
    const QString name = QDir::toNativeSeparators(sdlgWiedhaak->selectedFiles().first());
    edtBestandOpslaan->setText(name);
    // Creating the output would empty the input when both are one file, under whatever names.
    if (NamesDenoteOneFile(NativeFileName(edtBestandOpenen->text()), NativeFileName(name))) {
        ShowMessage(this, kSameNameOnSave);
        return;
    }
    // The file is created or emptied at this moment, not when the run starts, so an existing file
    // chosen here loses its content even if no run follows.
    CreateOutput(name);
}

void TfrmWiedhaak::tbtnAfsluitenClick() {
    close();
}

void TfrmWiedhaak::tbtnUitvoerenClick() {
    const std::string input = NativeFileName(edtBestandOpenen->text());
    const std::string output = NativeFileName(edtBestandOpslaan->text());
    // Both names are checked before the choice window opens, so the user is not asked for a tag
    // when the run could not start anyway.
    if (auto failure = CheckFileNames(input, output)) {
        ShowMessage(this, CheckMessage(*failure));
        return;
    }
    // Any result other than mrOk ends the command before either file is touched.
    if (frmKeuze->ShowModal() != mrOk) {
        ShowMessage(this, CheckMessage(CheckFailure::NoChoice));
        return;
    }
    // The button ids of the choice window, 0 for the single line and 1 for the tag with its tree,
    // are used directly as FilterMode values, so the two numberings must stay equal.
    const auto mode = static_cast<FilterMode>(frmKeuze->ItemIndex());
    // The filter takes its text as bytes, so the typed text is converted to the local 8-bit
    // encoding.
    const std::string text = frmKeuze->edtGeefTagMetTekstOp->text().toLocal8Bit().toStdString();

    ResetStatusBar();
    // Draws the window, with its panels reset, before the run occupies this thread and holds up
    // ordinary painting.
    repaint();
    // Needs exactly one matching restore, which PanelUpdater does at the end of the run or in its
    // destructor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A file never bound, or whose opening failed, makes the run fail at its first operation on it.
    if (!InvoerBestand) {
        InvoerBestand = std::make_unique<LineReader>(input);
    }
    if (!UitvoerBestand) {
        UitvoerBestand = std::make_unique<LineWriter>(output);
    }
    try {
        std::optional<EndOfInputMark> endMark;
        {
            // The inner block ends the updater's life before any message is shown, while endMark,
            // declared outside it, survives for the test below.
            PanelUpdater updater(*this);
            endMark = RunLineFilter(mode, text, *InvoerBestand, *UitvoerBestand, SystemTickClock(), updater)
                          .endMark;
        }
        // Holds a value only when the filter met an end-of-input mark; the message then gives the
        // line of the mark and the number of bytes left unread after it.
        if (endMark) {
            ShowMessage(this,
                        QString::fromStdString(EndOfInputMarkText(endMark->line, endMark->bytesNotRead)));
        }
    } catch (const FileError& error) {
        ShowErrorMessage(this, QString::fromLocal8Bit(error.what()));
    } catch (const std::bad_alloc&) {
        ShowErrorMessage(this, "Er is onvoldoende geheugen voor een regel van dit bestand.");
    }
}

void TfrmWiedhaak::ResetStatusBar() {
    SetPanel(0, QString::fromStdString(std::string(kIdleLinesRead)));
    SetPanel(1, QString::fromStdString(std::string(kIdleElapsed)));
    SetPanel(2, QString::fromStdString(std::string(kIdleLinesWritten)));
}

// The panel must be 0, 1 or 2, the indexes of the panels_ array; SetPanel has the same condition.
QString TfrmWiedhaak::PanelText(int panel) const {
    return panels_[panel]->text();
}

void TfrmWiedhaak::SetPanel(int panel, const QString& text) {
    panels_[panel]->setText(text);
}

// Leaves panel 1 alone, because the elapsed time is written only when the run has finished.
void TfrmWiedhaak::ShowCounts(const RunCounters& shown) {
    SetPanel(0, QString::fromStdString(LinesReadPanel(shown.linesRead)));
    SetPanel(2, QString::fromStdString(LinesWrittenPanel(shown.linesWritten)));
}

// Binds the file variable to the name and opens the file; when opening fails, the variable stays bound to
// the name, not open, and the error is shown.
template <typename File, typename Open>
void TfrmWiedhaak::Bind(std::unique_ptr<File>& file, const QString& name, Open open) {
    // Replacing the variable closes the earlier file first.
    file = std::make_unique<File>(NativeFileName(name));
    try {
        // Takes effect only when open returns. If it throws, the variable keeps the unopened
        // object made above, so a later run cannot go on with the file chosen earlier.
        file = std::make_unique<File>(open(NativeFileName(name)));
    } catch (const FileError& error) {
        ShowErrorMessage(this, QString::fromLocal8Bit(error.what()));
    }
}

void TfrmWiedhaak::OpenInput(const QString& name) {
    // Set before opening, so the box shows the new name even when opening fails, in step with what
    // Bind leaves in the variable.
    edtBestandOpenen->setText(name);
    Bind(InvoerBestand, name, OpenInputFile);
}

void TfrmWiedhaak::CreateOutput(const QString& name) {
    Bind(UitvoerBestand, name, CreateOutputFile);
}

void TfrmWiedhaak::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first of several dragged files counts, and the case of the extension does not
    // matter: "TREE.GED" is accepted, "tree.txt" is not.
    if (!urls.isEmpty() && urls.first().isLocalFile() &&
        urls.first().toLocalFile().endsWith(".ged", Qt::CaseInsensitive)) {
        event->acceptProposedAction();
    }
}

void TfrmWiedhaak::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // The extension is not tested again, because Qt delivers a drop only after the drag was
    // accepted on entering.
    if (urls.isEmpty() || !urls.first().isLocalFile()) {
        return;
    }
    event->acceptProposedAction();
    ResetStatusBar();
    OpenInput(QDir::toNativeSeparators(urls.first().toLocalFile()));
}

}  // namespace wiedhaak
