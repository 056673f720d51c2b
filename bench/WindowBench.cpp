// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one removal through the real main window, offscreen, as a user would: the input file as the
// command-line argument, Save answered with the output name, Execute with the mode and text chosen in the
// choice dialog. Prints the seconds the Execute command took.
//
//   QT_QPA_PLATFORM=offscreen window-bench line|tree TEXT INPUT OUTPUT

#include "ModalAnswers.h"
#include "tWiedhaak.h"
#include "uKeuze.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <cstdio>
#include <cstring>

using namespace wiedhaak;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: window-bench line|tree TEXT INPUT OUTPUT\n");
        return 2;
    }
    const int mode = std::strcmp(argv[1], "tree") == 0 ? 1 : 0;
    const QString text = QString::fromLocal8Bit(argv[2]);
    TfrmWiedhaak window(QStringList{QString::fromLocal8Bit(argv[3])});
    frmWiedhaak = &window;
    TfrmKeuze choice(&window);
    frmKeuze = &choice;
    window.show();
    window.activateWindow();
    QApplication::processEvents();

    {
        test::ModalAnswers save({test::ChooseFile(QString::fromLocal8Bit(argv[4])), test::AnswerYes()});
        window.tbtnOpslaan->click();
    }
    test::ModalAnswers choose({[&](QWidget*) {
        choice.SetItemIndex(mode);
        choice.edtGeefTagMetTekstOp->setText(text);
        choice.bbtnUitvoeren->click();
    }});
    QElapsedTimer timer;
    timer.start();
    window.tbtnUitvoeren->click();
    std::printf("%.3f s  %s  %s  %s\n", timer.elapsed() / 1000.0, qPrintable(window.PanelText(0)),
                qPrintable(window.PanelText(1)), qPrintable(window.PanelText(2)));
    return window.tbtnUitvoeren->isEnabled() ? 1 : 0;
}
