// SPDX-License-Identifier: GPL-3.0-or-later
// Wiedhaak Delen's window: the preview of a file, the choices, and the file it writes, which is the command
// line's for the same choices.
#include "CaptionsFit.h"
#include "CliProgram.h"
#include "DecisionTable.h"
#include "ModalAnswers.h"
#include "PlatformLook.h"
#include "QtEnvironment.h"
#include "ShareRowsModel.h"
#include "ShareSummary.h"
#include "ShareWindow.h"
#include "StoreSandbox.h"
#include "TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStringListModel>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace wiedhaak;
using namespace wiedhaak::test;

namespace {

// Grandparents I1 and I2 (F1), dead, with sons I3 (born 1990) and I4 (marked private); I5 of no family.
const char* const kTree =
    "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Gerrit /Bos/\n1 DEAT Y\n1 FAMS @F1@\n1 _UID A1\n0 @I2@ INDI\n"
    "1 NAME Grietje /Smit/\n1 DEAT Y\n1 FAMS @F1@\n0 @I3@ INDI\n1 NAME Piet /Bos/\n1 BIRT\n2 DATE 1990\n"
    "1 FAMC @F1@\n0 @I4@ INDI\n1 NAME Udo /Bos/\n1 DEAT Y\n1 RESN confidential\n1 FAMC @F1@\n0 @I5@ INDI\n"
    "1 NAME Xander /Vos/\n1 DEAT Y\n1 NOTE buurman van Piet Bos\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
    "1 CHIL @I3@\n1 CHIL @I4@\n1 MARR\n2 DATE 1935\n0 TRLR\n";

// A file of many people, each with these lines: large enough that its preview takes a while.
std::string ManyPeople(int count, const std::string& lines) {
    // Each record is the numbered head followed by the given lines, so those lines must end in a
    // line break: without it the next "0 @I2@ INDI" would be glued to the last of them. A count of
    // 2 gives @I1@ and @I2@, and no family joins them.
    std::string file = "0 HEAD\n";
    for (int i = 1; i <= count; ++i) {
        file += "0 @I" + std::to_string(i) + "@ INDI\n" + lines;
    }
    return file + "0 TRLR\n";
}

// The preview ended, and the file's tags and people, read after its first, are shown.
bool WaitForPreview(ShareWindow& window, QSignalSpy& ended, int count = 1) {
    // The count is cumulative from the moment the spy was made, so a test that waits for its
    // second preview passes 2. The count alone is not enough: an ended signal may belong to a
    // preview that another has already followed, hence the two questions to the window itself.
    // qWaitFor keeps the event loop running meanwhile and gives false after 20 seconds, which
    // callers must check.
    return QTest::qWaitFor(
        [&] { return ended.count() >= count && !window.PreviewRunning() && !window.OverviewPending(); },
        20000);
}

// One string for each row: cross-reference, outcome and reason, joined by single spaces. The space
// before the reason stays when the reason is empty, so such a row ends in a space. Without a table
// the list is empty, so a check that a row is absent says something only after a preview has been
// waited for.
std::vector<std::string> Outcomes(const ShareWindow& window) {
    std::vector<std::string> outcomes;
    if (const DecisionTable* table = window.PreviewTable()) {
        for (std::size_t r = 0; r < table->Rows(); ++r) {
            outcomes.push_back(std::string(table->Xref(r)) + " " +
                               std::string(OutcomeWords(table->OutcomeOf(r))) + " " +
                               std::string(table->Reason(r)));
        }
    }
    return outcomes;
}

// The people the branch's field offers for what is typed, as a user types it.
QStringList Offered(ShareWindow& window, const QString& typed) {
    // Key clicks, unlike setText, make the field emit textEdited. The field is cleared first, so
    // that text typed by an earlier call is not part of the search.
    auto* field = window.findChild<QLineEdit*>("branchXref");
    field->clear();
    QTest::keyClicks(field, typed);
    // This reads the completer's source model, not the completions it filters out of it, so what
    // comes back is the list the window itself put there for the typed text. The cast is
    // unchecked: the field must have a completer whose model is a QStringListModel.
    return static_cast<QStringListModel*>(field->completer()->model())->stringList();
}

// The total of an outcome above the table, as a button that shows only its rows.
QPushButton* Total(ShareWindow& window, Outcome outcome) {
    // The button's object name ends in the number of the enumerator, so an outcome with the value
    // 2 is looked up as "total-2". The names in the window must be built from the same numbers, or
    // the result is null.
    return window.findChild<QPushButton*>(QString("total-%1").arg(static_cast<int>(outcome)));
}

// Compares whole strings, so the reason must be given in full, and a row without a reason must be
// asked for with its trailing space.
bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The output of the command line for these arguments, run as the program runs it.
std::string CommandOutput(std::vector<std::string> arguments, const std::string& output) {
    // The output path goes last on the command line, so the arguments passed in must already end
    // with the input file. Both hooks swallow what the program prints, to keep it out of the
    // test's log.
    arguments.push_back(output);
    CliHooks quiet;
    quiet.err = [](std::string_view) {};
    quiet.out = [](std::string_view) {};
    // A refused run must not fall through to reading the file: callers reuse one output name, and
    // the result of an earlier run could then pass for this one. The text returned instead equals
    // no GEDCOM output, so the comparison fails.
    if (RunCliProgram(arguments, quiet) != kExitSuccess) {
        return "(refused)";
    }
    return ReadFile(output);
}

// The family's file, opened by a window at its start as "Openen met" opens it.
struct Previewed {
    // The order of these members matters. The directory must exist before the window is given a
    // file in it, and the spy needs a constructed window to connect to. Destruction runs the other
    // way, so the window is gone before its directory. As the spy comes after the window, Ready
    // counts on previewEnded being emitted later than the window's constructor.
    TempDir dir;
    ShareWindow window;
    QSignalSpy ended;

    Previewed()
        : window(QStringList{QString::fromStdString(Written(dir))}),
          ended(&window, &ShareWindow::previewEnded) {}
    // Static, because it runs while the members are still being constructed. Writing the file and
    // returning its path in one call puts the file on disk before the window's constructor sees
    // the path.
    static std::string Written(const TempDir& dir) {
        WriteFile(dir.File("in.ged"), kTree);
        return dir.File("in.ged");
    }
    // Whether the first preview ended.
    bool Ready() { return WaitForPreview(window, ended); }
};

// Ticks the tag in the window's list of the file's tags, as a user does.
void TickTag(ShareWindow& window, const QString& tag) {
    auto* tags = window.findChild<QListWidget*>("tags");
    for (int i = 0; i < tags->count(); ++i) {
        // The bare tag is in the item's user data; the text shown also has the number of lines, as
        // in "_UID   (1 regel)", and would not compare equal. A tag that is not in the list leaves
        // the choices as they are, without an error.
        if (tags->item(i)->data(Qt::UserRole).toString() == tag) {
            tags->item(i)->setCheckState(Qt::Checked);
        }
    }
}

// Answers a question No.
ModalAnswers::Handler AnswerNo() {
    // Used for the question that follows a successful save, whether to write a report as well. No
    // ends the save there, while Yes opens a file dialog that needs a handler of its own.
    return [](QWidget* widget) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->button(QMessageBox::No)) {
            box->button(QMessageBox::No)->click();
        }
    };
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, with init before and cleanup
// after each test. QVERIFY and QCOMPARE return from the function they stand in when they fail, so
// they belong in functions without a result; the helpers above give back a value for the test to
// check instead.
class ShareWindowTest : public QObject {
    Q_OBJECT

    // Each test with a settings store of its own, so that the user's stays untouched.
    std::unique_ptr<StoreSandbox> store_;

private slots:
    // Runs once, before the first init. The environment writer has to be in place by then, because
    // init creates a StoreSandbox, which sets the environment through it.
    void initTestCase() {
        WriteEnvironmentThroughQt();
        // In the font the program draws in.
        KeepSystemFontWhole();
    }
    void init() { store_ = std::make_unique<StoreSandbox>(); }
    // Also runs after a failed test. The test's own objects went out of scope when it returned, so
    // a window that stores something as it closes still finds the sandbox in place.
    void cleanup() { store_.reset(); }

    // At every display scale (CTest runs this at 100 to 200 %), with a file and its preview shown.
    void captionsFitAndNothingOverlaps() {
        Previewed previewed;
        QVERIFY(previewed.Ready());
        ShareWindow& window = previewed.window;
        // The preview is waited for before the window is shown, so the totals, the tags and the
        // summary have their texts when the layout is measured. Widgets get their final places
        // when the window is shown, so the check has to wait until it is exposed.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        VerifyLayout(&window);
    }

    void theSizeAndLastFolderAreKeptForTheNextStart() {
        TempDir dir;
        WriteFile(dir.File("in.ged"), kTree);
        {
            // In a block of its own, so that this window is closed and destroyed before the next
            // one is constructed. Both use the one store of this test, which is what carries the
            // values over.
            ShareWindow window;
            QSignalSpy ended(&window, &ShareWindow::previewEnded);
            window.OpenFile(QString::fromStdString(dir.File("in.ged")));
            QVERIFY(WaitForPreview(window, ended));
            window.resize(700, 520);
            window.close();
        }
        // Given no file and never resized, so its size and folder can come from nowhere but the
        // store.
        ShareWindow again;
        QCOMPARE(again.size(), QSize(700, 520));
        // The path of the directory has backslashes on Windows where Qt writes slashes, so it is
        // converted before the comparison.
        QCOMPARE(again.LastFolder(), QDir::fromNativeSeparators(QString::fromStdString(dir.Path().string())));
    }

    void theCommandReadsAsWritten() {
        // A word is put in quotes only where it needs them: "mijn boom.ged" has a space, while
        // stamboom.ged and the options stay bare.
        QCOMPARE(CommandText({"--living", "--", "stamboom.ged", "mijn boom.ged"}),
                 std::string("wiedhaak-cli --living -- stamboom.ged \"mijn boom.ged\""));
        // The second file name has no space but is quoted for its special characters. Within the
        // quotes, the double quote, dollar sign, backtick and backslash each get a backslash
        // before them, as a shell would otherwise act on them.
        QCOMPARE(CommandText({"--subtree", "1 _UID", "a\"b$c`d\\.ged"}),
                 std::string("wiedhaak-cli --subtree \"1 _UID\" \"a\\\"b\\$c\\`d\\\\.ged\""));
    }

    // What a preview found, in sentences: one and many, Dutch numbers, and only what happened.
    void theSummaryReadsAsSentences() {
        // 999 and 1000 lie on either side of the first separator; the eight digits of 10385481
        // need two, grouped from the right.
        QCOMPARE(DutchNumber(0), std::string("0"));
        QCOMPARE(DutchNumber(999), std::string("999"));
        QCOMPARE(DutchNumber(1000), std::string("1.000"));
        QCOMPARE(DutchNumber(10385481), std::string("10.385.481"));
        PublishSummary one;
        one.decided = true;
        // The total by tag and the split by reason describe the same records and have to agree.
        // Here the one person and the one family each have a single reason, so the sentence names
        // the reason without a number before it.
        one.counts.removedByTag = {{"INDI", 1}, {"FAM", 1}};
        one.counts.removedByReason[static_cast<int>(RemovalReason::Living)] = {{"INDI", 1}};
        one.counts.removedByReason[static_cast<int>(RemovalReason::Unlinked)] = {{"FAM", 1}};
        // Lines read, then lines kept: 1200 and 1100 become "1.100 van de 1.200 regels".
        one.lines = {1200, 1100};
        QCOMPARE(SummaryText(one, {}),
                 std::string("1 persoon gaat eruit, omdat die mogelijk nog leeft.\n"
                             "1 gezin gaat helemaal weg: er blijven geen twee gezinsleden van over.\n"
                             "Het nieuwe bestand houdt 1.100 van de 1.200 regels."));
        // A copy of the first summary, so what is not set again below still counts: the line
        // totals, and the one family removed as Unlinked. That family is the "1 omdat er geen twee
        // gezinsleden van overblijven" among the 2 that go; the other goes as Private. The 3
        // persons are 2 Living and 1 Private.
        PublishSummary many = one;
        many.counts.removedByTag = {{"INDI", 3}, {"FAM", 2}, {"NOTE", 4}};
        many.counts.removedByReason[static_cast<int>(RemovalReason::Living)] = {{"INDI", 2}};
        many.counts.removedByReason[static_cast<int>(RemovalReason::Private)] = {{"INDI", 1}, {"FAM", 1}};
        many.counts.familiesShortened = 5;
        // The two verdicts are added up in one sentence: 7 with a recorded death and 1 old parent
        // make the 8 persons who stay.
        many.counts.verdicts[static_cast<int>(LifeVerdict::DeathRecorded)] = 7;
        many.counts.verdicts[static_cast<int>(LifeVerdict::OldParent)] = 1;
        // 3 of the 4 notes go for this reason, so the sentence names both numbers. The fourth has
        // no reason set, and none is told.
        many.counts.removedByReason[static_cast<int>(RemovalReason::OnlyUsedByRemoved)] = {{"NOTE", 3}};
        many.counts.keptAsPublic = 2;
        many.privateStructures = 3;
        many.mentionLines = 2;
        many.emailLines = 1;
        many.phoneLines = 3;
        QCOMPARE(SummaryText(many, {"NOTE", "_UID"}),
                 std::string("3 personen gaan eruit: 1 die als privé gemarkeerd is, 2 die mogelijk nog leven.\n"
                             "5 gezinnen houden alleen de koppelingen naar wie blijft, omdat een gezinslid eruit "
                             "gaat.\n"
                             "2 gezinnen gaan helemaal weg, 1 omdat er geen twee gezinsleden van overblijven.\n"
                             "Ook gaan 4 andere records weg (bronnen, notities en dergelijke), 3 omdat ze alleen "
                             "bij wie eruit gaat hoorden.\n"
                             "3 gegevens die als privé gemarkeerd zijn, gaan eruit met alles wat eronder staat.\n"
                             "8 personen blijven, omdat ze overleden zijn of te lang geleden leefden om nog te "
                             "leven.\n"
                             "2 personen die mogelijk nog leven, blijven: u hebt \"Toch publiceren\" aangevinkt.\n"
                             "Met alles wat eronder staat, gaan deze tags eruit: NOTE, _UID.\n"
                             "Let op: 2 regels die blijven, noemen de naam van iemand die eruit gaat. Kijk ze na: "
                             "klik hierboven op \"genoemd in tekst\".\n"
                             "Let op: 1 regel die blijft, noemt een e-mailadres en 3 regels een telefoonnummer, "
                             "misschien van uzelf of van iemand die nog leeft. Kijk ze na: klik hierboven op "
                             "\"genoemd in tekst\".\n"
                             "Het nieuwe bestand houdt 1.100 van de 1.200 regels."));
        // The one placeholder is also the one person in the living form, so the summary describes
        // that form and must not count the same person again as an empty placeholder.
        PublishSummary formed = one;
        formed.counts.placeholders = 1;
        formed.inLivingForm = 1;
        QVERIFY(SummaryText(formed, {}).find("1 persoon die mogelijk nog leeft, blijft staan met alleen een naam "
                                            "en het geslacht") != std::string::npos);
        QVERIFY(SummaryText(formed, {}).find("lege plaatshouder") == std::string::npos);
        PublishSummary kin = many;
        // These 1200 join the 7 and 1 copied from the summary above, which gives 1.208 in the
        // first sentence. The second sentence then tells how many of them have no date of their
        // own.
        kin.counts.verdicts[static_cast<int>(LifeVerdict::OldKin)] = 1200;
        QVERIFY(SummaryText(kin, {}).find("1.208 personen blijven, omdat ze overleden zijn of te lang geleden "
                                          "leefden om nog te leven.\nDaarvan hebben 1.200 personen zelf geen "
                                          "datum: hun familie laat zien dat ze al lang overleden zijn.\n") !=
                std::string::npos);
        // With telephone numbers but no e-mail address, the sentence has to start from the
        // telephone lines and name its own noun, instead of continuing the e-mail part as it does
        // above.
        PublishSummary phones = one;
        phones.phoneLines = 2;
        QVERIFY(SummaryText(phones, {}).find("Let op: 2 regels die blijven, noemen een telefoonnummer, ") !=
                std::string::npos);
    }

    void aFileGivenAtStartIsPreviewedWithoutAClick() {
        Previewed previewed;
        QVERIFY(previewed.Ready());
        ShareWindow& window = previewed.window;
        const std::vector<std::string> outcomes = Outcomes(window);
        // Why each row is expected: I3 has a birth in 1990 and no death, I4 is marked
        // confidential, I1 has a recorded death. I5 stays, but has a note that names Piet Bos, who
        // goes; that row has no reason, hence the space at its end.
        QVERIFY(Has(outcomes, "@I3@ weg mogelijk levend"));
        QVERIFY(Has(outcomes, "@I4@ weg als privé gemarkeerd"));
        QVERIFY(Has(outcomes, "@I1@ blijft overleden (a)"));
        QVERIFY(Has(outcomes, "@I5@ genoemd in tekst "));
        QCOMPARE(Total(window, Outcome::Removed)->text(), QString("weg: 2"));
        // A button in a window that is not shown is never visible, whatever its own state, so
        // visibility is asked only of a shown window. The next check uses isHidden, which tells of
        // the button itself.
        QVERIFY(Total(window, Outcome::Removed)->isVisible() || !window.isVisible());
        QVERIFY(Total(window, Outcome::Placeholder)->isHidden());
        // The file's tags to tick, its own and custom ones first; its people to choose a branch from.
        auto* tags = window.findChild<QListWidget*>("tags");
        QVERIFY(tags->count() >= 8);
        QCOMPARE(tags->item(0)->data(Qt::UserRole).toString(), QString("_UID"));
        QCOMPARE(tags->item(0)->text(), QString("_UID   (1 regel)"));
        // The search ignores case and looks at the person's name: Xander Vos is not offered,
        // though his note contains "Piet Bos".
        QCOMPARE(Offered(window, "bos"),
                 QStringList({"Gerrit Bos — @I1@", "Piet Bos — @I3@", "Udo Bos — @I4@"}));
        // No total has been clicked yet, so the filtered model must show as many rows as the table
        // behind it has.
        QCOMPARE(window.findChild<QTableView*>("preview")->model()->rowCount(),
                 static_cast<int>(window.PreviewTable()->Rows()));
        // In sentences, without the command line's words.
        const QString said = window.Messages();
        QVERIFY2(
            said.contains("2 personen gaan eruit: 1 die als privé gemarkeerd is, 1 die mogelijk nog leeft."),
            qPrintable(said));
        QVERIFY2(said.contains("1 regel die blijft, noemt de naam van iemand die eruit gaat"),
                 qPrintable(said));
        QVERIFY2(!said.contains("--"), qPrintable(said));
    }

    // A total clicked shows only its rows; clicked again, all of them.
    void aTotalShowsOnlyItsRows() {
        Previewed previewed;
        QVERIFY(previewed.Ready());
        ShareWindow& window = previewed.window;
        // The model is fetched once and asked again after each click: a total changes the filter
        // of this model, it does not give the view another one.
        QAbstractItemModel* shown = window.findChild<QTableView*>("preview")->model();
        const int all = shown->rowCount();
        Total(window, Outcome::Removed)->click();
        // I3, possibly alive, and I4, marked private.
        QCOMPARE(shown->rowCount(), 2);
        for (int row = 0; row < shown->rowCount(); ++row) {
            QCOMPARE(shown->index(row, ShareRowsModel::kOutcome).data().toString(), QString("weg"));
        }
        // Clicking another total releases the first one, so the filters replace each other instead
        // of adding up. Unlike in a plain exclusive group, the button that is down can also be
        // clicked up again, which the last click here relies on.
        Total(window, Outcome::Mentioned)->click();
        QVERIFY(!Total(window, Outcome::Removed)->isChecked());
        QCOMPARE(shown->rowCount(), 1);
        QCOMPARE(shown->index(0, ShareRowsModel::kXref).data().toString(), QString("@I5@"));
        Total(window, Outcome::Mentioned)->click();
        QCOMPARE(shown->rowCount(), all);
    }

    void aChoiceChangedIsPreviewedAgain() {
        Previewed previewed;
        QVERIFY(previewed.Ready());
        ShareWindow& window = previewed.window;
        QSignalSpy& ended = previewed.ended;
        // Nothing else is called: the change of the box alone must start the second preview, which
        // is why the wait is for a count of 2.
        window.findChild<QCheckBox*>("living")->setChecked(false);
        QVERIFY(WaitForPreview(window, ended, 2));
        const std::vector<std::string> outcomes = Outcomes(window);
        // The next line finds I4 in the same list, which shows that I3 is gone from a filled table
        // and not from an empty one.
        QVERIFY(!Has(outcomes, "@I3@ weg mogelijk levend"));
        QVERIFY(Has(outcomes, "@I4@ weg als privé gemarkeerd"));
        // A branch: the descendants of I1 with their partners; I5 leaves it.
        window.findChild<QComboBox*>("branch")->setCurrentIndex(2);
        auto* xref = window.findChild<QLineEdit*>("branchXref");
        xref->setText("@I1@");
        // setText does not emit editingFinished, which a user gives by pressing Enter or leaving
        // the field, so the test emits it.
        emit xref->editingFinished();
        // Waits for the row itself and not for a number of ended previews, because two choices
        // were changed in a row. I5 belongs to no family, so no branch from I1 can reach him.
        QVERIFY(QTest::qWaitFor([&] { return Has(Outcomes(window), "@I5@ weg buiten de tak"); }, 20000));
    }

    void aPersonTickedToBePublishedStaysInTheOutput() {
        Previewed previewed;
        QVERIFY(previewed.Ready());
        ShareWindow& window = previewed.window;
        QSignalSpy& ended = previewed.ended;
        const TempDir& dir = previewed.dir;
        // Ticked as a user does, in the table as it shows.
        auto* table = window.findChild<QTableView*>("preview");
        QAbstractItemModel* shown = table->model();
        QModelIndex tick;
        for (int row = 0; row < shown->rowCount(); ++row) {
            // The row is found by its cross-reference in the model as shown, since its position
            // depends on the view. The tick must be one the user can set; without the flag,
            // setData would test something the table does not offer.
            if (shown->index(row, ShareRowsModel::kXref).data().toString() == "@I3@" &&
                (shown->flags(shown->index(row, ShareRowsModel::kPublic)) & Qt::ItemIsUserCheckable)) {
                tick = shown->index(row, ShareRowsModel::kPublic);
            }
        }
        QVERIFY(tick.isValid());
        QCOMPARE(tick.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // The same call with the same role that a view makes when its box is clicked.
        QVERIFY(shown->setData(tick, Qt::Checked, Qt::CheckStateRole));
        QVERIFY(WaitForPreview(window, ended, 2));
        QVERIFY(Has(Outcomes(window), "@I3@ blijft toegestaan met --public"));
        ModalAnswers answers({AnswerMessage(nullptr), AnswerNo()});
        QVERIFY(window.SaveTo(QString::fromStdString(dir.File("uit.ged"))));
        QVERIFY(ReadFile(dir.File("uit.ged")).find("0 @I3@ INDI") != std::string::npos);
        // The command has fewer options than the window has ticked by default. The files are still
        // equal: this tree has no address and no path to remove, and everyone in it except I3 has
        // a recorded death, so judging by the whole tree changes nothing.
        QCOMPARE(ReadFile(dir.File("uit.ged")),
                 CommandOutput({"--living", "--public", "@I3@", "--private", dir.File("in.ged")},
                               dir.File("cli.ged")));
    }

    // The output is written by the preview's decisions, and the report offered is the command line's for
    // them; a file changed since the preview is not written by them, and previewed again.
    void theSaveUsesThePreviewAndOffersItsReport() {
        Previewed previewed;
        QVERIFY(previewed.Ready());
        ShareWindow& window = previewed.window;
        const TempDir& dir = previewed.dir;
        {
            // Three windows in a row: the message that the file was written, the question about a
            // report, and the file dialog that Yes opens. The object must exist while SaveTo runs,
            // because its timer does the answering from within the windows' own event loops; the
            // block ends it before the next save.
            ModalAnswers answers({AnswerMessage(nullptr), AnswerYes(),
                                  ChooseFile(QString::fromStdString(dir.File("rapport.csv")))});
            QVERIFY(window.SaveTo(QString::fromStdString(dir.File("uit.ged"))));
            // Shows that the file dialog really came; SaveTo succeeds also when no report is asked
            // for.
            QVERIFY(answers.AllAnswered());
        }
        CliHooks quiet;
        quiet.err = [](std::string_view) {};
        quiet.out = [](std::string_view) {};
        // The exit code is checked first, so that the comparisons below read files this run has
        // written.
        QCOMPARE(RunCliProgram({"--living", "--private", "--report", dir.File("cli.csv"), dir.File("in.ged"),
                                dir.File("cli.ged")},
                               quiet),
                 kExitSuccess);
        QCOMPARE(ReadFile(dir.File("rapport.csv")), ReadFile(dir.File("cli.csv")));
        QCOMPARE(ReadFile(dir.File("uit.ged")), ReadFile(dir.File("cli.ged")));

        std::string changed = kTree;
        // Both names have four letters, so the file keeps its size and the change cannot be
        // noticed from that. The first "Piet" in the tree is the name of I3.
        changed.replace(changed.find("Piet"), 4, "Kees");
        WriteFile(dir.File("in.ged"), changed);
        QString text;
        {
            // One answer is enough here: a refused save shows its message and does not go on to
            // the question about a report.
            ModalAnswers answers({AnswerMessage(&text)});
            QVERIFY(!window.SaveTo(QString::fromStdString(dir.File("uit2.ged"))));
        }
        QVERIFY2(text.contains("veranderd sinds het voorbeeld"), qPrintable(text));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(dir.File("uit2.ged"))));
        // The refused save must itself start the new preview, the second one of this window;
        // nothing in the test asks for it.
        QVERIFY(WaitForPreview(window, previewed.ended, 2));
        QVERIFY(window.findChild<QPushButton*>("save")->isEnabled());
    }

    void theOutputIsTheCommandLinesForEachChoice() {
        TempDir dir;
        // With the user's own address and folders, which go by default.
        std::string tree = kTree;
        // The submitter link and the file path go into the header, right before the first person.
        // The records inserted next, a submitter with a telephone number and a picture with its
        // folder, go before the trailer, which has to stay the last line.
        tree.insert(tree.find("0 @I1@"), "1 SUBM @U1@\n1 FILE C:\\Users\\Piet\\boom.ged\n");
        tree.insert(tree.find("0 TRLR"), "0 @U1@ SUBM\n1 NAME Piet\n1 PHON 06-12345678\n0 @O1@ OBJE\n"
                                         "1 FILE C:\\Users\\Piet\\foto.jpg\n");
        WriteFile(dir.File("in.ged"), tree);
        // The arguments leave out the input and the output: the loop adds the first and
        // CommandOutput the second. The description is printed when a check fails, as it is the
        // one thing that tells which case was running.
        struct Case {
            const char* what;
            std::function<void(ShareWindow&)> choose;
            std::vector<std::string> arguments;
        };
        const std::vector<Case> cases = {
            {"the defaults",
             [](ShareWindow&) {},
             {"--living", "--whole-tree", "--private", "--no-contact", "--no-paths"}},
            {"own address and folders kept, the undated by their own record",
             [](ShareWindow& w) {
                 // This one box stands for two options, --no-contact and --no-paths; the other
                 // stands for --whole-tree. With both off, the two other defaults remain.
                 w.findChild<QCheckBox*>("ownDetails")->setChecked(false);
                 w.findChild<QCheckBox*>("wholeTree")->setChecked(false);
             },
             {"--living", "--private"}},
            {"the living with their surname, and the recently dead",
             [](ShareWindow& w) {
                 w.findChild<QComboBox*>("livingAs")->setCurrentIndex(3);
                 w.findChild<QCheckBox*>("diedWithin")->setChecked(true);
                 w.findChild<QSpinBox*>("diedYears")->setValue(30);
             },
             {"--living", "--whole-tree", "--died-within", "30", "--living-as", "achternaam", "--private",
              "--no-contact", "--no-paths"}},
            {"placeholders",
             [](ShareWindow& w) { w.findChild<QCheckBox*>("keepLinks")->setChecked(true); },
             {"--living", "--whole-tree", "--private", "--no-contact", "--no-paths", "--keep-links"}},
            {"private only, and a tag",
             [](ShareWindow& w) {
                 // Turning this off also takes --whole-tree from the expected command, though the
                 // box for the whole tree is not touched: it only says how the living are judged.
                 w.findChild<QCheckBox*>("living")->setChecked(false);
                 w.findChild<QCheckBox*>("ownDetails")->setChecked(false);
                 TickTag(w, "_UID");
             },
             {"--private", "--subtree", "_UID"}},
            {"a tag alone",
             [](ShareWindow& w) {
                 w.findChild<QCheckBox*>("living")->setChecked(false);
                 w.findChild<QCheckBox*>("private")->setChecked(false);
                 w.findChild<QCheckBox*>("ownDetails")->setChecked(false);
                 TickTag(w, "_UID");
                 TickTag(w, "NOTE");
             },
             {"--subtree", "_UID", "--subtree", "NOTE"}},
            {"the ancestors of one chosen by name, one generation",
             [](ShareWindow& w) {
                 w.findChild<QComboBox*>("branch")->setCurrentIndex(1);
                 // The text as the field offers it, with the name before the cross-reference. The
                 // window has to take @I3@ out of it, where the branch test above gives the bare
                 // reference.
                 w.findChild<QLineEdit*>("branchXref")->setText("Piet Bos — @I3@");
                 w.findChild<QSpinBox*>("generations")->setValue(1);
             },
             {"--living", "--whole-tree", "--private", "--no-contact", "--no-paths", "--ancestors", "@I3@",
              "--generations", "1"}},
        };
        int n = 0;
        for (const Case& c : cases) {
            // A new window for each case, so that the boxes set by one case are not still set in
            // the next and every list of arguments can be read from the defaults.
            ShareWindow window(QStringList{QString::fromStdString(dir.File("in.ged"))});
            QSignalSpy ended(&window, &ShareWindow::previewEnded);
            QVERIFY(WaitForPreview(window, ended));
            // SaveTo follows without a wait for another preview, so the window has to write by the
            // choices just made and not by the decisions of its first preview.
            c.choose(window);
            const std::string output = dir.File("uit" + std::to_string(++n) + ".ged");
            ModalAnswers answers({AnswerMessage(nullptr), AnswerNo()});
            QVERIFY2(window.SaveTo(QString::fromStdString(output)), c.what);
            std::vector<std::string> arguments = c.arguments;
            arguments.push_back(dir.File("in.ged"));
            // Compared as one truth value, so that a failure prints the name of the case instead
            // of two whole files.
            QVERIFY2(ReadFile(output) == CommandOutput(arguments, dir.File("cli.ged")), c.what);
            // In these cases --no-contact and --no-paths come together or not at all, so looking
            // for one of them tells about both.
            const bool own = std::find(c.arguments.begin(), c.arguments.end(), "--no-contact") != c.arguments.end();
            const bool surname = std::find(c.arguments.begin(), c.arguments.end(), "achternaam") != c.arguments.end();
            // Equality with the command line would also hold if both made the same mistake, so
            // three contents are checked by themselves, in both directions: the surname form
            // appears in just the case that chose it, and the telephone number and the folder are
            // gone in just the cases that remove them. The picture's own name, foto.jpg, stays.
            QVERIFY2((ReadFile(output).find("1 NAME Levend /Bos/") != std::string::npos) == surname, c.what);
            QVERIFY2((ReadFile(output).find("06-12345678") == std::string::npos) == own, c.what);
            QVERIFY2((ReadFile(output).find("1 FILE foto.jpg") != std::string::npos) == own, c.what);
        }
    }

    void aCancelledPreviewLeavesNothing() {
        TempDir dir;
        // So many people that the preview cannot be done before cancelRun is called, directly
        // after the file is opened.
        WriteFile(dir.File("groot.ged"), ManyPeople(200000, "1 BIRT\n2 DATE 1990\n"));
        ShareWindow window;
        QSignalSpy ended(&window, &ShareWindow::previewEnded);
        window.OpenFile(QString::fromStdString(dir.File("groot.ged")));
        window.cancelRun();
        // A cancelled preview also emits previewEnded, otherwise this would wait until its time is
        // up.
        QVERIFY(WaitForPreview(window, ended));
        QVERIFY(window.PreviewTable() == nullptr);
        QVERIFY(window.findChild<QPlainTextEdit*>("messages")->toPlainText().contains("geannuleerd"));
        // The one file is the input: no temporary file may stay behind.
        QCOMPARE(QDir(QString::fromStdString(dir.Path().string())).entryList(QDir::Files).size(), 1);
    }

    // "Annuleren" while the output is written: here from the start of the run, before its first read.
    void aCancelledSaveLeavesTheOutputAsItWas() {
        Previewed previewed;
        QVERIFY(previewed.Ready());
        ShareWindow& window = previewed.window;
        const TempDir& dir = previewed.dir;
        WriteFile(dir.File("uit.ged"), "0 HEAD\n0 TRLR\n");
        // Sender and receiver are in one thread, so cancelRun is called while the signal is being
        // emitted, before the save gets any further. No timing is involved.
        connect(&window, &ShareWindow::saveStarted, &window, &ShareWindow::cancelRun);
        QString text;
        {
            ModalAnswers answers({AnswerMessage(&text)});
            QVERIFY(!window.SaveTo(QString::fromStdString(dir.File("uit.ged"))));
            QVERIFY(answers.AllAnswered());
        }
        QVERIFY2(text.contains("geannuleerd") && text.contains("uit.ged"), qPrintable(text));
        QCOMPARE(ReadFile(dir.File("uit.ged")), std::string("0 HEAD\n0 TRLR\n"));
        // Besides the unchanged contents, the directory may hold nothing new, such as a partly
        // written file. entryList sorts by name, so the order is fixed.
        QCOMPARE(QDir(QString::fromStdString(dir.Path().string())).entryList(QDir::Files),
                 QStringList({"in.ged", "uit.ged"}));
        // And the window takes choices again.
        QVERIFY(window.findChild<QCheckBox*>("living")->isEnabled());
        QVERIFY(window.findChild<QPushButton*>("save")->isEnabled());
        QVERIFY(!window.findChild<QPushButton*>("cancel")->isEnabled());
    }

    // Closed while the output is written: the run stops, the output stays as it was, the window closes.
    void aWindowClosedWhileSavingStopsTheRun() {
        Previewed previewed;
        QVERIFY(previewed.Ready());
        ShareWindow& window = previewed.window;
        const TempDir& dir = previewed.dir;
        window.show();
        // The close is refused while the run is on: it stops the run, and the window closes by
        // itself once the save has returned. A failed QVERIFY leaves just this lambda, but the
        // test still counts as failed.
        connect(&window, &ShareWindow::saveStarted, &window, [&window] { QVERIFY(!window.close()); });
        // No message is expected, so there is no handler. The object is still of use: once a check
        // has failed, its timer closes a modal window that would otherwise keep the test waiting.
        ModalAnswers answers({});
        QVERIFY(!window.SaveTo(QString::fromStdString(dir.File("uit.ged"))));
        // Says something only because the window was shown before the save.
        QVERIFY(!window.isVisible());
        QVERIFY(!QFileInfo::exists(QString::fromStdString(dir.File("uit.ged"))));
    }

    // A second file opened while the first one's preview is being made: its tags and its people are shown,
    // never those of the first.
    void aFileOpenedDuringAPreviewShowsItsOwnTags() {
        TempDir dir;
        // The tag _EERST occurs in this file alone, so finding it later would betray a list taken
        // from the wrong file.
        WriteFile(dir.File("eerst.ged"), ManyPeople(100000, "1 _EERST x\n1 BIRT\n2 DATE 1990\n"));
        WriteFile(dir.File("in.ged"), kTree);
        ShareWindow window;
        QSignalSpy ended(&window, &ShareWindow::previewEnded);
        window.OpenFile(QString::fromStdString(dir.File("eerst.ged")));
        // Without this check a fast machine could finish the first preview before the second file
        // is opened, and the test would no longer cover what it is for.
        QVERIFY(window.PreviewRunning());
        window.OpenFile(QString::fromStdString(dir.File("in.ged")));
        // An ended signal may come from the first file's preview. The wait goes on all the same
        // until no preview runs and no overview is pending, and by then it is the second file's.
        QVERIFY(WaitForPreview(window, ended));
        auto* tags = window.findChild<QListWidget*>("tags");
        QStringList shown;
        for (int i = 0; i < tags->count(); ++i) {
            shown << tags->item(i)->data(Qt::UserRole).toString();
        }
        QVERIFY2(shown.contains("_UID") && !shown.contains("_EERST"), qPrintable(shown.join(' ')));
        QVERIFY(Has(Outcomes(window), "@I3@ weg mogelijk levend"));
        // The field also searches by cross-reference. "@I" fits everyone in either file, so
        // exactly five people means that none of the first file's 100000 is left.
        const QStringList people = Offered(window, "@I");
        QVERIFY2(people.contains("Piet Bos — @I3@") && people.size() == 5, qPrintable(people.join(", ")));
    }

    // What the window says of a file it cannot read, of one that is no GEDCOM file, of one whose lines
    // cannot all be placed in a record (two exports joined, a byte-order mark between them), and of choices
    // that remove nothing; "Opslaan als…" only where there is something to write. Two records of one
    // cross-reference go together where one may be alive.
    void aFileThatIsNoTreeIsSaidSo() {
        TempDir dir;
        WriteFile(dir.File("tekst.ged"), "Hallo wereld\ndit is tekst\n");
        WriteFile(dir.File("in.ged"), kTree);
        // The byte-order mark stands at the start of the sixth line, the number the message below
        // must name. The literal is split right after it because a hexadecimal escape takes in all
        // the hex digits that follow: the 0 of the next record would become part of the last one.
        WriteFile(dir.File("samengevoegd.ged"),
                  "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Dood/\n1 DEAT Y\n\xEF\xBB\xBF"
                  "0 @I2@ INDI\n1 NAME Kees /Levend/\n1 BIRT\n2 DATE 2001\n0 TRLR\n");
        // Jan is dead and Kees, born in 2001, may be alive, but both are @I1@. A link to that
        // reference could mean either, so the living one decides for both.
        WriteFile(dir.File("dubbel.ged"),
                  "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Dood/\n1 DEAT Y\n0 @I1@ INDI\n"
                  "1 NAME Kees /Levend/\n1 BIRT\n2 DATE 2001\n0 TRLR\n");
        ShareWindow window;
        QSignalSpy ended(&window, &ShareWindow::previewEnded);
        auto* save = window.findChild<QPushButton*>("save");
        const auto messages = [&window] {
            return window.findChild<QPlainTextEdit*>("messages")->toPlainText();
        };
        // The file names are relative to the directory, and ontbreekt.ged is never written. The
        // outcomes have a default, so that a case without any can leave them out.
        struct Case {
            const char* file;
            const char* said;  // in the messages; nothing: no warning
            bool savable;
            std::vector<const char*> outcomes = {};
        };
        const Case cases[] = {
            {"ontbreekt.ged", "ontbreekt.ged", false},
            {"tekst.ged", "lijkt geen GEDCOM-bestand", false},
            {"samengevoegd.ged", "Regel 6 van samengevoegd.ged begint niet met een niveau", false},
            {"dubbel.ged", nullptr, true, {"@I1@ weg mogelijk levend"}},
            {"in.ged", nullptr, true},
        };
        // One window and one spy serve all the cases, so the count goes on through them. Every
        // file opened ends one preview, also one that cannot be read, which keeps the number in
        // step.
        int previews = 0;
        for (const Case& c : cases) {
            window.OpenFile(QString::fromStdString(dir.File(c.file)));
            QVERIFY(WaitForPreview(window, ended, ++previews));
            if (c.said) {
                QVERIFY2(messages().contains(c.said), qPrintable(messages()));
            } else {
                QVERIFY2(!messages().contains("lijkt geen GEDCOM") && !messages().contains("Geen voorbeeld"),
                         qPrintable(messages()));
            }
            QCOMPARE(save->isEnabled(), c.savable);
            for (const char* outcome : c.outcomes) {
                QVERIFY2(Has(Outcomes(window), outcome), outcome);
            }
        }
        // The three choices still on are turned off one at a time, each waited for, until nothing
        // is left to remove.
        window.findChild<QCheckBox*>("living")->setChecked(false);
        QVERIFY(WaitForPreview(window, ended, ++previews));
        window.findChild<QCheckBox*>("private")->setChecked(false);
        QVERIFY(WaitForPreview(window, ended, ++previews));
        window.findChild<QCheckBox*>("ownDetails")->setChecked(false);
        // With nothing to remove there is no preview to wait for, so the text of the message is
        // waited for and the count is not raised.
        QVERIFY(QTest::qWaitFor([&] { return messages() == "Kies wat eruit gaat."; }, 20000));
        QVERIFY(!save->isEnabled());
        // One tag is enough to have something to write again. The list is that of in.ged, the last
        // file opened, where I5 has a note.
        TickTag(window, "NOTE");
        QVERIFY(WaitForPreview(window, ended, ++previews));
        QVERIFY(save->isEnabled());
    }

    void aFailureShowsItsMessageAndKeepsTheInput() {
        Previewed previewed;
        QVERIFY(previewed.Ready());
        ShareWindow& window = previewed.window;
        const TempDir& dir = previewed.dir;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        {
            ModalAnswers answers({AnswerMessage(&text, &icon)});
            // The input is named as the output. The save must refuse before it opens the file for
            // writing, as the comparison with the tree's text below shows.
            QVERIFY(!window.SaveTo(QString::fromStdString(dir.File("in.ged"))));
        }
        QVERIFY(text.contains("niet over zichzelf heen"));
        QCOMPARE(ReadFile(dir.File("in.ged")), std::string(kTree));
#ifndef Q_OS_WIN
        {
            ModalAnswers answers({AnswerMessage(&text, &icon)});
            // On Linux a write to this device fails for lack of space, so this reaches the failure
            // of the writing itself and not a refusal beforehand. The text and the icon recorded
            // by the first answer are overwritten here, so the checks below are about this
            // message.
            QVERIFY(!window.SaveTo("/dev/full"));
        }
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY(text.contains("Opslaan is niet gelukt"));
        QVERIFY(text.contains("/dev/full"));
#endif
    }
};

// Makes the main function, with the QApplication that the windows need. The moc output is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ShareWindowTest)
#include "ShareWindowTest.moc"
