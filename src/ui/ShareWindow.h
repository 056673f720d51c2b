// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecisionTable.h"
#include "Publication.h"
#include "ShareChoices.h"

#include <QMainWindow>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QCompleter;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStringListModel;
class QTableView;
class QTimer;
class QVBoxLayout;

namespace wiedhaak {

class ShareRowsModel;

// The main window of Wiedhaak Delen: a file, the choices of what goes, a preview of every decision (made on
// a thread of its own), and the file written by those decisions, each asked of the engine (Publisher).
class ShareWindow : public QMainWindow {
    Q_OBJECT

public:
    // With a file among the arguments (the first), it is opened and previewed at once.
    explicit ShareWindow(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~ShareWindow() override;

    // The choices as the window shows them.
    ShareChoices Choices() const;
    // Opens a file and previews it.
    void OpenFile(const QString& path);
    // Starts writing the output as the choices say, on a thread of its own with its progress and
    // "Annuleren"; saveEnded tells how it went, after its messages were shown.
    void StartSave(const QString& path);
    // The same, waiting for the end while the window goes on answering: whether the output was written.
    bool SaveTo(const QString& path);
    // Whether the file's tags and people are still to be shown.
    bool OverviewPending() const { return needOverview_; }
    // Whether a preview is being made, or the output written.
    bool PreviewRunning() const { return previewing_; }
    bool Saving() const { return saving_; }
    // The decisions of the last preview (none before one, or after one that did not end well).
    const DecisionTable* PreviewTable() const;
    // The folder of the last file opened (also from an earlier start), where "Openen…" begins.
    QString LastFolder() const { return folder_last_; }
    // What the window says under the table.
    QString Messages() const;

signals:
    // A preview ended: complete, cancelled or failed.
    void previewEnded();
    // The file's tags and people are shown, read after its first preview.
    void overviewShown();
    // The output's run is about to start ("Annuleren" stops it from now on).
    void saveStarted();
    // The output's run ended, and what the window had to say of it was said.
    void saveEnded(bool written);

public slots:
    // Stops the preview being made, or the output being written.
    void cancelRun();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The window, from top to bottom.
    QHBoxLayout* CreateFileRow();
    QWidget* CreateChoices();
    QWidget* CreatePreview();
    QHBoxLayout* CreateButtons();
    void ConnectChoices();
    void FitOnScreen();

    // How a run on the worker ended, for the window's thread.
    struct RunEnd {
        enum class How { Done, Cancelled, Refused, Failed } how = How::Failed;
        std::optional<Refusal> refusal;
        std::string message;  // of a failure
        PublishSummary summary;
    };
    // A file's overview as the window shows it: its tags, and its people for the branch's field.
    struct Overview {
        std::vector<FileOverview::Tag> tags;
        std::shared_ptr<const PeopleList> people;
        bool gedcom = true;
    };
    void StartPreview();
    void PreviewDone(RunEnd end, std::shared_ptr<DecisionTable> table);
    void StartOverview();
    void WarnOfNoGedcom();
    void JoinOverview();
    void SaveDone(RunEnd end, const QString& path, std::shared_ptr<DecisionTable> table);
    void ShowOverview(const Overview& overview);
    void ShowRows(std::shared_ptr<const DecisionTable> table);
    void ShowTotals();
    void OfferPeople(const QString& typed);
    void OfferReport(const QString& saved);
    void ChooseOutput();
    // What a run's end is, in the window's words.
    QString EndText(const RunEnd& end) const;
    // While the output is written: the choices, the preview and the other buttons wait, "Annuleren" stops it.
    void Busy(bool saving);
    void StartProgress(std::uint64_t readings);
    void ShowCommand();
    void JoinWorker();
    // The window's size and the folder of the last file, kept in the settings store between starts.
    void RestoreSettings();
    void KeepSettings();

    // The file and the choices.
    QString input_;
    QString folder_last_;  // of the last file opened or written
    QLabel* fileLabel_ = nullptr;
    QPushButton* open_ = nullptr;
    QCheckBox* living_ = nullptr;
    QCheckBox* private_ = nullptr;
    QCheckBox* ownDetails_ = nullptr;
    QComboBox* livingAs_ = nullptr;
    QCheckBox* wholeTree_ = nullptr;
    QCheckBox* diedWithin_ = nullptr;
    QSpinBox* diedYears_ = nullptr;
    QCheckBox* keepLinks_ = nullptr;
    QComboBox* branch_ = nullptr;
    QLineEdit* branchXref_ = nullptr;
    QSpinBox* generations_ = nullptr;
    QListWidget* tags_ = nullptr;   // the file's tags, to tick for removal
    QCompleter* people_ = nullptr;  // the file's individuals that match what is typed, by name
    QStringListModel* peopleShown_ = nullptr;
    std::shared_ptr<const PeopleList> peopleList_;
    bool needOverview_ = false;  // the file's tags and individuals are still to be read
    bool gedcom_ = true;         // the file starts as a GEDCOM file does
    std::set<std::string> publicXrefs_;

    // The preview.
    QWidget* totals_ = nullptr;  // a button per outcome, to show only its rows
    std::vector<QPushButton*> totalButtons_;
    QLineEdit* search_ = nullptr;
    ShareRowsModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QPlainTextEdit* messages_ = nullptr;
    QSplitter* splitter_ = nullptr;  // the choices above, the preview below

    // The buttons and the progress of a run.
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* command_ = nullptr;
    QTimer* progressTimer_ = nullptr;

    // The runs, one at a time on the worker, and what they report back.
    std::unique_ptr<std::thread> worker_;
    std::unique_ptr<std::thread> overviewWorker_;  // the file's tags and people, read after its first preview
    std::shared_ptr<Publisher> publisher_;         // of the last complete preview
    std::atomic<bool> cancel_flag_{false};
    std::atomic<std::uint64_t> read_{0};
    std::atomic<std::uint64_t> readAll_{0};
    bool previewing_ = false;
    bool saving_ = false;
    bool previewAgain_ = false;
    bool closeAfterSave_ = false;  // the window was closed while the output was written
};

}  // namespace wiedhaak
