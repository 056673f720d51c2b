// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace wiedhaak::test {

// Answers the modal windows a command opens, in order, each with the next handler given: a timer looks
// for a new modal window every few milliseconds while the command waits for it. Once a check in the test
// has failed, it closes every modal window instead.
class ModalAnswers : public QObject {
public:
    using Handler = std::function<void(QWidget*)>;

    explicit ModalAnswers(std::deque<Handler> handlers) : handlers_(std::move(handlers)) {
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start(5);
    }

    // True when every handler had its window.
    bool AllAnswered() const { return handlers_.empty(); }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        // A check that failed inside an answer returned from it and left its window open: the test waits in
        // that window. Closing every modal window from now on lets the test end at once, failed.
        if (modal && QTest::currentTestFailed()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
            return;
        }
        // A window whose answer is still at work is not answered again: a dialog that opened a question of
        // its own is the active modal window again when the question closes, until its answer returns, and
        // must not take the answer meant for the window after it.
        if (!modal || handlers_.empty() || std::find(busy_.begin(), busy_.end(), modal) != busy_.end()) {
            return;
        }
        Handler handler = std::move(handlers_.front());
        handlers_.pop_front();
        busy_.emplace_back(modal);
        // Answered from a timer of its own: an answer may open the next modal window and wait in it, and
        // this poll must go on meanwhile.
        QPointer<QWidget> target = modal;
        QTimer::singleShot(0, this, [this, handler, target] {
            if (target) {
                handler(target);
            }
            busy_.erase(std::remove(busy_.begin(), busy_.end(), target), busy_.end());
        });
    }

    std::deque<Handler> handlers_;
    std::vector<QPointer<QWidget>> busy_;  // windows whose answer has not returned yet
    QTimer timer_;
};

// A message box: records its text and icon, then presses its first button.
inline ModalAnswers::Handler AnswerMessage(QString* text, QMessageBox::Icon* icon = nullptr) {
    return [text, icon](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box) {
            return;
        }
        if (text) {
            *text = box->text();
        }
        if (icon) {
            *icon = box->icon();
        }
        box->buttons().first()->click();
    };
}

// A question: records its text and answers Yes.
inline ModalAnswers::Handler AnswerYes(QString* text = nullptr) {
    return [text](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->button(QMessageBox::Yes)) {
            return;
        }
        if (text) {
            *text = box->text();
        }
        box->button(QMessageBox::Yes)->click();
    };
}

// A file dialog: types the name into its name box and confirms, as a user does.
inline ModalAnswers::Handler ChooseFile(const QString& name) {
    return [name](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        auto* nameBox = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (nameBox) {
            nameBox->setText(name);
            static_cast<QDialog*>(dialog)->accept();
        }
    };
}

// Any dialog: cancels it.
inline ModalAnswers::Handler Cancel() {
    return [](QWidget* widget) {
        if (auto* dialog = qobject_cast<QDialog*>(widget)) {
            dialog->reject();
        }
    };
}

}  // namespace wiedhaak::test
