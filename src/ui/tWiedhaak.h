// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class QAction;
class QFileDialog;
class QMenu;
class QFrame;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace wiedhaak {

class LineReader;
class LineWriter;
struct RunCounters;

// The main window: Open, Save, Execute and Exit on its tool bar, the two file names, and the status bar
// that reports a run (lines read, elapsed time, lines written).
class TfrmWiedhaak : public QWidget {
    Q_OBJECT

public:
    // Creates the window and writes the identification record (FormCreate). arguments are the program's
    // command-line arguments after its name; the first is taken as the input file at first activation.
    explicit TfrmWiedhaak(QStringList arguments = {}, QWidget* parent = nullptr);
    ~TfrmWiedhaak() override;

    void FormCreate();
    void FormActivate();
    void tbtnOpenenClick();
    void tbtnOpslaanClick();
    void tbtnUitvoerenClick();
    void tbtnAfsluitenClick();
    void pmnuWiedhaakHelpClick();
    void pmnuWiedhaakEmailClick();
    void pmnuWiedhaakHomepageClick();
    void pmnuWiedhaakInfoClick();

    // Puts the three status panels to their idle texts.
    void ResetStatusBar();
    // The text of status panel 0 (lines read), 1 (elapsed time) or 2 (lines written).
    QString PanelText(int panel) const;

    QFileDialog* odlgWiedhaak = nullptr;
    QMenu* pmnuWiedhaak = nullptr;
    QAction* pmnuWiedhaakHelp = nullptr;
    QAction* pmnuWiedhaakLijn01 = nullptr;
    QAction* pmnuWiedhaakEmail = nullptr;
    QAction* pmnuWiedhaakHomepage = nullptr;
    QAction* pmnuWiedhaakLijn02 = nullptr;
    QAction* pmnuWiedhaakInfo = nullptr;
    QFileDialog* sdlgWiedhaak = nullptr;
    QFrame* pnlKnoppenBalk = nullptr;
    QToolBar* tbarWiedhaak = nullptr;
    QWidget* tbtnSep01 = nullptr;
    QToolButton* tbtnOpenen = nullptr;
    QWidget* tbtnSep02 = nullptr;
    QToolButton* tbtnOpslaan = nullptr;
    QWidget* tbtnSep03 = nullptr;
    QToolButton* tbtnUitvoeren = nullptr;
    QWidget* tbtnSep04 = nullptr;
    QToolButton* tbtnAfsluiten = nullptr;
    QFrame* pnlWiedhaak = nullptr;
    QLabel* lblBestandOpenen = nullptr;
    QLineEdit* edtBestandOpenen = nullptr;
    QLabel* lblBestandOpslaan = nullptr;
    QLineEdit* edtBestandOpslaan = nullptr;
    QFrame* pnlStatusBalk = nullptr;
    QStatusBar* sbarWiedhaak = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class PanelUpdater;

    void ActivateOnce();
    void createToolBar();
    void createFilePanel();
    void createStatusBar();
    void createFileDialogs();
    void createShortcutMenu();

    // Binds the input file to the name and opens it for reading, as the Open command does.
    void OpenInput(const QString& name);
    // Binds the output file to the name and creates or empties it for writing.
    void CreateOutput(const QString& name);
    template <typename File, typename Open>
    void Bind(std::unique_ptr<File>& file, const QString& name, Open open);
    void ShowCounts(const RunCounters& shown);
    void SetPanel(int panel, const QString& text);

    QStringList arguments_;
    QLabel* panels_[3] = {};
    bool activated_ = false;
    bool shownBefore_ = false;
};

// The main window, created first at start.
extern TfrmWiedhaak* frmWiedhaak;
// The start-up verdict: false when the identification record holds wrong data that could not be put right.
extern bool StartOk;
// The input and output files: bound to the names last chosen, open unless opening failed or a run closed
// them. Empty until a name is chosen.
extern std::unique_ptr<LineReader> InvoerBestand;
extern std::unique_ptr<LineWriter> UitvoerBestand;
// The link addresses, read from the identification record at first activation.
extern QString EmailAdres;
extern QString HomepageAdres;

}  // namespace wiedhaak
