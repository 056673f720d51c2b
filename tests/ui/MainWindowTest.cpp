// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptionsFit.h"
#include "LineReader.h"
#include "LineWriter.h"
#include "MessageBoxes.h"
#include "ModalAnswers.h"
#include "ModalResult.h"
#include "OpenFiles.h"
#include "QtEnvironment.h"
#include "QtTexts.h"
#include "StoreSandbox.h"
#include "TempDir.h"
#include "tWiedhaak.h"
#include "uKeuze.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <memory>

using namespace wiedhaak;
using test::AnswerMessage;
using test::AnswerYes;
using test::Cancel;
using test::ChooseFile;
using test::ModalAnswers;

namespace {

const std::string kSevenLines = "0 HEAD\n1 NOTE a\n2 CONT b\n1 NOTE c\n2 CONC d\n1 CHAR ANSEL\n0 TRLR\n";

// With an empty file name this gives the folder as a prefix, which some tests put before a
// relative name.
QString Name(const test::TempDir& dir, const char* file) {
    return QString::fromStdString(dir.File(file));
}

// The choice dialog: picks the mode, types the text and presses "Uitvoeren".
ModalAnswers::Handler Choose(int mode, const QString& text) {
    // Mode and text are captured by value, because the handler runs later, when the dialog
    // appears. It works on frmKeuze and not on the widget it is given, so Start must have set that
    // pointer.
    return [mode, text](QWidget*) {
        frmKeuze->SetItemIndex(mode);
        frmKeuze->edtGeefTagMetTekstOp->setText(text);
        QTest::mouseClick(frmKeuze->bbtnUitvoeren, Qt::LeftButton);
    };
}

}  // namespace

// Tests the main window from start to finished run, with real files in a temporary folder and a
// sandboxed store. A test queues its answers to the file dialogs, the choice dialog and the
// messages in the order in which the program will show them, and then clicks. The outcome is read
// from the output file, the three status panels, the Uitvoeren button and the globals
// InvoerBestand and UitvoerBestand.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::StoreSandbox> store_;
    // The folder and the store are declared before the windows, so they are also destroyed after
    // them if cleanup does not run.
    std::unique_ptr<test::TempDir> dir_;
    std::unique_ptr<TfrmWiedhaak> window_;
    std::unique_ptr<TfrmKeuze> keuze_;

    // Starts the program's windows as the program does, and shows the main window.
    TfrmWiedhaak& Start(QStringList arguments = {}) {
        // The arguments stand for the command line without the program's name. A message can
        // already appear during the start, so a test that expects one sets up its answers before
        // calling Start.
        window_ = std::make_unique<TfrmWiedhaak>(arguments);
        frmWiedhaak = window_.get();
        keuze_ = std::make_unique<TfrmKeuze>(window_.get());
        frmKeuze = keuze_.get();
        window_->show();
        window_->activateWindow();
        QTest::qWait(20);
        return *window_;
    }

    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

private slots:
    void initTestCase() { test::WriteEnvironmentThroughQt(); }

    // Runs before each test and each data row, so in.ged always starts with the seven lines,
    // whatever an earlier test wrote over it.
    void init() {
        store_ = std::make_unique<test::StoreSandbox>();
        dir_ = std::make_unique<test::TempDir>();
        test::WriteFile(dir_->File("in.ged"), kSevenLines);
    }

    // The windows go first, so that the folder and the store they use still exist while they are
    // destroyed.
    void cleanup() {
        keuze_.reset();
        window_.reset();
        dir_.reset();
        store_.reset();
    }

    void startWithoutArguments_showsIdlePanelsAndEmptyBoxes() {
        TfrmWiedhaak& w = Start();
        QCOMPARE(w.windowTitle(), QString("Wiedhaak"));
        QCOMPARE(w.edtBestandOpenen->text(), QString());
        QCOMPARE(w.edtBestandOpslaan->text(), QString());
        QCOMPARE(w.PanelText(0), QString(" bezig"));
        QCOMPARE(w.PanelText(1), QString(" (dd:uu:mm:ss)"));
        QCOMPARE(w.PanelText(2), QString(" aantal "));
        // Enabled even without any files: what is missing is reported only when the button is
        // clicked.
        QVERIFY(w.tbtnUitvoeren->isEnabled());
        QVERIFY(StartOk);
        QVERIFY(HomepageAdres.endsWith(".example/"));
        QVERIFY(EmailAdres.contains('@'));
    }

    void startWithAFile_takesTheFirstArgumentAndRunsWithoutOpen() {
        // Only the first argument counts; tweede.ged does not exist and must not cause an error.
        TfrmWiedhaak& w = Start({Name(*dir_, "in.ged"), Name(*dir_, "tweede.ged")});
        QCOMPARE(w.edtBestandOpenen->text(), Name(*dir_, "in.ged"));
        // The lower-case text must find "1 NOTE" as well, so upper and lower case make no
        // difference in tree mode.
        ModalAnswers answers({ChooseFile(Name(*dir_, "uit.ged")), Choose(1, "1 note")});
        Click(w.tbtnOpslaan);
        Click(w.tbtnUitvoeren);
        QVERIFY(answers.AllAnswered());
        // The input ends its lines with a line feed alone; the output is written with carriage
        // return and line feed.
        QCOMPARE(test::ReadFile(dir_->File("uit.ged")), std::string("0 HEAD\r\n1 CHAR ANSEL\r\n0 TRLR\r\n"));
        // Lines read, 7, against lines written, 3, in the last panel.
        QCOMPARE(w.PanelText(0), QString(" bezig : 7"));
        QCOMPARE(w.PanelText(1), QString(" 00:00:00:00"));
        QCOMPARE(w.PanelText(2), QString(" aantal : 3"));
        // A finished run disables the button, while a refused one leaves it enabled.
        QVERIFY(!w.tbtnUitvoeren->isEnabled());
        QVERIFY(!InvoerBestand->IsOpen());
        QVERIFY(!UitvoerBestand->IsOpen());
    }

    void startWithAMissingFile_showsTheErrorAndExecuteRefuses() {
        QString error;
        // Starts as NoIcon, so the check for Critical cannot pass unless the handler really filled
        // it in.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        ModalAnswers atStart({AnswerMessage(&error, &icon)});
        TfrmWiedhaak& w = Start({Name(*dir_, "weg.ged")});
        // Retries, because the error may be shown from the event loop after Start has returned.
        QTRY_VERIFY(atStart.AllAnswered());
        QVERIFY(error.contains(Name(*dir_, "weg.ged")));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(w.edtBestandOpenen->text(), Name(*dir_, "weg.ged"));

        QString message;
        ModalAnswers answers({ChooseFile(Name(*dir_, "uit.ged")), AnswerMessage(&message)});
        // The missing file's name is still in the box, yet Uitvoeren reports that no file was
        // given: the box alone does not make an open input.
        Click(w.tbtnOpslaan);
        Click(w.tbtnUitvoeren);
        QCOMPARE(message, QString("Er is geen bestand opgegeven om te openen."));
        QVERIFY(w.tbtnUitvoeren->isEnabled());
    }

    void runInSingleLineMode_throughOpenSaveAndTheChoiceDialog() {
        // Of these five lines the first two match once case and outer blanks are ignored, and the
        // empty line is dropped. "1 SEX MALE" stays, because the whole line is compared and not
        // just its start. The last line has no line end and must still be read.
        test::WriteFile(dir_->File("in.ged"), "1 SEX M\n  1 sex m \n1 SEX MALE\n\n0 TRLR");
        TfrmWiedhaak& w = Start();
        ModalAnswers answers(
            {ChooseFile(Name(*dir_, "in.ged")), ChooseFile(Name(*dir_, "uit.ged")), Choose(0, "1 Sex M")});
        Click(w.tbtnOpenen);
        Click(w.tbtnOpslaan);
        // Saving creates the file at once, before any run.
        QVERIFY(std::filesystem::exists(dir_->File("uit.ged")));
        Click(w.tbtnUitvoeren);
        QVERIFY(answers.AllAnswered());
        QCOMPARE(test::ReadFile(dir_->File("uit.ged")), std::string("1 SEX MALE\r\n0 TRLR\r\n"));
        QCOMPARE(w.PanelText(0), QString(" bezig : 5"));
        QCOMPARE(w.PanelText(2), QString(" aantal : 2"));
        QVERIFY(!w.tbtnUitvoeren->isEnabled());
    }

    void openCancelled_resetsThePanelsOnly() {
        TfrmWiedhaak& w = Start({Name(*dir_, "in.ged")});
        ModalAnswers run({ChooseFile(Name(*dir_, "uit.ged")), Choose(1, "1 NOTE")});
        Click(w.tbtnOpslaan);
        Click(w.tbtnUitvoeren);
        QCOMPARE(w.PanelText(2), QString(" aantal : 3"));
        ModalAnswers cancel({Cancel()});
        // Follows a finished run, so the panels hold real numbers that cancelling has to clear,
        // while the name of the input stays.
        Click(w.tbtnOpenen);
        QVERIFY(cancel.AllAnswered());
        QCOMPARE(w.PanelText(0), QString(" bezig"));
        QCOMPARE(w.PanelText(1), QString(" (dd:uu:mm:ss)"));
        QCOMPARE(w.edtBestandOpenen->text(), Name(*dir_, "in.ged"));
    }

    void saveCancelled_changesNothing() {
        TfrmWiedhaak& w = Start();
        ModalAnswers cancel({Cancel()});
        Click(w.tbtnOpslaan);
        QVERIFY(cancel.AllAnswered());
        QCOMPARE(w.edtBestandOpslaan->text(), QString());
        // The pointer is global, yet it must be empty here even after earlier tests in the same
        // process have saved files.
        QVERIFY(!UitvoerBestand);
    }

    // A name in a folder that does not exist is refused by the Save dialog, which stays open for another.
    void saveInAMissingFolder_isRefusedByTheDialog() {
        TfrmWiedhaak& w = Start();
        QString message;
        QString caption;
        // The first and third answers go to the same Save dialog; the second goes to the message
        // box that it opens in between.
        ModalAnswers answers({ChooseFile(Name(*dir_, "nergens/uit.ged")),
                              [&](QWidget* box) {
                                  // Read before the box is answered, since answering closes it.
                                  caption = box->windowTitle();
                                  // AnswerMessage makes a handler, which is called straight away
                                  // with this box.
                                  AnswerMessage (&message)(box);
                              },
                              ChooseFile(Name(*dir_, "uit.ged"))});
        Click(w.tbtnOpslaan);
        QVERIFY(answers.AllAnswered());
        QVERIFY2(message.startsWith("De map \"") && message.endsWith("nergens\" bestaat niet."),
                 qPrintable(message));
        QCOMPARE(caption, QString("Wiedhaak"));
        QCOMPARE(w.edtBestandOpslaan->text(), Name(*dir_, "uit.ged"));
        QVERIFY(!std::filesystem::exists(dir_->Path() / "nergens"));
        QVERIFY(std::filesystem::exists(dir_->Path() / "uit.ged"));
    }

    void saveOfAnExistingFile_asksAndEmptiesItAtOnce() {
        test::WriteFile(dir_->File("oud.ged"), "oude inhoud\n");
        TfrmWiedhaak& w = Start();
        QString question;
        // The second answer is to the question whether the existing file may be replaced.
        ModalAnswers answers({ChooseFile(Name(*dir_, "oud.ged")), AnswerYes(&question)});
        Click(w.tbtnOpslaan);
        QVERIFY(answers.AllAnswered());
        QVERIFY(!question.isEmpty());
        // Emptied by Saving alone: no run has taken place.
        QCOMPARE(test::ReadFile(dir_->File("oud.ged")), std::string());
    }

    // The output name, relative to the test's folder, that denotes the input file.
    void saveUnderTheInputsName_isRefusedAndTouchesNothing_data() {
        QTest::addColumn<QString>("output");
        QTest::newRow("same name") << "in.ged";
        QTest::newRow("hard link") << "hard.ged";
        QTest::newRow("symbolic link") << "link.ged";
    }

    void saveUnderTheInputsName_isRefusedAndTouchesNothing() {
        QFETCH(QString, output);
        // With an error code these calls do not throw when the file system refuses a link. The
        // code itself is not looked at; the check below sees whether the name exists.
        std::error_code noLink;
        std::filesystem::create_symlink(dir_->Path() / "in.ged", dir_->Path() / "link.ged", noLink);
        std::filesystem::create_hard_link(dir_->Path() / "in.ged", dir_->Path() / "hard.ged", noLink);
        if (!std::filesystem::exists(dir_->Path() / output.toStdString())) {
            QSKIP("this system makes no such link");
        }
        output = Name(*dir_, "") + output;
        TfrmWiedhaak& w = Start({Name(*dir_, "in.ged")});
        QString message;
        // The overwrite question is answered with yes, so it is the program's own comparison that
        // must protect the input, also when another name leads to the same file.
        ModalAnswers answers({ChooseFile(output), AnswerYes(), AnswerMessage(&message)});
        Click(w.tbtnOpslaan);
        QTRY_COMPARE(message, QString("Het te openen bestand heeft reeds dezelfde naam."));
        // The refused name stays in the box; only the file is left alone.
        QCOMPARE(w.edtBestandOpslaan->text(), output);
        QCOMPARE(test::ReadFile(dir_->File("in.ged")), kSevenLines);
    }

    void checksBeforeARun_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("cancelChoice");
        QTest::addColumn<QString>("message");
        // Names relative to the test's folder; an empty or blank name stays as it is.
        QTest::newRow("no input") << QString() << "uit.ged" << false
                                  << "Er is geen bestand opgegeven om te openen.";
        // Two blanks must count as no name at all.
        QTest::newRow("no output") << "in.ged" << QString("  ") << false
                                   << "Er is geen bestand opgegeven om de gegevens in op te slaan.";
        QTest::newRow("same names") << "in.ged"
                                    << "in.ged" << false
                                    << "Het invoerbestand heeft dezelfde naam als het uitvoerbestand.";
        // Cancelling the choice dialog leads to a message of its own, so this row needs two
        // answers.
        QTest::newRow("choice cancelled") << "in.ged"
                                          << "uit.ged" << true << "Er zijn geen gegevens opgegeven.";
    }

    void checksBeforeARun() {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(bool, cancelChoice);
        QFETCH(QString, message);
        // A blank name gets no folder in front of it, because with one it would no longer be blank
        // and the check for a missing name would not be reached.
        auto inFolder = [this](const QString& name) {
            return name.trimmed().isEmpty() ? name : Name(*dir_, "") + name;
        };
        TfrmWiedhaak& w = Start();
        // The names are put straight into the boxes, without a dialog, so no file has been opened
        // or created by the time Uitvoeren is clicked.
        w.edtBestandOpenen->setText(inFolder(input));
        w.edtBestandOpslaan->setText(inFolder(output));
        QString shown;
        std::deque<ModalAnswers::Handler> handlers;
        // The choice dialog comes before the message, so its answer has to be first in the queue.
        if (cancelChoice) {
            handlers.push_back(Cancel());
        }
        handlers.push_back(AnswerMessage(&shown));
        ModalAnswers answers(std::move(handlers));
        Click(w.tbtnUitvoeren);
        QCOMPARE(shown, message);
        QVERIFY(w.tbtnUitvoeren->isEnabled());
        // Still the idle text, which shows that no run was begun.
        QCOMPARE(w.PanelText(0), QString(" bezig"));
    }

    void choiceDialog_keepsItsStateBetweenShowings() {
        TfrmWiedhaak& w = Start({Name(*dir_, "in.ged")});
        {
            // Each set of answers lives in a block of its own and is gone before the next step
            // sets up another.
            ModalAnswers save({ChooseFile(Name(*dir_, "uit.ged"))});
            Click(w.tbtnOpslaan);
        }
        bool firstShowingHasDefaults = false;
        {
            // Changes the mode and the text and then cancels: the next showing must have both,
            // although the program did not use them.
            ModalAnswers cancelled({[&](QWidget*) {
                                        firstShowingHasDefaults =
                                            frmKeuze->ItemIndex() == 0 &&
                                            frmKeuze->edtGeefTagMetTekstOp->text().isEmpty();
                                        frmKeuze->SetItemIndex(1);
                                        frmKeuze->edtGeefTagMetTekstOp->setText("1 NOTE");
                                        QTest::mouseClick(frmKeuze->bbtnAnnuleren, Qt::LeftButton);
                                    },
                                    AnswerMessage(nullptr)});
            Click(w.tbtnUitvoeren);
        }
        bool changesKept = false;
        {
            ModalAnswers confirmed({[&](QWidget*) {
                changesKept =
                    frmKeuze->ItemIndex() == 1 && frmKeuze->edtGeefTagMetTekstOp->text() == "1 NOTE";
                QTest::mouseClick(frmKeuze->bbtnUitvoeren, Qt::LeftButton);
            }});
            Click(w.tbtnUitvoeren);
        }
        QVERIFY(firstShowingHasDefaults);
        QVERIFY(changesKept);
        // The run uses what was typed in the cancelled showing: tree mode with "1 NOTE" leaves 3
        // of the 7 lines.
        QCOMPARE(test::ReadFile(dir_->File("uit.ged")), std::string("0 HEAD\r\n1 CHAR ANSEL\r\n0 TRLR\r\n"));
    }

    void negativeVerdict_showsTheMessageFirstAndCloses() {
#ifdef _WIN32
        QSKIP("The registry cannot be made unwritable for one test");
#else
        // /dev/null is not a folder, so no store can be created below it, whatever rights the user
        // has.
        store_->UseStore("/dev/null/registry.sqlite");
#endif
        QString message;
        // Set up before Start, because the message appears while the window is being started.
        ModalAnswers answers({AnswerMessage(&message)});
        TfrmWiedhaak& w = Start();
        QVERIFY(answers.AllAnswered());
        QVERIFY(message.contains("niet worden gestart"));
        QVERIFY(!StartOk);
        // The window may close only once the event loop runs again, hence the retry.
        QTRY_VERIFY(!w.isVisible());
    }

    // A full disk met while lines are written ends the run, whose end steps then complete; met only when
    // the last lines are written out at closing, it leaves the later end steps undone.
    void diskFullDuringARun_isShownAndSurvived_data() {
        // lines sets how much is written. With CRLF a line takes 18 bytes: 40000 lines make 720000
        // bytes, which forces writing during the run, whereas 7 lines make 126 bytes, which wait
        // in a buffer until the file is closed.
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("endStepsDone");
        QTest::newRow("while writing") << 40000 << true;
        QTest::newRow("at closing") << 7 << false;
    }

    void diskFullDuringARun_isShownAndSurvived() {
#ifdef _WIN32
        QSKIP("Windows has no full device");
#endif
        QFETCH(int, lines);
        QFETCH(bool, endStepsDone);
        std::string input;
        for (int i = 0; i < lines; ++i) {
            input += "1 NOTE een regel\n";
        }
        test::WriteFile(dir_->File("in.ged"), input);
        TfrmWiedhaak& w = Start({Name(*dir_, "in.ged")});
        QString error;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // /dev/full exists, so the Save dialog asks whether to replace it, and each write to it
        // fails as on a full disk. No line matches "9 X", so all lines go to the output.
        ModalAnswers answers(
            {ChooseFile("/dev/full"), AnswerYes(), Choose(1, "9 X"), AnswerMessage(&error, &icon)});
        Click(w.tbtnOpslaan);
        Click(w.tbtnUitvoeren);
        QTRY_VERIFY(answers.AllAnswered());
        QVERIFY2(error.contains("/dev/full") && error.contains("schrijven"), qPrintable(error));
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY(w.isVisible());
        // Both files must be closed in either case, even when closing is the very step that fails.
        QVERIFY(!InvoerBestand->IsOpen());
        QVERIFY(!UitvoerBestand->IsOpen());
        // The end steps disable the button and fill in the time; when they are skipped, the button
        // stays enabled and the time panel keeps its idle text.
        QCOMPARE(w.tbtnUitvoeren->isEnabled(), !endStepsDone);
        QCOMPARE(w.PanelText(1) == " (dd:uu:mm:ss)", !endStepsDone);
    }

    void droppedGedcomFile_isOpenedAsByOpen() {
        TfrmWiedhaak& w = Start();
        QMimeData data;
        // The events only point to this data, so it has to outlive them both.
        data.setUrls({QUrl::fromLocalFile(Name(*dir_, "in.ged"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        // Qt delivers a drop only to a window that has accepted the drag, so this matters as much
        // as the drop itself.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &drop);
        QCOMPARE(w.edtBestandOpenen->text(), Name(*dir_, "in.ged"));
        // A dropped file is opened at once, not just named in the box.
        QVERIFY(InvoerBestand && InvoerBestand->IsOpen());
    }

    void openingAnotherInput_closesTheEarlierFile() {
        test::WriteFile(dir_->File("ander.ged"), "0 HEAD\n");
        TfrmWiedhaak& w = Start({Name(*dir_, "in.ged")});
        // Checked first, so that the 0 below shows a handle that was closed and not one that never
        // existed.
        QCOMPARE(test::OpenHandlesOf(dir_->File("in.ged")), 1);
        ModalAnswers open({ChooseFile(Name(*dir_, "ander.ged"))});
        Click(w.tbtnOpenen);
        QVERIFY(open.AllAnswered());
        QCOMPARE(test::OpenHandlesOf(dir_->File("in.ged")), 0);
        QCOMPARE(test::OpenHandlesOf(dir_->File("ander.ged")), 1);
    }

    // Qt's own file dialogs keep their last folder and history in the user's settings; the program keeps
    // nothing between starts: after a start that used both dialogs, the next start's dialogs have no
    // history but the folder they open in. (Which folder that is cannot show it here: within one process Qt's
    // dialogs all open in the last folder any of them visited, as within one start.)
    void fileDialogs_keepNoStateBetweenStarts() {
        // As a user does: browses to the folder, then chooses the file in it.
        auto browseAndChoose = [this](const char* name) {
            return [this, name](QWidget* widget) {
                // Going to the folder first puts it in the dialog's history, which gives the next
                // start something to find if state were kept.
                qobject_cast<QFileDialog*>(widget)->setDirectory(
                    QString::fromStdString(dir_->Path().string()));
                ChooseFile(Name(*dir_, name))(widget);
            };
        };
        TfrmWiedhaak& first = Start();
        ModalAnswers answers({browseAndChoose("in.ged"), browseAndChoose("uit.ged")});
        Click(first.tbtnOpenen);
        Click(first.tbtnOpslaan);
        QVERIFY(answers.AllAnswered());
        // QFileDialog saves its state when it is destroyed, so the first start has to be taken
        // down completely before the second one is looked at.
        keuze_.reset();
        window_.reset();

        TfrmWiedhaak& second = Start();
        for (QFileDialog* dialog : {second.odlgWiedhaak, second.sdlgWiedhaak}) {
            // A new dialog lists only the folder it stands in; a second entry would come from the
            // earlier start.
            QCOMPARE(dialog->history(),
                     QStringList{QDir::toNativeSeparators(dialog->directory().absolutePath())});
        }
#ifndef Q_OS_WIN
        // Nothing written either: no file but the store's in the home folder, and nothing in Qt's settings.
        // (On Windows Qt keeps them in the registry, where they cannot be sent elsewhere.)
        keuze_.reset();
        window_.reset();
        const std::string store = std::filesystem::path(store_->StoreFile()).filename().string();
        QStringList others;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(store_->Folder().Path())) {
            // rfind with position 0 tests whether the name begins with the store's name. Files
            // that the store puts beside itself under a longer name are thus allowed; all others
            // are reported.
            if (!entry.is_directory() && entry.path().filename().string().rfind(store, 0) != 0) {
                others << QString::fromStdString(entry.path().string());
            }
        }
        QCOMPARE(others, QStringList());
        QSettings qtSettings(QSettings::UserScope, "QtProject");
        QVERIFY(!qtSettings.childGroups().contains("FileDialog"));
#endif
    }

    // Qt's own texts in the dialogs are Dutch, from the translation built into the program.
    void fileDialogs_speakDutch() {
        // Installed before the window is made, so that texts fetched while its dialogs are built
        // are already Dutch.
        QVERIFY(InstallDutchQtTexts());
        TfrmWiedhaak& w = Start();
        QString nameLabel;
        QString lookInLabel;
        ModalAnswers answers({[&](QWidget* widget) {
            // These are the object names in Qt's own file dialog, so the lookup depends on the
            // program not using the system's dialog.
            nameLabel = widget->findChild<QLabel*>("fileNameLabel")->text();
            lookInLabel = widget->findChild<QLabel*>("lookInLabel")->text();
            qobject_cast<QDialog*>(widget)->reject();
        }});
        Click(w.tbtnOpslaan);
        QVERIFY(answers.AllAnswered());
        // The ampersand marks the shortcut letter and is part of the label's text.
        QCOMPARE(nameLabel, QString("Bestands&naam:"));
        QCOMPARE(lookInLabel, QString("Zoeken in:"));
    }

    void captionsFitAndNothingOverlaps() {
        TfrmWiedhaak& w = Start();
        // The casts give both pointers one type, which the braced list needs. The choice dialog is
        // measured without being opened by a run.
        for (QWidget* window : {static_cast<QWidget*>(&w), static_cast<QWidget*>(frmKeuze)}) {
            test::VerifyLayout(window);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        // Shows that the handler really ran; without it the test would pass if no message box
        // appeared.
        bool checked = false;
        ModalAnswers answers({[&](QWidget* box) {
            test::VerifyLayout(box);
            checked = true;
            qobject_cast<QDialog*>(box)->accept();
        }});
        // Returns only after the handler has accepted the box, so checked can be tested directly
        // after it.
        ShowMessage(&w, "Het te openen bestand heeft reeds dezelfde naam.");
        QVERIFY(checked);
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
