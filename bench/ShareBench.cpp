// SPDX-License-Identifier: GPL-3.0-or-later
// Wiedhaak Delen's preview of a file, as a user waits for it: the seconds from opening the file to the full
// table (first, as bench/run.sh reads them), its rows, the longest the window went without answering
// meanwhile (a timer asks every 10 ms), and when the file's tags and people were shown, read after it.
//
//   share-bench INPUT
#include "ShareWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace wiedhaak;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: share-bench INPUT\n");
        return 2;
    }
    ShareWindow window;
    window.show();
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    QObject::connect(&window, &ShareWindow::previewEnded, [&] {
        const qint64 shown = clock.elapsed();
        // The table was filled on the window's own thread just now, since the last tick.
        longest = std::max(longest, shown - last);
        // The table drawn once with its rows, as a user first sees it.
        window.repaint();
        std::printf("%.2f s to the full preview (drawn %.2f s), %zu rows, window unanswered at most %lld ms",
                    static_cast<double>(shown) / 1000, static_cast<double>(clock.elapsed()) / 1000,
                    window.PreviewTable() ? window.PreviewTable()->Rows() : std::size_t{0},
                    static_cast<long long>(longest));
        std::fflush(stdout);
    });
    QObject::connect(&window, &ShareWindow::overviewShown, [&] {
        std::printf("; tags and people %.2f s\n", static_cast<double>(clock.elapsed()) / 1000);
        application.quit();
    });
    clock.start();
    ticks.start(10);
    window.OpenFile(QString::fromLocal8Bit(argv[1]));
    return application.exec();
}
