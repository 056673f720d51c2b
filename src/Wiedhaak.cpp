// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformLook.h"
#include "QtTexts.h"
#include "kwInfoTool.h"
#include "tHelp.h"
#include "tWiedhaak.h"
#include "uKeuze.h"

#include <QApplication>

using namespace wiedhaak;

int main(int argc, char* argv[]) {
    ChooseTextDrawing();
    QApplication application(argc, argv);
    QApplication::setApplicationName("Wiedhaak");
    // The program speaks Dutch, and so do Qt's own texts in its dialogs (buttons, file dialogs).
    InstallDutchQtTexts();

    // The main window first: it writes the identification record before any other window exists.
    QStringList arguments = QApplication::arguments().mid(1);
    TfrmWiedhaak mainWindow(arguments);
    frmWiedhaak = &mainWindow;
    TfrmKeuze choice(&mainWindow);
    frmKeuze = &choice;
    TfrmHelp help(&mainWindow);
    frmHelp = &help;
    TfrmkwInfoTool info(&mainWindow);
    frmkwInfoTool = &info;

    mainWindow.show();
    return application.exec();
}
