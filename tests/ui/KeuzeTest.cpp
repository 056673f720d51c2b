// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModalResult.h"
#include "uKeuze.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace wiedhaak;

// Runs the dialog modally and, once it shows, does what a user would do in it.
static int ShowAndDo(TfrmKeuze& dialog, std::function<void()> user) {
    // Queued before the dialog opens and run by the dialog's own event loop, because ShowModal
    // returns only after closing. The function is copied into the timer; the dialog can go by
    // reference since this call outlasts it.
    QTimer::singleShot(0, [&dialog, user] {
        QVERIFY(QApplication::activeModalWidget() == &dialog);
        user();
    });
    return dialog.ShowModal();
}

// Tests the choice dialog on its own, without a main window or store. Each test drives it through
// ShowAndDo and then reads the result, the mode and the text from the closed dialog, which keeps
// them.
class KeuzeTest : public QObject {
    Q_OBJECT

private slots:
    void firstShowing_hasSingleLineModeAndEmptyText() {
        TfrmKeuze dialog;
        int result = ShowAndDo(dialog, [&] {
            QVERIFY(dialog.rbtnAlleenDezeTag->isChecked());
            QCOMPARE(dialog.edtGeefTagMetTekstOp->text(), QString());
            QTest::mouseClick(dialog.bbtnUitvoeren, Qt::LeftButton);
        });
        QCOMPARE(result, int(mrOk));
        QCOMPARE(dialog.ItemIndex(), 0);
        QCOMPARE(dialog.windowTitle(), QString("Keuze"));
    }

    void uitvoeren_givesOkWithModeAndTextAsTyped() {
        TfrmKeuze dialog;
        int result = ShowAndDo(dialog, [&] {
            QTest::mouseClick(dialog.rbtnTagMetTree, Qt::LeftButton);
            // The outer blanks and the lower case must come back unchanged; the dialog does not
            // tidy the text.
            QTest::keyClicks(dialog.edtGeefTagMetTekstOp, " 1 _uid ");
            QTest::mouseClick(dialog.bbtnUitvoeren, Qt::LeftButton);
        });
        QCOMPARE(result, int(mrOk));
        QCOMPARE(dialog.ItemIndex(), 1);
        QCOMPARE(dialog.edtGeefTagMetTekstOp->text(), QString(" 1 _uid "));
    }

    void annuleren_givesCancelAndKeepsTheChangesForTheNextShowing() {
        TfrmKeuze dialog;
        int result = ShowAndDo(dialog, [&] {
            QTest::mouseClick(dialog.rbtnTagMetTree, Qt::LeftButton);
            QTest::keyClicks(dialog.edtGeefTagMetTekstOp, "1 NOTE");
            QTest::mouseClick(dialog.bbtnAnnuleren, Qt::LeftButton);
        });
        QCOMPARE(result, int(mrCancel));
        // The same object is shown again, so the mode and text of the cancelled showing must still
        // be there. Closing the window also counts as cancelling.
        result = ShowAndDo(dialog, [&] {
            QVERIFY(dialog.rbtnTagMetTree->isChecked());
            QCOMPARE(dialog.edtGeefTagMetTekstOp->text(), QString("1 NOTE"));
            dialog.close();
        });
        QCOMPARE(result, int(mrCancel));
    }

    void enterAndEscape_doNothingUnlessAButtonHasTheFocus() {
        TfrmKeuze dialog;
        int result = ShowAndDo(dialog, [&] {
            dialog.edtGeefTagMetTekstOp->setFocus();
            // In a plain QDialog, Enter in an edit box can press a default button and Escape
            // rejects. Here the dialog must survive both.
            QTest::keyClick(dialog.edtGeefTagMetTekstOp, Qt::Key_Return);
            QTest::keyClick(dialog.edtGeefTagMetTekstOp, Qt::Key_Escape);
            QTest::keyClick(dialog.rbtnAlleenDezeTag, Qt::Key_Enter);
            QVERIFY(dialog.isVisible());
            // With the focus on the button itself, Return does press it.
            dialog.bbtnUitvoeren->setFocus();
            QTest::keyClick(dialog.bbtnUitvoeren, Qt::Key_Return);
        });
        QCOMPARE(result, int(mrOk));
        result = ShowAndDo(dialog, [&] {
            dialog.bbtnAnnuleren->setFocus();
            QTest::keyClick(dialog.bbtnAnnuleren, Qt::Key_Space);
        });
        QCOMPARE(result, int(mrCancel));
    }
};

QTEST_MAIN(KeuzeTest)
#include "KeuzeTest.moc"
