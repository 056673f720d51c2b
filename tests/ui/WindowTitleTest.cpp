// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtEnvironment.h"
#include "StoreSandbox.h"
#include "kwInfoTool.h"
#include "tHelp.h"
#include "tWiedhaak.h"
#include "uKeuze.h"

#include <QFileDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace wiedhaak;

// The captions as the window system has them (the X property a window manager draws in the title bar),
// not only as Qt was given them: Qt adds the application's display name on some platforms.
class WindowTitleTest : public QObject {
    Q_OBJECT

    // The window's _NET_WM_NAME as read back from the X server by xprop.
    static QString TitleOnTheServer(QWidget* window) {
        QProcess xprop;
        xprop.start("xprop", {"-id", QString::number(window->winId()), "_NET_WM_NAME"});
        if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0) {
            return "xprop failed: " + QString::fromUtf8(xprop.readAllStandardError());
        }
        const QString answer = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
        const auto match = QRegularExpression(R"re(^_NET_WM_NAME\(UTF8_STRING\) = "(.*)"$)re").match(answer);
        return match.hasMatch() ? match.captured(1) : "unexpected answer: " + answer;
    }

private slots:
    void initTestCase() {
        test::WriteEnvironmentThroughQt();
        if (QGuiApplication::platformName() != "xcb") {
            QSKIP("needs an X server (xcb platform)");
        }
    }

    void everyWindowHasItsOwnCaptionAndNoMore() {
        test::StoreSandbox store;
        TfrmWiedhaak main;
        TfrmKeuze keuze(&main);
        TfrmHelp help(&main);
        TfrmkwInfoTool info(&main);
        const QList<QPair<QWidget*, QString>> windows = {
            {&main, "Wiedhaak"},
            {&keuze, "Keuze"},
            {&help, "Help"},
            {&info, "Informatie"},
            {main.odlgWiedhaak, "Openen GedCom bestand"},
            {main.sdlgWiedhaak, "Opslaan GedCom bestand"},
        };
        for (const auto& [window, caption] : windows) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QTRY_COMPARE(TitleOnTheServer(window), caption);
            window->hide();
        }
    }
};

QTEST_MAIN(WindowTitleTest)
#include "WindowTitleTest.moc"
