// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptionsFit.h"
#include "ModalAnswers.h"
#include "RegistryStore.h"
#include "QtEnvironment.h"
#include "StoreSandbox.h"
#include "kwInfoTool.h"
#include "kwReg.h"
#include "tHelp.h"
#include "tWiedhaak.h"
#include "uKeuze.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

using namespace wiedhaak;
using test::ModalAnswers;

// Collects the links handed to the desktop instead of opening them.
class LinkCatcher : public QObject {
    Q_OBJECT

public:
    // QDesktopServices finds the slot by the name given here, so Catch has to stay a slot that
    // takes a single QUrl. Only these three schemes are diverted; a link with another scheme would
    // not reach the list.
    LinkCatcher() {
        QDesktopServices::setUrlHandler("mailto", this, "Catch");
        QDesktopServices::setUrlHandler("http", this, "Catch");
        QDesktopServices::setUrlHandler("https", this, "Catch");
    }
    // The handlers hold for the whole process, so they are given back here and do not reach into
    // the tests that run later.
    ~LinkCatcher() override {
        for (const char* scheme : {"mailto", "http", "https"}) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }

    // In the order in which they were opened, so a test can tell the mail link from the page by
    // its index.
    QList<QUrl> links;

public slots:
    void Catch(const QUrl& url) { links.append(url); }
};

namespace {

constexpr RegistryRoot kRoot = RegistryRoot::CurrentUser;

// Watches where the logo stands and in which colour, every time it moves or changes colour.
class LogoWatcher : public QObject {
public:
    // Qt drops an event filter when the filter object is destroyed, so a test can make a local
    // watcher for each showing.
    explicit LogoWatcher(QLabel* logo) : logo_(logo) { logo->installEventFilter(this); }

    // Both lists grow together: the same index in tops and colours belongs to the same move.
    QList<int> tops;
    QList<QColor> colours;

protected:
    // Samples on Move events alone, taking the colour the logo has at that moment. A colour change
    // without a move adds no entry; the final colour is therefore read from the label itself.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move) {
            tops.append(logo_->y());
            colours.append(logo_->palette().color(logo_->foregroundRole()));
        }
        // False passes the event on, so the label behaves as it does without a watcher.
        return false;
    }

private:
    QLabel* logo_;
};

}  // namespace

// Tests the Help window, the Info window, the popup menu and the mail and homepage links against
// the real windows and a sandboxed store. A test calls Start, queues its answers to modal windows
// in ModalAnswers, and only then presses the key that opens one, because the key press does not
// return before the window closes. Qt Test calls init and cleanup around each test function and
// each data row, so no window or stored value carries over.
class HelpInfoMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::StoreSandbox> store_;
    // The windows below are built with this one as their argument and must be destroyed before it:
    // a Qt parent deletes the children it still has, and their own pointers would then delete them
    // again.
    std::unique_ptr<TfrmWiedhaak> window_;
    std::unique_ptr<TfrmKeuze> keuze_;
    std::unique_ptr<TfrmHelp> help_;
    std::unique_ptr<TfrmkwInfoTool> info_;

    // Builds the four windows and sets the global pointers through which the tests, like the
    // program, reach them. The main window comes first because the others need it. Help and Info
    // are built but not shown.
    TfrmWiedhaak& Start() {
        window_ = std::make_unique<TfrmWiedhaak>();
        frmWiedhaak = window_.get();
        keuze_ = std::make_unique<TfrmKeuze>(window_.get());
        frmKeuze = keuze_.get();
        help_ = std::make_unique<TfrmHelp>(window_.get());
        frmHelp = help_.get();
        info_ = std::make_unique<TfrmkwInfoTool>(window_.get());
        frmkwInfoTool = info_.get();
        window_->show();
        window_->activateWindow();
        // Runs the event loop briefly, so that showing and activating are handled before a test
        // sends its first key.
        QTest::qWait(20);
        return *window_;
    }

    // Presses a key on the main window once it has the focus again, as after closing a modal window.
    void Press(Qt::Key key) {
        // Activation is asked of the window system and may arrive later, hence the retrying check.
        // If it never comes, the macro records the failure and leaves Press without sending the
        // key.
        window_->activateWindow();
        QTRY_VERIFY(window_->isActiveWindow());
        QTest::keyClick(window_.get(), key);
    }

    // Shows the Info window as F12 does and closes it once the logo has risen.
    void ShowInfo() {
        ModalAnswers close({[](QWidget* widget) {
            // qWait keeps events running, so the logo's steps go on while the handler waits. A
            // shorter wait could close the window before the logo is at the top.
            QTest::qWait(450);
            qobject_cast<QDialog*>(widget)->reject();
        }});
        Press(Qt::Key_F12);
        QVERIFY(close.AllAnswered());
    }

private slots:
    void initTestCase() { test::WriteEnvironmentThroughQt(); }

    void init() { store_ = std::make_unique<test::StoreSandbox>(); }

    // Takes the windows down in the reverse order of Start and the store last, so that it still
    // exists while they are destroyed. Resetting an empty pointer does nothing, which suits the
    // tests that never call Start.
    void cleanup() {
        info_.reset();
        help_.reset();
        keuze_.reset();
        window_.reset();
        store_.reset();
    }

    void helpText_lineByLine() {
        const QStringList expected = {
            "Met dit programma is het mogelijk om in een GedCombestand een enkele regel of een",
            "Tag met bijhorende \"tree\" te verwijderen.",
            "- Kies eerste het te openen GedCombestand door op de knop \"Openen\" te klikken;",
            "- Kies daarna de knop \"Opslaan\" en geef hier een afwijkende bestandsnaam op, om de",
            "     overblijvende gegevens in op te slaan;",
            "- Kies daarna de knop \"Uitvoeren\".",
            "     Hier wordt de mogelijkheid geboden om aan te geven of het om",
            "     - \"alleen deze Tag\"",
            "        * geef hier de letterlijke tekst op van de volledige regel die verwijderd moet worden;",
            "     of gaat om",
            "     - \"Tag met tree\".",
            "        * geef een Tag, met voorafgaande het cijfer 1 wanneer een Tag met tree verwijderd",
            "           moet worden;",
            "      Door nu nogmaals op de knop \"Uitvoeren\" te klikken wordt de opdracht uitgevoerd.",
            "",
            "* Een GedComBestand kan ook geopend worden wanneer het bestand gesleept",
            "     wordt naar dit programma Wiedhaak en daarop losgelaten wordt.",
            "",
            "Via e-mail kunnen problemen, wensen, maar ook goedkeuring en dergelijke geuit worden.",
        };
        TfrmHelp help;
        const QStringList lines = help.mmHelp->toPlainText().split('\n');
        // Comes before the loop because QCOMPARE leaves the test when it fails, so the loop cannot
        // index past the end of a text that is too short. The leading blanks and the two empty
        // lines count as text.
        QCOMPARE(lines.size(), 19);
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(lines[i], expected[i]);
        }
        QVERIFY(!help.mmHelp->isEnabled());
        QCOMPARE(help.lblHelp->text(), QString("Uitleg bij dit programma :"));
        QCOMPARE(help.windowTitle(), QString("Help"));
    }

    // The memo has no scroll bars: each line of the help must show whole, unwrapped, inside its viewport,
    // in a font still easy to read.
    void help_textShowsWholeInsideTheMemo() {
        TfrmHelp help;
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QPlainTextEdit* memo = help.mmHelp;
        QCOMPARE(memo->size(), QSize(432, 253));
        // QFontInfo tells the font that is really used after matching, which can differ from the
        // one the memo asks for.
        QVERIFY2(QFontInfo(memo->font()).pixelSize() >= 9, qPrintable(memo->font().toString()));
        const QRect viewport = memo->viewport()->rect();
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
            const QString line = block.text();
            // Exactly 1 is asked for: 2 or more means a wrapped line, and 0 would mean a block
            // that has not been laid out.
            QVERIFY2(block.layout()->lineCount() == 1, qPrintable("wrapped: " + line));
            const QRect top = memo->cursorRect(QTextCursor(block));
            const QTextLine textLine = block.layout()->lineAt(0);
            // QRect::bottom is the last row inside the rectangle, hence "smaller than": in a
            // viewport 200 pixels high the lowest row allowed is 199.
            QVERIFY2(top.top() >= 0 && top.bottom() < viewport.height(),
                     qPrintable("below the edge: " + line));
            // The cursor's left edge at the start of the block includes the margin, so adding the
            // natural width gives the place where the line ends.
            QVERIFY2(top.left() + textLine.naturalTextWidth() <= viewport.width(),
                     qPrintable("past the right edge: " + line));
        }
    }

    void help_andInfo_captionsFitAndNothingOverlaps() {
        Start();
        TfrmHelp help;
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        test::VerifyLayout(&help);
        // A failed check inside a helper ends only that helper, so the test has to stop itself
        // here.
        if (QTest::currentTestFailed()) {
            return;
        }
        // Shown straight away, not by its key: on a real desktop that needs the main window's focus.
        ModalAnswers close({[](QWidget* widget) {
            QTest::qWait(450);
            qobject_cast<QDialog*>(widget)->reject();
        }});
        frmkwInfoTool->exec();
        QVERIFY(close.AllAnswered());
        // The logo rises over the labels above it by design.
        test::VerifyLayout(frmkwInfoTool, {frmkwInfoTool->lblSoftware});
    }

    void help_f1ShowsItAndOnlySluitenOrTheCloseBoxCloseIt() {
        TfrmWiedhaak& w = Start();
        // Noted in the handler and judged after the window has closed, since a failing macro in
        // the lambda would leave it before the key that closes the window.
        bool focusOnSluiten = false;
        bool openAfterEscape = false;
        ModalAnswers sluiten({[&](QWidget* widget) {
            QCOMPARE(widget, static_cast<QWidget*>(frmHelp));
            focusOnSluiten = frmHelp->focusWidget() == frmHelp->bbtnSluiten;
            // A plain QDialog is rejected by Escape; Help has to stay open.
            QTest::keyClick(frmHelp, Qt::Key_Escape);
            openAfterEscape = frmHelp->isVisible();
            QTest::keyClick(frmHelp->bbtnSluiten, Qt::Key_Return);
        }});
        QTest::keyClick(&w, Qt::Key_F1);
        QVERIFY(sluiten.AllAnswered());
        QVERIFY(focusOnSluiten);
        QVERIFY(openAfterEscape);
        QVERIFY(!frmHelp->isVisible());

        // The close box: the window system asks the window to close.
        ModalAnswers closeBox({[&](QWidget* widget) {
            QCOMPARE(widget, static_cast<QWidget*>(frmHelp));
            QVERIFY(frmHelp->windowHandle()->close());
        }});
        Press(Qt::Key_F1);
        QVERIFY(closeBox.AllAnswered());
        QVERIFY(!frmHelp->isVisible());
    }

    void info_showsTheRecordFromAFullStore() {
        Start();
        // The blanks around the number are deliberate: the label must show the stored value
        // untrimmed.
        TRegWrite().WriteValue(kRoot, "Software\\Varnolt\\", "", "Telefoon", " 012-3456789 ");
        ShowInfo();
        QCOMPARE(frmkwInfoTool->lblProgrammaNaam->text(), QString("Wiedhaak"));
        QCOMPARE(frmkwInfoTool->lblVersieNummer->text(), QString("versie 1.00"));
        QCOMPARE(frmkwInfoTool->lblVersieDatum->text(), QString("10 september 2006"));
        QCOMPARE(frmkwInfoTool->lblNaam->text(),
                 QString::fromStdString(TRegRead().ReadValue(kRoot, "Software\\Varnolt\\", "", "Naam")));
        // Postcode and place are joined by two blanks, which are there even when both values are
        // missing.
        QCOMPARE(
            frmkwInfoTool->lblWoonplaats->text(),
            QString::fromStdString(TRegRead().ReadValue(kRoot, "Software\\Varnolt\\", "", "Postcode") + "  " +
                                   TRegRead().ReadValue(kRoot, "Software\\Varnolt\\", "", "Plaats")));
        QCOMPARE(frmkwInfoTool->lblTelefoon->text(), QString(" 012-3456789 "));
        QCOMPARE(frmkwInfoTool->lblSoftware->text(), QString("Varnolt"));
    }

    void info_showsWhatIsLeftOfAPartlyMissingOrEmptyStore() {
        Start();
        // Removes the program's own key and leaves the one above it, so name, version and date
        // fall empty while the logo text remains. Only the fixed word "versie " is left of the
        // version label.
        TRegDeleteBool().DeleteKey(kRoot, "Software\\Varnolt\\Wiedhaak\\", "");
        ShowInfo();
        QCOMPARE(frmkwInfoTool->lblProgrammaNaam->text(), QString());
        QCOMPARE(frmkwInfoTool->lblVersieNummer->text(), QString("versie "));
        QCOMPARE(frmkwInfoTool->lblVersieDatum->text(), QString());
        QCOMPARE(frmkwInfoTool->lblSoftware->text(), QString("Varnolt"));

        TRegDeleteBool().DeleteKey(kRoot, "Software\\Varnolt\\", "");
        LogoWatcher watcher(frmkwInfoTool->lblSoftware);
        ShowInfo();
        QCOMPARE(frmkwInfoTool->lblNaam->text(), QString());
        QCOMPARE(frmkwInfoTool->lblWoonplaats->text(), QString("  "));
        QCOMPARE(frmkwInfoTool->lblSoftware->text(), QString());
        // For an empty list the index is -1 and value() gives 0, so a logo that never moved fails
        // the comparison instead of reading outside the list. The logo must rise to 82 even
        // without text.
        QCOMPARE(watcher.tops.value(watcher.tops.size() - 1), 82);
    }

    // Shows the window twice, because the second showing starts with the logo at 82 and in blue
    // and so proves that place and colour are both set again.
    void info_logoRisesFromItsStartEveryShowing() {
        Start();
        for (int showing = 0; showing < 2; ++showing) {
            LogoWatcher watcher(frmkwInfoTool->lblSoftware);
            ShowInfo();
            // The last sixteen places: put back at 127, then fifteen steps of 3 pixels up, in teal.
            QVERIFY(watcher.tops.size() >= 16);
            // Only the tail is compared, since moves from before the rise may be in the list as
            // well.
            const QList<int> rise = watcher.tops.mid(watcher.tops.size() - 16);
            for (int step = 0; step < 16; ++step) {
                // Step 0 gives 127, step 1 gives 124 and step 15 gives 127 - 45 = 82.
                QCOMPARE(rise[step], 127 - 3 * step);
            }
            // Takes fifteen colours and not sixteen: the move back to 127 is left out, and only
            // the steps upward have to be teal.
            for (const QColor& colour : watcher.colours.mid(watcher.colours.size() - 15)) {
                QCOMPARE(colour, QColor(0, 128, 128));
            }
            QCOMPARE(frmkwInfoTool->lblSoftware->y(), 82);
            QLabel* logo = frmkwInfoTool->lblSoftware;
            QCOMPARE(logo->palette().color(logo->foregroundRole()), QColor(0, 0, 255));
        }
    }

    void info_readsTheStoreAfreshAtEveryShowing() {
        Start();
        ShowInfo();
        // Written between two showings of the same window object, so values kept from the first
        // showing would be caught.
        TRegWrite().WriteValue(kRoot, "Software\\Varnolt\\", "", "Adres", "Nieuwe straat 2");
        ShowInfo();
        QCOMPARE(frmkwInfoTool->lblAdres->text(), QString("Nieuwe straat 2"));
    }

    void menu_itemsInOrderWithTheirKeys() {
        TfrmWiedhaak& w = Start();
        const QList<QAction*> items = w.pmnuWiedhaak->actions();
        QCOMPARE(items.size(), 6);
        // A separator is an action too and takes up an index; its empty caption here also tells
        // the loop to expect a separator.
        const QStringList captions = {"Help", "", "Email", "Homepage", "", "Info"};
        const QList<QKeySequence> keys = {
            QKeySequence(Qt::Key_F1),  QKeySequence(), QKeySequence(Qt::Key_F10),
            QKeySequence(Qt::Key_F11), QKeySequence(), QKeySequence(Qt::Key_F12)};
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i]->isSeparator(), captions[i].isEmpty());
            QCOMPARE(items[i]->text(), captions[i]);
            QCOMPARE(items[i]->shortcut(), keys[i]);
        }
    }

    void menu_opensOnARightClick() {
        TfrmWiedhaak& w = Start();
        bool shown = false;
        // The menu runs its own event loop while it is open, so the timer has to be started before
        // the click is sent. The timer closes the menu again, which lets sendEvent return.
        QTimer::singleShot(50, [&] {
            shown = w.pmnuWiedhaak->isVisible();
            w.pmnuWiedhaak->close();
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(100, 100), w.mapToGlobal(QPoint(100, 100)));
        // Sent to the panel, as that is what lies under the mouse.
        QApplication::sendEvent(w.pnlWiedhaak, &click);
        QVERIFY(shown);
    }

    void links_handTheStoredAddressesToTheDesktop() {
        Start();
        LinkCatcher catcher;
        Press(Qt::Key_F10);
        Press(Qt::Key_F11);
        QCOMPARE(catcher.links.size(), 2);
        QCOMPARE(catcher.links[0], QUrl("mailto:" + EmailAdres));
        QCOMPARE(catcher.links[1], QUrl(HomepageAdres));
        QVERIFY(catcher.links[1].toString().endsWith(".example/"));
    }

    void links_areReadOncePerStart() {
        Start();
        // A copy taken before the store changes, so that the link is compared with the address
        // read at the start.
        const QString email = EmailAdres;
        // Info rereads the store at each showing, but the mail link must go on using the address
        // from the start.
        TRegWrite().WriteValue(kRoot, "Software\\Varnolt\\Wiedhaak\\1.00\\", "Programma", "Email",
                               "ander@x.example");
        ShowInfo();
        LinkCatcher catcher;
        Press(Qt::Key_F10);
        QCOMPARE(catcher.links.value(0), QUrl("mailto:" + email));
    }

    // An empty openedMail or openedWeb means that no link may be opened; messages counts the
    // message boxes that F10 and F11 show together.
    void links_refuseAnythingButAMailOrWebAddress_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("homepage");
        QTest::addColumn<QString>("openedMail");
        QTest::addColumn<QString>("openedWeb");
        QTest::addColumn<int>("messages");
        // Empty addresses give no message: mail still opens a bare "mailto:", while the homepage
        // opens nothing.
        QTest::newRow("empty addresses") << ""
                                         << ""
                                         << "mailto:"
                                         << "" << 0;
        QTest::newRow("program instead of page") << "a@b.example"
                                                 << "file:///usr/bin/xterm"
                                                 << "mailto:a@b.example"
                                                 << "" << 1;
        QTest::newRow("mail with attachment") << "a@b.example?attach=/etc/passwd"
                                              << "https://x.example/"
                                              << ""
                                              << "https://x.example/" << 1;
        // Both are refused, the mail address for its extra field and the page for the blank in it,
        // which makes two messages.
        QTest::newRow("two addresses") << "a@b.example&cc=c@d.example"
                                       << "http://x.example/a b"
                                       << ""
                                       << "" << 2;
        QTest::newRow("no at sign") << "iemand"
                                    << "javascript:alert(1)"
                                    << ""
                                    << "" << 2;
        QTest::newRow("blank in address") << "a b@c.example"
                                          << "https://"
                                          << ""
                                          << "" << 2;
    }

    void links_refuseAnythingButAMailOrWebAddress() {
        QFETCH(QString, email);
        QFETCH(QString, homepage);
        QFETCH(QString, openedMail);
        QFETCH(QString, openedWeb);
        QFETCH(int, messages);
        Start();
        // Set after Start, because the addresses are filled in from the store at the start.
        EmailAdres = email;
        HomepageAdres = homepage;
        LinkCatcher catcher;
        int shown = 0;
        auto count = [&shown](QWidget* widget) {
            ++shown;
            qobject_cast<QMessageBox*>(widget)->buttons().first()->click();
        };
        // Two answers are ready, one for each key, but a row may need fewer. That is why the test
        // compares the number shown and does not ask whether all were used.
        ModalAnswers answers({count, count});
        Press(Qt::Key_F10);
        Press(Qt::Key_F11);
        // A link with a scheme such as file would not reach the catcher, so the message count is
        // what shows that it was refused.
        QCOMPARE(shown, messages);
        QList<QUrl> expected;
        if (!openedMail.isEmpty()) {
            expected.append(QUrl(openedMail));
        }
        if (!openedWeb.isEmpty()) {
            expected.append(QUrl(openedWeb));
        }
        QCOMPARE(catcher.links, expected);
    }

    void keys_doNothingWhileHelpIsShown() {
        Start();
        LinkCatcher catcher;
        ModalAnswers answers({[&](QWidget*) {
            // The key goes to the main window behind the modal Help as well as to Help itself;
            // neither may open the mail link.
            QTest::keyClick(window_.get(), Qt::Key_F10);
            QTest::keyClick(frmHelp, Qt::Key_F10);
            frmHelp->bbtnSluiten->click();
        }});
        Press(Qt::Key_F1);
        QVERIFY(answers.AllAnswered());
        QVERIFY(catcher.links.isEmpty());
    }
};

QTEST_MAIN(HelpInfoMenuTest)
#include "HelpInfoMenuTest.moc"
