// SPDX-License-Identifier: GPL-3.0-or-later
// Wiedhaak Delen's runs, one at a time on a worker thread: the preview (the file's overview beside it), and
// the output written by the preview's decisions.
#include "FileError.h"
#include "FileStream.h"
#include "LimitError.h"
#include "ShareRowsModel.h"
#include "ShareSummary.h"
#include "ShareWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimer>

#include <new>
#include <utility>

namespace wiedhaak {

namespace {

// A message of Wiedhaak Delen, with its caption, over the window.
void Tell(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    // Built by hand because the static QMessageBox helpers do not let the text be selected, which
    // helps with the paths and errors shown here. exec() runs an event loop of its own, so queued
    // calls to the window can still arrive while the box is open.
    QMessageBox box(icon, "Wiedhaak Delen", text, QMessageBox::Ok, parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

// Takes the length from the string itself, so an empty text gives an empty QString and a zero byte
// inside does not cut it short.
QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Null when no preview is shown, as after ShowRows(nullptr). The next ShowRows puts another table
// in its place, so the pointer should not be kept across a run.
const DecisionTable* ShareWindow::PreviewTable() const {
    return model_->Table();
}

QString ShareWindow::Messages() const {
    return messages_->toPlainText();
}

// Only waits; it does not cancel. Whoever wants the run to stop early sets cancel_flag_ first, as
// StartSave does. The reset matters as much as the join: StartPreview takes a set worker_ to mean
// that a run is still going.
void ShareWindow::JoinWorker() {
    if (worker_) {
        worker_->join();
        worker_.reset();
    }
}

// Nothing here cancels the overview, so this waits until the file has been read. It belongs to the
// end of the window: it drops all queued calls to the window, so the end of a preview or a save
// still under way would be lost with them.
void ShareWindow::JoinOverview() {
    if (overviewWorker_) {
        overviewWorker_->join();
        overviewWorker_.reset();
    }
    // What it posted must not arrive once the window is gone.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

// The run does not stop here. The worker sees the flag during Preview or Write, and its end comes
// back as Cancelled along the same queued path as any other end.
void ShareWindow::cancelRun() {
    cancel_flag_ = true;
}

// To be called with no run going, just before the thread starts: it clears the cancel flag, which
// would undo a cancel still waiting to be seen. The total is the file size times the readings, so
// 3,000,000 bytes read twice count as 6,000,000.
void ShareWindow::StartProgress(std::uint64_t readings) {
    read_ = 0;
    readAll_ = static_cast<std::uint64_t>(QFileInfo(input_).size()) * readings;
    cancel_flag_ = false;
    progress_->setValue(0);
    progress_->show();
    cancel_->setEnabled(true);
    progressTimer_->start();
}

// Runs the work on this thread, and says how it ended.
template <typename Work>
static auto Ended(Work&& work) {
    using RunEnd = decltype(work());
    // Starts with the defaults of RunEnd. The handlers that set only a message leave `how` at its
    // default, and EndText shows that message for Failed.
    RunEnd end;
    try {
        // An exception that leaves a thread's function ends the whole program, so a new kind of
        // exception thrown by the work needs a handler here.
        end = work();
    } catch (const PublishCancelled&) {
        end.how = RunEnd::How::Cancelled;
    } catch (const PublishRefused& refused) {
        end.how = RunEnd::How::Refused;
        // Set together with Refused: EndText and SaveDone read the refusal without testing for it.
        end.refusal = refused.Which();
    } catch (const FileError& error) {
        end.message = error.what();
    } catch (const LimitError& error) {
        end.message = error.what();
    } catch (const std::bad_alloc&) {
        end.message = "onvoldoende geheugen voor dit bestand";
    }
    return end;
}

void ShareWindow::StartPreview() {
    if (input_.isEmpty()) {
        return;
    }
    if (worker_) {
        // The choices changed while a preview was being made: it is cancelled, and made again once over.
        previewAgain_ = true;
        // The cancelled run still ends through PreviewDone, which sees previewAgain_ and calls
        // this method again. Several changes during one run thus lead to one new preview, made
        // with the latest choices.
        cancel_flag_ = true;
        return;
    }
    const ShareChoices choices = Choices();
    // The old decisions go before the new ones are made, so a save after a cancelled or failed
    // preview decides anew instead of writing by outdated choices.
    publisher_.reset();
    if (!choices.RemovesAnything()) {
        ShowRows(nullptr);
        messages_->setPlainText("Kies wat eruit gaat.");
        save_->setEnabled(false);
        return;
    }
    // Made from a copy of the choices on the window's thread, so the worker need not touch the
    // controls. The worker fills a table of its own while the model keeps the one it shows; the
    // new one is handed over only once the run is over.
    auto publisher = std::make_shared<Publisher>(choices.input, choices.Publish());
    auto table = std::make_shared<DecisionTable>(publisher->Choices().Rules(true));
    previewAgain_ = false;
    previewing_ = true;
    save_->setEnabled(false);
    messages_->setPlainText("Het voorbeeld wordt gemaakt…");
    // Where records must be decided the file is read twice, otherwise once; StartSave counts the
    // same way when it has no preview to go by.
    StartProgress(choices.DecidesRecords() ? 2 : 1);
    worker_ = std::make_unique<std::thread>([this, publisher, table] {
        RunEnd end = Ended([&] {
            RunEnd done;
            done.summary = publisher->Preview(
                *table, {[this](std::uint64_t read, std::uint64_t) { read_ = read; }, &cancel_flag_});
            done.how = RunEnd::How::Done;
            return done;
        });
        // Queued, so that the end is handled on the window's thread, where widgets may be touched.
        // Posting it is the last thing the worker does, so the join in PreviewDone hardly waits.
        QMetaObject::invokeMethod(
            this,
            [this, end = std::move(end), publisher, table]() mutable {
                if (end.how == RunEnd::How::Done) {
                    // Kept only after a complete preview, since StartSave may write by these
                    // decisions without making them again.
                    publisher_ = publisher;
                }
                PreviewDone(std::move(end), end.how == RunEnd::How::Done ? table : nullptr);
            },
            Qt::QueuedConnection);
    });
}

// A file newly opened is read for its tags and individuals once its first preview is over: beside it, a
// large file's names would be held twice at once.
void ShareWindow::StartOverview() {
    // At most one overview is read at a time. If another file is opened meanwhile, the running one
    // finds that out at its end and starts the next.
    if (overviewWorker_ || !needOverview_) {
        return;
    }
    // The file name is copied into the thread, because input_ may change while it reads.
    overviewWorker_ = std::make_unique<std::thread>([this, file = input_] {
        std::optional<Overview> overview;
        try {
            FileOverview read = ReadOverview(file.toStdString());
            overview.emplace();
            overview->tags = std::move(read.tags);
            overview->gedcom = read.gedcom;
            overview->people = std::make_shared<PeopleList>(std::move(read.people));
        } catch (const std::exception&) {
            // The preview says what is wrong with the file.
        }
        QMetaObject::invokeMethod(
            this,
            [this, file, overview = std::move(overview)] {
                // Joined and reset before anything else, as StartOverview returns at once while
                // overviewWorker_ is set.
                overviewWorker_->join();
                overviewWorker_.reset();
                if (file != input_) {
                    // Another file was opened meanwhile: its own is read now.
                    StartOverview();
                    return;
                }
                // Cleared after a failed reading too, so a file that cannot be read is not tried
                // again after each preview.
                needOverview_ = false;
                if (overview) {
                    ShowOverview(*overview);
                    WarnOfNoGedcom();
                }
                emit overviewShown();
            },
            Qt::QueuedConnection);
    });
}

// Any text file is read as lines, but one that is no GEDCOM file is most likely the wrong file.
void ShareWindow::WarnOfNoGedcom() {
    const QString warning = "Let op: dit lijkt geen GEDCOM-bestand; de eerste regel is niet \"0 HEAD\".";
    const QString said = messages_->toPlainText();
    // Called both when a preview ends and when an overview is shown, in either order, so it must
    // not put the warning there twice. During a preview it waits, as PreviewDone replaces the text
    // and calls it again; a message that there is no preview stands alone.
    if (!gedcom_ && !previewing_ && !said.startsWith("Geen voorbeeld") && !said.startsWith(warning)) {
        messages_->setPlainText(warning + "\n" + said);
    }
}

// The text for Cancelled speaks of the preview, so SaveDone words a cancelled save itself and
// comes here only for refusals and failures.
QString ShareWindow::EndText(const RunEnd& end) const {
    const std::string file = QFileInfo(input_).fileName().toStdString();
    switch (end.how) {
        case RunEnd::How::Done:
            return Utf8(SummaryText(end.summary, Choices().tags));
        case RunEnd::How::Cancelled:
            return "Het voorbeeld is geannuleerd.";
        case RunEnd::How::Refused:
            return Utf8(RefusalText(*end.refusal, file));
        case RunEnd::How::Failed:
            break;
    }
    return Utf8(end.message);
}

// Joins first, because StartPreview starts a run only when worker_ is empty. When a new preview is
// wanted, the result of this one is dropped unseen and previewEnded is not emitted until a later
// run ends.
void ShareWindow::PreviewDone(RunEnd end, std::shared_ptr<DecisionTable> table) {
    JoinWorker();
    previewing_ = false;
    progressTimer_->stop();
    progress_->hide();
    cancel_->setEnabled(false);
    // A file the preview could not read cannot be written either; a cancelled preview may still be.
    save_->setEnabled(end.how == RunEnd::How::Done || end.how == RunEnd::How::Cancelled);
    if (previewAgain_) {
        StartPreview();
        return;
    }
    ShowRows(std::move(table));
    const QString text = EndText(end);
    messages_->setPlainText(
        end.how == RunEnd::How::Refused || end.how == RunEnd::How::Failed ? "Geen voorbeeld: " + text : text);
    WarnOfNoGedcom();
    StartOverview();
    emit previewEnded();
}

void ShareWindow::ShowRows(std::shared_ptr<const DecisionTable> table) {
    // The model gets its rows first, as ShowTotals counts from the model's table. A null table
    // empties the view.
    model_->SetRows(std::move(table), publicXrefs_);
    ShowTotals();
    // Widths from the first rows: measuring every row of a large preview would take seconds.
    table_->horizontalHeader()->setResizeContentsPrecision(200);
    table_->resizeColumnsToContents();
}

void ShareWindow::ShowTotals() {
    const DecisionTable* table = model_->Table();
    for (const OutcomeRow& row : kOutcomeRows) {
        QPushButton* button = totalButtons_[static_cast<std::size_t>(row.value)];
        const std::uint64_t rows = table ? table->CountOf(row.value) : 0;
        button->setText(
            QString("%1: %2").arg(QString::fromUtf8(row.words.data(), row.words.size())).arg(rows));
        button->setVisible(rows > 0);
        // Setting the check mark from code would otherwise emit the button's signals, as if the
        // user had pressed it.
        const QSignalBlocker quiet(button);
        button->setChecked(rows > 0 && model_->OutcomeShown() == row.value);
    }
    // A filter on an outcome without rows would leave an empty table, and its button, hidden
    // above, could not be pressed to lift it.
    if (model_->OutcomeShown() && (!table || table->CountOf(*model_->OutcomeShown()) == 0)) {
        model_->SetOutcome(std::nullopt);
    }
}

void ShareWindow::StartSave(const QString& path) {
    if (input_.isEmpty() || saving_) {
        return;
    }
    cancel_flag_ = true;
    // Cleared before the waiting end is delivered below, or PreviewDone would start a new preview
    // just ahead of the save. The join comes before the delivery because only then is the end
    // certain to have been posted.
    previewAgain_ = false;
    JoinWorker();
    // The stopped preview's end, already on its way, arrives now and not in the middle of the writing.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    const ShareChoices choices = Choices();
    // The preview's decisions, where they were made of this file by these choices; else made now.
    std::shared_ptr<Publisher> publisher = publisher_;
    std::shared_ptr<DecisionTable> table;
    if (!publisher || !publisher->Previewed() || publisher->Input() != choices.input ||
        !(publisher->Choices() == choices.Publish())) {
        publisher = std::make_shared<Publisher>(choices.input, choices.Publish());
        // A table exists only when the decisions are made anew. With the preview's decisions it
        // stays null, and Write, the end of the run and SaveDone all go by that.
        table = std::make_shared<DecisionTable>(publisher->Choices().Rules(true));
    }
    // Sets saving_, by which SaveTo knows that there is an end to wait for.
    Busy(true);
    StartProgress(publisher->Previewed() || !choices.DecidesRecords() ? 1 : 2);
    emit saveStarted();
    worker_ = std::make_unique<std::thread>([this, publisher, table, path] {
        RunEnd end = Ended([&] {
            RunEnd done;
            done.summary = publisher->Write(
                path.toStdString(), table.get(),
                {[this](std::uint64_t read, std::uint64_t) { read_ = read; }, &cancel_flag_});
            done.how = RunEnd::How::Done;
            return done;
        });
        QMetaObject::invokeMethod(
            this,
            [this, end = std::move(end), publisher, table, path]() mutable {
                // Decisions made for this writing are kept like those of a preview, so that a next
                // save can be tested against them.
                if (end.how == RunEnd::How::Done && table) {
                    publisher_ = publisher;
                }
                SaveDone(std::move(end), path, std::move(table));
            },
            Qt::QueuedConnection);
    });
}

bool ShareWindow::SaveTo(const QString& path) {
    bool written = false;
    QEventLoop wait;
    // Connected before the save starts. Its end arrives as a queued call, which waits for the
    // event loop below, so quit() cannot come before exec(). If no save starts, as without an
    // input file, the answer is false.
    const QMetaObject::Connection ended = connect(this, &ShareWindow::saveEnded, &wait, [&](bool ok) {
        written = ok;
        wait.quit();
    });
    StartSave(path);
    if (saving_) {
        wait.exec();
    }
    disconnect(ended);
    return written;
}

void ShareWindow::SaveDone(RunEnd end, const QString& path, std::shared_ptr<DecisionTable> table) {
    JoinWorker();
    Busy(false);
    // Closes without a message or the offer of a report, and a waiting SaveTo gets false whatever
    // the outcome.
    if (closeAfterSave_) {
        close();
        emit saveEnded(false);
        return;
    }
    const QString shown = QDir::toNativeSeparators(path);
    bool written = false;
    switch (end.how) {
        case RunEnd::How::Cancelled:
            Tell(this, QMessageBox::Information, "Opslaan is geannuleerd: " + shown + " is niet veranderd.");
            break;
        case RunEnd::How::Refused:
            Tell(this, QMessageBox::Critical,
                 end.refusal->why == Refusal::Why::OutputIsInput
                     ? "Het bestand kan niet over zichzelf heen geschreven worden: " + shown +
                           "\nKies een andere naam."
                     : "Opslaan is niet gelukt.\n\n" + EndText(end));
            // The new preview also drops the kept publisher, so the next save does not try the
            // same decisions again.
            if (end.refusal->why == Refusal::Why::Changed) {
                StartPreview();
            }
            break;
        case RunEnd::How::Failed:
            Tell(this, QMessageBox::Critical, "Opslaan is niet gelukt.\n\n" + EndText(end));
            break;
        case RunEnd::How::Done:
            written = true;
            if (table) {
                // Decided anew for the writing: the table shows what was written.
                ShowRows(std::move(table));
            }
            Tell(this, QMessageBox::Information,
                 "Opgeslagen: " + shown + "\n\nHet nieuwe bestand houdt " +
                     Utf8(DutchNumber(end.summary.lines.linesWritten)) + " van de " +
                     Utf8(DutchNumber(end.summary.lines.linesRead)) + " regels.");
            // Comes after ShowRows, since the report is taken from the table in the model.
            OfferReport(path);
            break;
    }
    // Emitted after the boxes are closed, so SaveTo returns only when the user has answered them.
    emit saveEnded(written);
}

// The decisions as a CSV file beside the output, for a spreadsheet, when the user wants them.
void ShareWindow::OfferReport(const QString& saved) {
    const DecisionTable* table = model_->Table();
    if (!table || table->Rows() == 0) {
        return;
    }
    if (QMessageBox::question(this, "Wiedhaak Delen",
                              "Het rapport (wie weggaat en waarom) ook bewaren als CSV-bestand?") !=
        QMessageBox::Yes) {
        return;
    }
    const QFileInfo output(saved);
    // Only the last extension goes: "familie.v2.ged" gives "familie.v2-rapport.csv" in the same
    // folder.
    const QString beside = output.absoluteDir().filePath(output.completeBaseName() + "-rapport.csv");
    const QString target =
        QFileDialog::getSaveFileName(this, "Rapport opslaan", beside, "CSV-bestanden (*.csv)");
    if (target.isEmpty()) {
        return;
    }
    try {
        LineWriter report(CreateOutputFile(target.toStdString()));
        table->WriteReport(report);
    } catch (const FileError& error) {
        // The output itself has been written by now, so SaveDone still reports the save as done.
        Tell(this, QMessageBox::Critical,
             "Het rapport kon niet opgeslagen worden: " + QDir::toNativeSeparators(target) + "\n\n" +
                 QString::fromUtf8(error.what()));
    }
}

// The controls are off during the writing because StartPreview would find worker_ set, take the
// save for a preview and cancel it. Only cancelling stays possible.
void ShareWindow::Busy(bool saving) {
    saving_ = saving;
    splitter_->setEnabled(!saving);
    open_->setEnabled(!saving);
    command_->setEnabled(!saving);
    save_->setEnabled(!saving);
    cancel_->setEnabled(saving);
    setAcceptDrops(!saving);
    if (saving) {
        // Cleared at the start and not at the end: SaveDone calls Busy(false) first and reads the
        // flag after it.
        closeAfterSave_ = false;
    } else {
        progressTimer_->stop();
        progress_->hide();
    }
}

void ShareWindow::ShowCommand() {
    const QFileInfo in(input_);
    // Only a suggested name for the command's text, and nothing is written: "familie.ged" gives
    // "familie-delen.ged" beside the input.
    const std::string output = in.absoluteDir().filePath(in.completeBaseName() + "-delen.ged").toStdString();
    QMessageBox box(QMessageBox::NoIcon, "Als opdracht", "", QMessageBox::Ok, this);
    box.setText("Dezelfde keuzes als opdracht, voor een script:");
    box.setInformativeText(QString::fromStdString(CommandText(Choices().Arguments(output))));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

}  // namespace wiedhaak
