// SPDX-License-Identifier: GPL-3.0-or-later
// Wiedhaak Delen's window: its parts, its choices and what it keeps between starts. Its runs are in
// ShareWindowRuns.cpp.
#include "ShareWindow.h"

#include "RegistryStore.h"
#include "ShareRowsModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
#include <utility>

namespace wiedhaak {

namespace {

// Where the window keeps its size and last folder, beside the programs' other settings.
constexpr const char* kSettingsKey = "Software\\Varnolt\\Wiedhaak Delen";

// A new widget with the name tests and style sheets know it by.
template <typename Widget, typename... Arguments>
Widget* Named(const char* name, Arguments&&... arguments) {
    auto* widget = new Widget(std::forward<Arguments>(arguments)...);
    widget->setObjectName(name);
    return widget;
}

}  // namespace

ShareWindow::ShareWindow(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Wiedhaak Delen");
    setAcceptDrops(true);
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    // The file and the choices above, the preview below, and the user may give either more room.
    splitter_ = Named<QSplitter>("split", Qt::Vertical, central);
    splitter_->setChildrenCollapsible(false);
    auto* top = new QWidget(splitter_);
    auto* above = new QVBoxLayout(top);
    above->setContentsMargins(0, 0, 0, 0);
    above->addLayout(CreateFileRow());
    above->addWidget(CreateChoices());
    splitter_->addWidget(CreatePreview());
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    outer->addWidget(splitter_, 1);
    outer->addLayout(CreateButtons());
    setCentralWidget(central);
    ConnectChoices();
    FitOnScreen();
    if (!arguments.isEmpty()) {
        OpenFile(arguments.first());
    }
}

ShareWindow::~ShareWindow() {
    cancel_flag_ = true;
    JoinWorker();
    JoinOverview();
}

QHBoxLayout* ShareWindow::CreateFileRow() {
    auto* row = new QHBoxLayout;
    open_ = Named<QPushButton>("open", "Openen…");
    fileLabel_ = Named<QLabel>("file", "Open een GEDCOM-bestand, of sleep het hierheen.");
    row->addWidget(open_);
    row->addWidget(fileLabel_, 1);
    connect(open_, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, "Openen", folder_last_, "GEDCOM-bestanden (*.ged *.GED);;Alle bestanden (*)");
        if (!path.isEmpty()) {
            OpenFile(path);
        }
    });
    return row;
}

// The choices in two columns, so that the preview keeps its room also on a small screen at 150 %: the
// rules on the left, the file's tags beside them, as high as the rules are.
QWidget* ShareWindow::CreateChoices() {
    auto* choices = new QGroupBox("Wat eruit gaat");
    auto* grid = new QGridLayout(choices);
    living_ = Named<QCheckBox>("living", "Mogelijk levenden:", choices);
    living_->setChecked(true);
    // In the order of LivingForm.
    livingAs_ = Named<QComboBox>("livingAs", choices);
    livingAs_->addItems(
        {"weglaten", "als lege plaatshouder", "als 'Levend'", "alleen de achternaam", "alleen de naam"});
    wholeTree_ = Named<QCheckBox>("wholeTree", "Wie geen datum heeft: schatten uit de hele familie", choices);
    wholeTree_->setToolTip(
        "Wie zelf geen datum heeft, blijft staan als broers en zussen, ouders of verdere familie met een "
        "datum laten zien dat die al lang overleden is");
    wholeTree_->setChecked(true);
    diedWithin_ = Named<QCheckBox>("diedWithin", "Ook wie minder dan", choices);
    diedYears_ = Named<QSpinBox>("diedYears", choices);
    diedYears_->setRange(1, 200);
    diedYears_->setValue(25);
    diedYears_->setSuffix(" jaar geleden overleed");
    private_ = Named<QCheckBox>("private", "Als privé gemarkeerde gegevens weglaten", choices);
    private_->setChecked(true);
    ownDetails_ = Named<QCheckBox>("ownDetails", "Mijn eigen adres en mappen weglaten", choices);
    ownDetails_->setChecked(true);
    keepLinks_ = Named<QCheckBox>("keepLinks", "Plaatshouders houden (de boom houdt zijn vorm)", choices);
    grid->addWidget(living_, 0, 0);
    grid->addWidget(livingAs_, 0, 1, 1, 2);
    grid->addWidget(wholeTree_, 1, 0, 1, 3);
    grid->addWidget(diedWithin_, 2, 0);
    grid->addWidget(diedYears_, 2, 1, 1, 2);
    grid->addWidget(private_, 3, 0, 1, 3);
    grid->addWidget(ownDetails_, 4, 0, 1, 3);
    grid->addWidget(keepLinks_, 5, 0, 1, 3);
    branch_ = Named<QComboBox>("branch", choices);
    branch_->addItems({"de hele boom", "voorouders van", "nakomelingen van"});
    branchXref_ = Named<QLineEdit>("branchXref", choices);
    branchXref_->setPlaceholderText("een naam of een verwijzing (@I1@)");
    // The people whose name holds what is typed, the first few of a large file's, found on every key.
    peopleShown_ = new QStringListModel(this);
    people_ = new QCompleter(peopleShown_, this);
    people_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    people_->setMaxVisibleItems(12);
    branchXref_->setCompleter(people_);
    generations_ = Named<QSpinBox>("generations", choices);
    generations_->setRange(0, 9999);
    generations_->setSpecialValueText("alle generaties");
    generations_->setSuffix(" generaties");
    grid->addWidget(new QLabel("Alleen een tak delen:", choices), 6, 0);
    grid->addWidget(branch_, 6, 1);
    grid->addWidget(generations_, 6, 2);
    grid->addWidget(branchXref_, 7, 0, 1, 3);
    auto* tagsLabel = new QLabel("Tags met alles eronder weglaten:", choices);
    tags_ = Named<QListWidget>("tags", choices);
    tags_->setMinimumHeight(tags_->fontMetrics().height() * 3);
    grid->addWidget(tagsLabel, 0, 3);
    grid->addWidget(tags_, 1, 3, 7, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    grid->setHorizontalSpacing(grid->horizontalSpacing() + tagsLabel->fontMetrics().averageCharWidth());
    return choices;
}

QWidget* ShareWindow::CreatePreview() {
    auto* preview = new QWidget;
    auto* layout = new QVBoxLayout(preview);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel("Voorbeeld", preview);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // The heading, the totals and the search on one row, so that the table keeps the room.
    auto* totalsRow = new QHBoxLayout;
    totalsRow->setSpacing(totalsRow->spacing() + 2 * heading->fontMetrics().averageCharWidth());
    totalsRow->addWidget(heading);
    totals_ = Named<QWidget>("totals", preview);
    auto* totals = new QHBoxLayout(totals_);
    totals->setContentsMargins(0, 0, 0, 0);
    // A button per outcome, "weg: 12": pressed, the table shows only those rows.
    for (const OutcomeRow& row : kOutcomeRows) {
        auto* button = new QPushButton(totals_);
        button->setObjectName(QString("total-%1").arg(static_cast<int>(row.value)));
        button->setCheckable(true);
        button->setToolTip("Alleen deze rijen tonen; nog eens klikken toont ze weer alle");
        button->hide();
        totals->addWidget(button);
        totalButtons_.push_back(button);
        connect(button, &QPushButton::toggled, this, [this, button, outcome = row.value](bool down) {
            if (down) {
                for (QPushButton* other : totalButtons_) {
                    if (other != button) {
                        const QSignalBlocker quiet(other);
                        other->setChecked(false);
                    }
                }
                model_->SetOutcome(outcome);
            } else if (model_->OutcomeShown() == outcome) {
                model_->SetOutcome(std::nullopt);
            }
        });
    }
    totals->addStretch();
    // As high with its buttons hidden as shown, so that the table does not move when they come and go.
    totals_->setMinimumHeight(totalButtons_.front()->sizeHint().height());
    search_ = Named<QLineEdit>("search", preview);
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
        StartPreview();
    };
    table_ = Named<QTableView>("preview", preview);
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

    // What the preview found, in sentences: six lines high, the most it usually says, so that the table
    // keeps the room.
    messages_ = Named<QPlainTextEdit>("messages", preview);
    messages_->setReadOnly(true);
    messages_->setFrameShape(QFrame::NoFrame);
    messages_->setMaximumHeight(messages_->fontMetrics().lineSpacing() * 6 +
                                2 * static_cast<int>(messages_->document()->documentMargin()));
    QPalette quiet = messages_->palette();
    quiet.setColor(QPalette::Base, quiet.color(QPalette::Window));
    messages_->setPalette(quiet);
    layout->addWidget(messages_);
    return preview;
}

QHBoxLayout* ShareWindow::CreateButtons() {
    auto* bottom = new QHBoxLayout;
    progress_ = Named<QProgressBar>("progress");
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    // Shown only while a run goes on (an empty bar reads as a field to fill in), its room kept meanwhile.
    QSizePolicy keepRoom = progress_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keepRoom);
    progress_->hide();
    cancel_ = Named<QPushButton>("cancel", "Annuleren");
    // Always there, so that nothing moves when a preview starts; "Annuleren" only while one is made.
    cancel_->setEnabled(false);
    command_ = Named<QPushButton>("command", "Als opdracht tonen");
    save_ = Named<QPushButton>("save", "Opslaan als…");
    save_->setEnabled(false);
    bottom->addWidget(progress_, 1);
    bottom->addWidget(cancel_);
    bottom->addStretch();
    bottom->addWidget(command_);
    bottom->addWidget(save_);
    connect(cancel_, &QPushButton::clicked, this, &ShareWindow::cancelRun);
    connect(save_, &QPushButton::clicked, this, [this] { ChooseOutput(); });
    connect(command_, &QPushButton::clicked, this, [this] { ShowCommand(); });
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, [this] {
        if (const std::uint64_t all = readAll_.load(); all > 0) {
            progress_->setValue(static_cast<int>(std::min<std::uint64_t>(read_.load() * 1000 / all, 1000)));
        }
    });
    return bottom;
}

void ShareWindow::ConnectChoices() {
    for (QCheckBox* box : {living_, wholeTree_, diedWithin_, private_, ownDetails_, keepLinks_}) {
        connect(box, &QCheckBox::toggled, this, [this] { StartPreview(); });
    }
    // What stays of the living and the recently dead asks for the living rule.
    const auto enableLiving = [this] {
        livingAs_->setEnabled(living_->isChecked());
        wholeTree_->setEnabled(living_->isChecked());
        diedWithin_->setEnabled(living_->isChecked());
        diedYears_->setEnabled(living_->isChecked() && diedWithin_->isChecked());
    };
    connect(living_, &QCheckBox::toggled, this, enableLiving);
    connect(diedWithin_, &QCheckBox::toggled, this, enableLiving);
    enableLiving();
    connect(livingAs_, &QComboBox::currentIndexChanged, this, [this] { StartPreview(); });
    connect(diedYears_, &QSpinBox::valueChanged, this, [this] {
        if (diedWithin_->isChecked()) {
            StartPreview();
        }
    });
    connect(branch_, &QComboBox::currentIndexChanged, this, [this] { StartPreview(); });
    connect(branchXref_, &QLineEdit::editingFinished, this, [this] { StartPreview(); });
    connect(branchXref_, &QLineEdit::textEdited, this, [this](const QString& typed) { OfferPeople(typed); });
    connect(generations_, &QSpinBox::valueChanged, this, [this] { StartPreview(); });
    connect(tags_, &QListWidget::itemChanged, this, [this] { StartPreview(); });
    connect(people_, qOverload<const QString&>(&QCompleter::activated), this, [this] { StartPreview(); });
}

void ShareWindow::FitOnScreen() {
    resize(960, 680);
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

ShareChoices ShareWindow::Choices() const {
    ShareChoices choices;
    choices.input = input_.toStdString();
    choices.living = living_->isChecked();
    choices.livingAs = static_cast<LivingForm>(livingAs_->currentIndex());
    choices.wholeTree = wholeTree_->isChecked();
    if (diedWithin_->isChecked()) {
        choices.diedWithin = diedYears_->value();
    }
    choices.privateMarks = private_->isChecked();
    choices.keepLinks = keepLinks_->isChecked();
    choices.ownDetails = ownDetails_->isChecked();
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
    peopleList_.reset();
    peopleShown_->setStringList({});
    fileLabel_->setText(QDir::toNativeSeparators(path));
    StartPreview();
}

void ShareWindow::OfferPeople(const QString& typed) {
    QStringList shown;
    if (peopleList_ && !typed.trimmed().isEmpty()) {
        for (const std::size_t person : peopleList_->Matching(typed.toStdString(), 50)) {
            const std::string_view text = peopleList_->At(person);
            shown << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        }
    }
    peopleShown_->setStringList(shown);
    if (!shown.isEmpty()) {
        people_->complete();
    }
}

void ShareWindow::ShowOverview(const Overview& overview) {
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
    peopleList_ = overview.people;
}

void ShareWindow::ChooseOutput() {
    const QFileInfo in(input_);
    const QString suggested = in.absoluteDir().filePath(in.completeBaseName() + "-delen.ged");
    const QString path =
        QFileDialog::getSaveFileName(this, "Opslaan als", suggested, "GEDCOM-bestanden (*.ged *.GED)");
    if (!path.isEmpty()) {
        StartSave(path);
    }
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
