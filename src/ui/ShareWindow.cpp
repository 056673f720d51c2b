// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShareWindow.h"

#include "CliProgram.h"
#include "RegistryStore.h"
#include "ShareRowsModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStringListModel>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

namespace wiedhaak {

namespace {

// Where the window keeps its size and last folder, beside the programs' other settings.
constexpr const char* kSettingsKey = "Software\\Varnolt\\Wiedhaak Delen";

// The messages of a run as the window shows them: without the program's name before each line, nor the
// counts of its progress, which the window shows by its bar.
QString Messages(const std::string& text) {
    QStringList lines;
    for (const QString& line : QString::fromStdString(text).split('\n', Qt::SkipEmptyParts)) {
        if (!line.trimmed().startsWith("bezig :")) {
            lines << (line.startsWith("wiedhaak-cli: ") ? line.mid(14) : line);
        }
    }
    return lines.join('\n');
}

struct RunOutcome {
    int exitCode = kExitFileError;
    std::string messages;
};

// Runs the command line with the arguments on this thread.
RunOutcome RunCommand(const std::vector<std::string>& arguments, std::atomic<std::uint64_t>& read,
                      const std::atomic<bool>* cancel) {
    RunOutcome outcome;
    CliHooks hooks;
    hooks.out = [&](std::string_view text) { outcome.messages += text; };
    hooks.err = [&](std::string_view text) { outcome.messages += text; };
    hooks.read = [&](std::uint64_t bytes) { read.store(bytes); };
    hooks.cancel = cancel;
    try {
        outcome.exitCode = RunCliProgram(arguments, hooks);
    } catch (const std::exception& error) {
        outcome.messages += error.what();
        outcome.exitCode = kExitFileError;
    }
    return outcome;
}

// A message of Wiedhaak Delen, with its caption, over the window.
void Tell(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, "Wiedhaak Delen", text, QMessageBox::Ok, parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

// A new widget with the name tests and style sheets know it by.
template <typename Widget, typename... Arguments>
Widget* Named(const char* name, Arguments&&... arguments) {
    auto* widget = new Widget(std::forward<Arguments>(arguments)...);
    widget->setObjectName(name);
    return widget;
}

bool SameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists()) {
        return first.canonicalFilePath() == second.canonicalFilePath();
    }
    return first.absoluteFilePath() == second.absoluteFilePath();
}

}  // namespace

ShareWindow::ShareWindow(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Wiedhaak Delen");
    setAcceptDrops(true);
    BuildWidgets();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // At first two thirds of a large screen, so that the preview shows many rows.
    if (screen) {
        const QRect room = screen->availableGeometry();
        resize(size().expandedTo(QSize(room.width() * 2 / 3, room.height() * 3 / 4)));
    }
    RestoreSettings();
    // Whole on the screen, at any display scale: a size kept from a larger screen, or the usual size on a
    // small one at 150 %, shrinks to what the screen has.
    if (screen) {
        const QRect room = screen->availableGeometry();
        resize(std::min(width(), room.width() * 19 / 20), std::min(height(), room.height() * 9 / 10));
    }
    // Never below what its controls need, where they would be squeezed out of shape.
    resize(size().expandedTo(minimumSizeHint()));
    if (!arguments.isEmpty()) {
        OpenFile(arguments.first());
    }
}

ShareWindow::~ShareWindow() {
    cancel_flag_ = true;
    JoinWorker();
}

void ShareWindow::RestoreSettings() {
    const std::unique_ptr<RegistryStore> store = OpenRegistryStore();
    std::unique_ptr<RegistryKey> key = store->OpenKey(RegistryRoot::CurrentUser, kSettingsKey, false);
    if (!key) {
        return;
    }
    const auto number = [&key](const char* name) -> std::optional<std::uint32_t> {
        const std::optional<RegistryValue> value = key->GetValue(name);
        return value ? NumberIn(*value) : std::nullopt;
    };
    const std::optional<std::uint32_t> width = number("Breedte");
    const std::optional<std::uint32_t> height = number("Hoogte");
    if (width && height && *width >= 200 && *height >= 150 && *width <= 20000 && *height <= 20000) {
        resize(static_cast<int>(*width), static_cast<int>(*height));
    }
    if (const std::optional<RegistryValue> folder = key->GetValue("Map");
        folder && folder->type == RegistryType::Text) {
        folder_last_ = QString::fromStdString(folder->data);
    }
}

void ShareWindow::KeepSettings() {
    const std::unique_ptr<RegistryStore> store = OpenRegistryStore();
    // Not kept is no fault: the window opens at its usual size next time.
    if (std::unique_ptr<RegistryKey> key = store->OpenKey(RegistryRoot::CurrentUser, kSettingsKey, true)) {
        key->SetValue("Breedte", NumberValue(static_cast<std::uint32_t>(width())));
        key->SetValue("Hoogte", NumberValue(static_cast<std::uint32_t>(height())));
        if (!folder_last_.isEmpty()) {
            key->SetValue("Map", {RegistryType::Text, folder_last_.toStdString()});
        }
    }
}

void ShareWindow::BuildWidgets() {
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    // The file and the choices above, the preview below, and the user may give either more room.
    auto* splitter = Named<QSplitter>("split", Qt::Vertical, central);
    splitter_ = splitter;
    splitter->setChildrenCollapsible(false);
    auto* top = new QWidget(splitter);
    auto* layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* fileRow = new QHBoxLayout;
    auto* open = Named<QPushButton>("open", "Openen…", central);
    fileLabel_ = Named<QLabel>("file", "Open een GEDCOM-bestand, of sleep het hierheen.", central);
    fileRow->addWidget(open);
    fileRow->addWidget(fileLabel_, 1);
    layout->addLayout(fileRow);
    connect(open, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, "Openen", folder_last_, "GEDCOM-bestanden (*.ged *.GED);;Alle bestanden (*)");
        if (!path.isEmpty()) {
            OpenFile(path);
        }
    });

    // The choices in two columns, so that the preview keeps its room also on a small screen at 150 %: the
    // rules on the left, the file's tags beside them, as high as the rules are.
    auto* choices = new QGroupBox("Wat eruit gaat", central);
    auto* grid = new QGridLayout(choices);
    living_ = Named<QCheckBox>("living", "Mogelijk levenden weglaten", choices);
    living_->setChecked(true);
    private_ = Named<QCheckBox>("private", "Als privé gemarkeerde gegevens weglaten", choices);
    private_->setChecked(true);
    keepLinks_ = Named<QCheckBox>("keepLinks", "Plaatshouders houden (de boom houdt zijn vorm)", choices);
    grid->addWidget(living_, 0, 0, 1, 3);
    grid->addWidget(private_, 1, 0, 1, 3);
    grid->addWidget(keepLinks_, 2, 0, 1, 3);
    branch_ = Named<QComboBox>("branch", choices);
    branch_->addItems({"de hele boom", "voorouders van", "nakomelingen van"});
    branchXref_ = Named<QLineEdit>("branchXref", choices);
    branchXref_->setPlaceholderText("een naam of een verwijzing (@I1@)");
    people_ = new QCompleter(new QStringListModel(this), this);
    people_->setCaseSensitivity(Qt::CaseInsensitive);
    people_->setFilterMode(Qt::MatchContains);
    people_->setMaxVisibleItems(12);
    branchXref_->setCompleter(people_);
    generations_ = Named<QSpinBox>("generations", choices);
    generations_->setRange(0, 9999);
    generations_->setSpecialValueText("alle generaties");
    generations_->setSuffix(" generaties");
    grid->addWidget(new QLabel("Alleen een tak delen:", choices), 3, 0);
    grid->addWidget(branch_, 3, 1);
    grid->addWidget(generations_, 3, 2);
    grid->addWidget(branchXref_, 4, 0, 1, 3);
    auto* tagsLabel = new QLabel("Tags met alles eronder weglaten:", choices);
    tags_ = Named<QListWidget>("tags", choices);
    tags_->setMinimumHeight(tags_->fontMetrics().height() * 3);
    grid->addWidget(tagsLabel, 0, 3);
    grid->addWidget(tags_, 1, 3, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    grid->setHorizontalSpacing(grid->horizontalSpacing() + tagsLabel->fontMetrics().averageCharWidth());
    layout->addWidget(choices);
    auto* below = new QWidget(splitter);
    layout = new QVBoxLayout(below);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    outer->addWidget(splitter, 1);
    for (QCheckBox* box : {living_, private_, keepLinks_}) {
        connect(box, &QCheckBox::toggled, this, [this] { ChoicesChanged(); });
    }
    connect(branch_, &QComboBox::currentIndexChanged, this, [this] { ChoicesChanged(); });
    connect(branchXref_, &QLineEdit::editingFinished, this, [this] { ChoicesChanged(); });
    connect(generations_, &QSpinBox::valueChanged, this, [this] { ChoicesChanged(); });
    connect(tags_, &QListWidget::itemChanged, this, [this] { ChoicesChanged(); });
    connect(people_, qOverload<const QString&>(&QCompleter::activated), this, [this] { ChoicesChanged(); });

    auto* heading = new QLabel("Voorbeeld", central);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // The heading, the totals and the search on one row, so that the table keeps the room.
    auto* totalsRow = new QHBoxLayout;
    totalsRow->setSpacing(totalsRow->spacing() + 2 * heading->fontMetrics().averageCharWidth());
    totalsRow->addWidget(heading);
    totals_ = Named<QLabel>("totals", central);
    search_ = Named<QLineEdit>("search", central);
    search_->setPlaceholderText("Zoeken");
    search_->setClearButtonEnabled(true);
    totalsRow->addWidget(totals_, 1);
    totalsRow->addWidget(search_);
    layout->addLayout(totalsRow);

    model_ = new ShareRowsModel(this);
    model_->onTicked = [this](const std::string& xref, bool ticked) {
        if (ticked) {
            publicXrefs_.insert(xref);
        } else {
            publicXrefs_.erase(xref);
        }
        ChoicesChanged();
    };
    table_ = Named<QTableView>("preview", central);
    table_->setModel(model_);
    table_->setSortingEnabled(true);
    table_->sortByColumn(ShareRowsModel::kLine, Qt::AscendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    // Rows a line of text high with a little air, not the style's taller default: more of them in view.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() * 3 / 2);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_->SetSearch(text.toStdString()); });

    // The run's summary, a few lines high, so that the table keeps the room.
    messages_ = Named<QPlainTextEdit>("messages", central);
    messages_->setReadOnly(true);
    messages_->setFrameShape(QFrame::NoFrame);
    messages_->setMaximumHeight(messages_->fontMetrics().lineSpacing() * 7 / 2 +
                                2 * static_cast<int>(messages_->document()->documentMargin()));
    QPalette quiet = messages_->palette();
    quiet.setColor(QPalette::Base, quiet.color(QPalette::Window));
    messages_->setPalette(quiet);
    layout->addWidget(messages_);

    auto* bottom = new QHBoxLayout;
    progress_ = Named<QProgressBar>("progress", central);
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    // Shown only while a run goes on (an empty bar reads as a field to fill in), its room kept meanwhile.
    QSizePolicy keepRoom = progress_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keepRoom);
    progress_->hide();
    cancel_ = Named<QPushButton>("cancel", "Annuleren", central);
    // Always there, so that nothing moves when a preview starts; "Annuleren" only while one is made.
    cancel_->setEnabled(false);
    command_ = Named<QPushButton>("command", "Als opdracht tonen", central);
    save_ = Named<QPushButton>("save", "Opslaan als…", central);
    save_->setEnabled(false);
    bottom->addWidget(progress_, 1);
    bottom->addWidget(cancel_);
    bottom->addStretch();
    bottom->addWidget(command_);
    bottom->addWidget(save_);
    outer->addLayout(bottom);
    connect(cancel_, &QPushButton::clicked, this, &ShareWindow::cancelRun);
    connect(save_, &QPushButton::clicked, this, [this] { ChooseOutput(); });
    connect(command_, &QPushButton::clicked, this, [this] { ShowCommand(); });

    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, [this] {
        if (readMost_ > 0) {
            progress_->setValue(
                static_cast<int>(std::min<std::uint64_t>(read_.load() * 1000 / readMost_, 1000)));
        }
    });

    setCentralWidget(central);
    resize(960, 680);
}

ShareChoices ShareWindow::Choices() const {
    ShareChoices choices;
    choices.input = input_.toStdString();
    choices.living = living_->isChecked();
    choices.privateMarks = private_->isChecked();
    choices.keepLinks = keepLinks_->isChecked();
    // A person chosen by name stands as "name — @I1@": the last cross-reference of the text counts.
    QString xref = branchXref_->text().trimmed();
    const QRegularExpressionMatch pointer = QRegularExpression("(@[^@\\s]+@)\\s*$").match(xref);
    if (pointer.hasMatch()) {
        xref = pointer.captured(1);
    }
    if (branch_->currentIndex() > 0 && !xref.isEmpty()) {
        choices.branch = branch_->currentIndex() == 1 ? ShareChoices::Branch::Ancestors
                                                      : ShareChoices::Branch::Descendants;
        choices.branchXref = xref.toStdString();
        if (generations_->value() > 0) {
            choices.generations = generations_->value();
        }
    }
    for (int i = 0; i < tags_->count(); ++i) {
        if (tags_->item(i)->checkState() == Qt::Checked) {
            choices.tags.push_back(tags_->item(i)->data(Qt::UserRole).toString().toStdString());
        }
    }
    choices.publicXrefs = publicXrefs_;
    return choices;
}

void ShareWindow::OpenFile(const QString& path) {
    input_ = path;
    folder_last_ = QFileInfo(path).absolutePath();
    publicXrefs_.clear();
    needOverview_ = true;
    gedcom_ = true;
    {
        const QSignalBlocker quiet(tags_);
        tags_->clear();
    }
    branchXref_->clear();
    fileLabel_->setText(QDir::toNativeSeparators(path));
    StartPreview();
}

void ShareWindow::ChoicesChanged() {
    StartPreview();
}

QString ShareWindow::FreshFile(const QString& name) {
    if (!folder_) {
        folder_ = std::make_unique<QTemporaryDir>();
    }
    const QString path = folder_->filePath(name);
    QFile::remove(path);
    return path;
}

QString ShareWindow::PreviewReport() const {
    return report_;
}

void ShareWindow::StartPreview() {
    if (input_.isEmpty()) {
        return;
    }
    if (worker_) {
        // The choices changed while a preview was being made: it is cancelled, and made again once over.
        previewAgain_ = true;
        cancel_flag_ = true;
        return;
    }
    const ShareChoices choices = Choices();
    if (!choices.RemovesAnything()) {
        ShowRows({}, {});
        messages_->setPlainText("Kies wat eruit gaat.");
        save_->setEnabled(false);
        return;
    }
    const QString report = FreshFile("voorbeeld.csv");
    const std::vector<std::string> arguments = choices.Arguments({}, report.toStdString());
    readMost_ = static_cast<std::uint64_t>(QFileInfo(input_).size()) * (choices.DecidesRecords() ? 2 : 1);
    read_ = 0;
    cancel_flag_ = false;
    previewAgain_ = false;
    progress_->setValue(0);
    progress_->show();
    cancel_->setEnabled(true);
    save_->setEnabled(false);
    messages_->setPlainText("Het voorbeeld wordt gemaakt…");
    progressTimer_->start();
    worker_ = std::make_unique<std::thread>([this, arguments, report,
                                             overviewOf = needOverview_ ? choices.input : std::string()] {
        // A file newly opened is read once for its tags and individuals first.
        std::optional<Overview> overview;
        if (!overviewOf.empty()) {
            try {
                FileOverview read = ReadOverview(overviewOf);
                overview.emplace();
                overview->file = QString::fromStdString(overviewOf);
                overview->tags = std::move(read.tags);
                overview->gedcom = read.gedcom;
                // Made here: for a large file, hundreds of thousands of names.
                overview->people.reserve(static_cast<qsizetype>(read.people.size()));
                for (const FileOverview::Person& person : read.people) {
                    overview->people << QString::fromStdString(person.name + " — " + person.xref);
                }
            } catch (const std::exception&) {
                // The run that follows says what is wrong with the file.
            }
        }
        const RunOutcome outcome = RunCommand(arguments, read_, &cancel_flag_);
        // The report is read here too: a large file's has hundreds of thousands of rows.
        std::vector<ReportRow> rows;
        if (outcome.exitCode == kExitSuccess) {
            QFile file(report);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = file.readAll();
                rows = ReadReportRows(
                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            }
        }
        const QString totals = TotalsOf(rows);
        QMetaObject::invokeMethod(
            this,
            [this, outcome, report, rows = std::move(rows), totals,
             overview = std::move(overview)]() mutable {
                report_ = outcome.exitCode == kExitSuccess && QFileInfo::exists(report) ? report : QString();
                PreviewDone(outcome.exitCode, Messages(outcome.messages), std::move(rows), totals,
                            std::move(overview));
            },
            Qt::QueuedConnection);
    });
}

void ShareWindow::JoinWorker() {
    if (worker_) {
        worker_->join();
        worker_.reset();
    }
}

void ShareWindow::cancelRun() {
    cancel_flag_ = true;
}

void ShareWindow::PreviewDone(int exitCode, const QString& messages, std::vector<ReportRow> rows,
                              const QString& totals, std::optional<Overview> overview) {
    JoinWorker();
    // Another file opened meanwhile has an overview of its own still to come.
    if (overview && overview->file == input_) {
        ShowOverview(*overview);
    }
    progressTimer_->stop();
    progress_->hide();
    cancel_->setEnabled(false);
    // A file the preview could not read cannot be written either; a cancelled preview may still be.
    save_->setEnabled(exitCode == kExitSuccess || exitCode == kExitCancelled);
    if (previewAgain_) {
        StartPreview();
        return;
    }
    if (exitCode == kExitSuccess) {
        // Any text file is read as lines, but one that is no GEDCOM file is most likely the wrong file.
        messages_->setPlainText(gedcom_ ? messages
                                        : "Let op: dit lijkt geen GEDCOM-bestand; de eerste regel is niet "
                                          "\"0 HEAD\".\n" +
                                              messages);
    } else if (exitCode == kExitCancelled) {
        messages_->setPlainText("Het voorbeeld is geannuleerd.");
    } else {
        messages_->setPlainText("Geen voorbeeld: " + messages);
    }
    ShowRows(std::move(rows), totals);
    emit previewEnded();
}

void ShareWindow::ShowOverview(const Overview& overview) {
    needOverview_ = false;
    gedcom_ = overview.gedcom;
    {
        const QSignalBlocker quiet(tags_);
        tags_->clear();
        for (const FileOverview::Tag& tag : overview.tags) {
            auto* item = new QListWidgetItem(QString("%1   (%2 %3)")
                                                 .arg(QString::fromStdString(tag.tag))
                                                 .arg(tag.lines)
                                                 .arg(tag.lines == 1 ? "regel" : "regels"),
                                             tags_);
            item->setData(Qt::UserRole, QString::fromStdString(tag.tag));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    static_cast<QStringListModel*>(people_->model())->setStringList(overview.people);
}

const std::vector<ReportRow>& ShareWindow::PreviewRows() const {
    return model_->Rows();
}

void ShareWindow::ShowRows(std::vector<ReportRow> rows, const QString& totals) {
    model_->SetRows(std::move(rows), publicXrefs_);
    totals_->setText(totals);
    // Widths from the first rows: measuring every row of a large report would take seconds.
    table_->horizontalHeader()->setResizeContentsPrecision(200);
    table_->resizeColumnsToContents();
}

bool ShareWindow::SaveTo(const QString& path) {
    if (input_.isEmpty()) {
        return false;
    }
    if (SameFile(path, input_)) {
        Tell(this, QMessageBox::Critical,
             "Het bestand kan niet over zichzelf heen geschreven worden: " + QDir::toNativeSeparators(path) +
                 "\nKies een andere naam.");
        return false;
    }
    cancel_flag_ = true;
    previewAgain_ = false;
    JoinWorker();
    // The stopped preview's end, already on its way, arrives now and not in the middle of the writing.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    const ShareChoices choices = Choices();
    const QString report = FreshFile("rapport.csv");
    const std::vector<std::string> arguments = choices.Arguments(path.toStdString(), report.toStdString());
    // On a thread of its own, with its progress shown and "Annuleren" to stop it; the choices wait meanwhile.
    Busy(true, choices);
    std::atomic<bool> done{false};
    RunOutcome outcome;
    emit saveStarted();
    std::thread saving([&] {
        outcome = RunCommand(arguments, read_, &cancel_flag_);
        done = true;
    });
    while (!done) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    saving.join();
    Busy(false, choices);
    if (closeAfterSave_) {
        close();
        return false;
    }
    if (outcome.exitCode == kExitCancelled) {
        Tell(this, QMessageBox::Information,
             "Opslaan is geannuleerd: " + QDir::toNativeSeparators(path) + " is niet veranderd.");
        return false;
    }
    if (outcome.exitCode != kExitSuccess) {
        Tell(this, QMessageBox::Critical, "Opslaan is niet gelukt.\n\n" + Messages(outcome.messages));
        return false;
    }
    Tell(this, QMessageBox::Information,
         "Opgeslagen: " + QDir::toNativeSeparators(path) + "\n\n" + Messages(outcome.messages));
    if (choices.DecidesRecords() && QFileInfo::exists(report)) {
        const QFileInfo saved(path);
        const QString beside = saved.absoluteDir().filePath(saved.completeBaseName() + "-rapport.csv");
        if (QMessageBox::question(this, "Wiedhaak Delen",
                                  "Het rapport (wie weggaat en waarom) ook bewaren als CSV-bestand?") ==
            QMessageBox::Yes) {
            const QString target =
                QFileDialog::getSaveFileName(this, "Rapport opslaan", beside, "CSV-bestanden (*.csv)");
            if (!target.isEmpty()) {
                QFile::remove(target);
                if (!QFile::copy(report, target)) {
                    Tell(this, QMessageBox::Critical,
                         "Het rapport kon niet opgeslagen worden: " + QDir::toNativeSeparators(target));
                }
            }
        }
    }
    return true;
}

void ShareWindow::Busy(bool saving, const ShareChoices& choices) {
    saving_ = saving;
    splitter_->setEnabled(!saving);
    findChild<QPushButton*>("open")->setEnabled(!saving);
    command_->setEnabled(!saving);
    save_->setEnabled(!saving);
    cancel_->setEnabled(saving);
    setAcceptDrops(!saving);
    progress_->setValue(0);
    progress_->setVisible(saving);
    if (saving) {
        cancel_flag_ = false;
        closeAfterSave_ = false;
        read_ = 0;
        readMost_ = static_cast<std::uint64_t>(QFileInfo(input_).size()) * (choices.DecidesRecords() ? 2 : 1);
        progressTimer_->start();
    } else {
        progressTimer_->stop();
    }
}

void ShareWindow::ChooseOutput() {
    const QFileInfo in(input_);
    const QString suggested = in.absoluteDir().filePath(in.completeBaseName() + "-delen.ged");
    const QString path =
        QFileDialog::getSaveFileName(this, "Opslaan als", suggested, "GEDCOM-bestanden (*.ged *.GED)");
    if (!path.isEmpty()) {
        SaveTo(path);
    }
}

void ShareWindow::ShowCommand() {
    const QFileInfo in(input_);
    const std::string output = in.absoluteDir().filePath(in.completeBaseName() + "-delen.ged").toStdString();
    QMessageBox box(QMessageBox::NoIcon, "Als opdracht", "", QMessageBox::Ok, this);
    box.setText("Dezelfde keuzes als opdracht, voor een script:");
    box.setInformativeText(QString::fromStdString(CommandText(Choices().Arguments(output))));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

void ShareWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void ShareWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        OpenFile(urls.first().toLocalFile());
        event->acceptProposedAction();
    }
}

void ShareWindow::closeEvent(QCloseEvent* event) {
    if (saving_) {
        // The file being written is left as it was, and the window closes once the run has stopped.
        cancel_flag_ = true;
        closeAfterSave_ = true;
        event->ignore();
        return;
    }
    cancel_flag_ = true;
    previewAgain_ = false;
    JoinWorker();
    KeepSettings();
    QMainWindow::closeEvent(event);
}

}  // namespace wiedhaak
