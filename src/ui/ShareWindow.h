// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ShareChoices.h"

#include <QMainWindow>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QCompleter;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableView;
class QTimer;

namespace wiedhaak {

class ShareRowsModel;

// The main window of Wiedhaak Delen: a file, the choices of what goes, a preview of every decision (the
// report of a dry run, made on a thread of its own), and the file written as the command line writes it.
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
    // Writes the output as the choices say; false with a message shown when that failed, was refused or was
    // cancelled (the output then as it was).
    bool SaveTo(const QString& path);
    // Whether a preview is being made.
    bool PreviewRunning() const { return worker_ != nullptr; }
    // The rows of the last preview.
    const std::vector<ReportRow>& PreviewRows() const;
    // The folder of the last file opened (also from an earlier start), where "Openen…" begins.
    QString LastFolder() const { return folder_last_; }
    // The file the last complete preview wrote its report to (empty before one).
    QString PreviewReport() const;

signals:
    // A preview ended: complete, cancelled or failed.
    void previewEnded();
    // The output's run is about to start ("Annuleren" stops it from now on).
    void saveStarted();

public slots:
    // Stops the preview being made, or the output being written.
    void cancelRun();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWidgets();
    void ChoicesChanged();
    void StartPreview();
    // A file's overview as the window shows it: its tags, and its people as the completer offers them.
    struct Overview {
        QString file;
        std::vector<FileOverview::Tag> tags;
        QStringList people;
        bool gedcom = true;
    };
    void PreviewDone(int exitCode, const QString& messages, std::vector<ReportRow> rows,
                     const QString& totals, std::optional<Overview> overview);
    void ShowOverview(const Overview& overview);
    void ShowRows(std::vector<ReportRow> rows, const QString& totals);
    void ChooseOutput();
    // While the output is written: the choices, the preview and the other buttons wait, "Annuleren" stops it.
    void Busy(bool saving, const ShareChoices& choices);
    void ShowCommand();
    void JoinWorker();
    // A file of this name in the window's own temporary folder, none there yet.
    QString FreshFile(const QString& name);
    // The window's size and the folder of the last file, kept in the settings store between starts.
    void RestoreSettings();
    void KeepSettings();

    // The file and the choices.
    QString input_;
    QString folder_last_;  // of the last file opened or written
    QLabel* fileLabel_ = nullptr;
    QCheckBox* living_ = nullptr;
    QCheckBox* private_ = nullptr;
    QCheckBox* keepLinks_ = nullptr;
    QComboBox* branch_ = nullptr;
    QLineEdit* branchXref_ = nullptr;
    QSpinBox* generations_ = nullptr;
    QListWidget* tags_ = nullptr;   // the file's tags, to tick for removal
    QCompleter* people_ = nullptr;  // the file's individuals, by name, for the branch
    bool needOverview_ = false;     // the file's tags and individuals are still to be read
    bool gedcom_ = true;            // the file starts as a GEDCOM file does
    std::set<std::string> publicXrefs_;

    // The preview.
    QLabel* totals_ = nullptr;
    QLineEdit* search_ = nullptr;
    ShareRowsModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* command_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    QPlainTextEdit* messages_ = nullptr;
    QSplitter* splitter_ = nullptr;  // the choices above, the preview below
    bool saving_ = false;
    bool closeAfterSave_ = false;  // the window was closed while the output was written

    // The preview's run, on its thread, and what it reports back.
    std::unique_ptr<std::thread> worker_;
    std::atomic<bool> cancel_flag_{false};
    std::atomic<std::uint64_t> read_{0};
    std::uint64_t readMost_ = 0;
    bool previewAgain_ = false;
    std::unique_ptr<QTemporaryDir> folder_;  // the reports of the previews
    QString report_;                         // of the last complete preview
};

}  // namespace wiedhaak
