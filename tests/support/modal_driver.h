// Drives the modal windows that the code under test shows: the one driver of all the GUI suites.
//
// - RunModal(dialog, steps): runs a dialog modally and performs steps once its window is active;
//   the steps end it.
// - When / WhenModal / WhenActive: one action on the next window that matches, from inside
//   whatever modal loop runs (file dialogs, message boxes, the windows of the program).
// - Script: a sequence of steps, each waiting until its condition holds, then acting. A step can
//   answer a window that another window's set-up shows, and may itself open a modal window (the
//   next steps then run inside that window's loop).
// - Responder: answers whatever windows come, in the order they come, and records them.
//
// Every wait lasts until a deadline that only a hang reaches (waits.h).
//
//   modal::Script script;
//   script.WhenText("HEX2BIN", IDC_STOP, "Close", [&](CWnd* w) {
//       status = modal::Text(w, IDC_STATUS);
//       modal::Click(w, IDC_STOP);
//   });
//   EXPECT_EQ(script.Run([&] { return dlg.DoModal(); }), 0);
//   EXPECT_EQ(script.Shown(), std::vector<std::string>{"HEX2BIN"});
#pragma once

#include "dialog.h"
#include "waits.h"
#include "window_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace modal {

// The window object behind a widget of the platform, or nullptr.
inline CWnd* WindowOf(QWidget* widget) {
    platform::WindowHost* host = widget ? platform::WindowHost::Of(widget) : nullptr;
    return host ? CWnd::FromHandle(host->Handle()) : nullptr;
}

// The shown top-level window of the platform with this caption, or nullptr.
inline CWnd* FindShown(const std::string& caption) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle().toStdString() == caption) {
            if (CWnd* window = WindowOf(widget))
                return window;
        }
    }
    return nullptr;
}

// The caption of the active window, or "" when there is none.
inline std::string ActiveCaption() {
    QWidget* active = QApplication::activeWindow();
    return active ? active->windowTitle().toStdString() : std::string();
}

inline std::string Text(CWnd* window, int id) {
    CWnd* item = window->GetDlgItem(id);
    return item ? item->GetWindowText() : std::string("<no control>");
}

inline bool IsShown(CWnd* window, int id) {
    CWnd* item = window->GetDlgItem(id);
    return item && item->IsWindowVisible();
}

// The id of the window's focused control (its own, also while the window is not yet active), or 0.
inline int FocusId(CWnd* window) {
    CWnd* focus = WindowOf(window->Widget()->focusWidget());
    return focus ? focus->GetDlgCtrlID() : 0;
}

// A left click in the middle of the control, as the mouse gives it.
inline void Click(CWnd* window, int id) {
    CWnd* item = window->GetDlgItem(id);
    if (item == nullptr) {
        ADD_FAILURE() << "no control " << id << " to click";
        return;
    }
    QTest::mouseClick(item->Widget(), Qt::LeftButton);
}

// A key pressed and released in the window, on its focused control.
inline void PressKey(CWnd* window, Qt::Key key) {
    QWidget* top = window->Widget();
    QWidget* target = top->focusWidget() ? top->focusWidget() : top;
    QTest::keyClick(target, key);
}

// The widget of a control of the window.
inline QWidget* Control(CWnd& window, int id) {
    CWnd* item = window.GetDlgItem(id);
    return item ? item->Widget() : nullptr;
}

// The id of the application's focused control, or 0.
inline int FocusId() {
    CWnd* focus = CWnd::GetFocus();
    return focus ? focus->GetDlgCtrlID() : 0;
}

// Runs `act` once, on the first visible window that `find` returns, polling from whatever loop
// runs. The watch ends with `scope` (by default it lasts until it has acted).
inline void When(std::function<QWidget*()> find, std::function<void(QWidget*)> act,
                 QObject* scope = nullptr) {
    auto* timer = new QTimer(scope);
    QObject::connect(timer, &QTimer::timeout, [timer, find, act] {
        QWidget* widget = find();
        if (widget == nullptr || !widget->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(widget);
    });
    timer->start(10);
}

// Runs `act` on the next visible modal widget of type W, such as a file dialog or message box.
template <class W> void WhenModal(QObject* scope, std::function<void(W*)> act) {
    When([] { return qobject_cast<W*>(QApplication::activeModalWidget()); },
         [act](QWidget* widget) { act(static_cast<W*>(widget)); }, scope);
}

// Runs `act` once the active window is captioned `title`: a window of the platform, or, with
// messageBox set, a message box.
inline void WhenActive(const QString& title, std::function<void(QWidget*)> act,
                       bool messageBox = false) {
    When(
        [title, messageBox]() -> QWidget* {
            QWidget* active = QApplication::activeWindow();
            if (!active || active->windowTitle() != title ||
                (qobject_cast<QMessageBox*>(active) != nullptr) != messageBox)
                return nullptr;
            return active;
        },
        act);
}

// Runs the dialog modally and performs `steps` from its own loop once its window is active; the
// steps must end it. One still running long after the steps (a hang) fails the test and is ended
// with -999.
inline INT_PTR RunModal(CDialog& dialog, const std::function<void()>& steps) {
    QObject scope;
    QTimer::singleShot(0, &scope, [&dialog, &steps, &scope] {
        if (!dialog.Widget())
            return;
        if (!QTest::qWaitForWindowActive(dialog.Widget(), kHangMs))
            ADD_FAILURE() << "the dialog's window did not become active";
        steps();
        QTimer::singleShot(kHangMs, &scope, [&dialog] {
            ADD_FAILURE() << "the dialog did not end";
            dialog.EndDialog(-999);
        });
    });
    return dialog.DoModal();
}

// Answers the windows that come, in the order they come, while it lives: message boxes with the
// next of `answers` (OK when none is left), recording "box: <text>", and the windows given to
// On by their captions. An answer can hold the others back until its window's work is done
// (Until).
class Responder {
public:
    std::deque<QMessageBox::StandardButton> answers;
    std::vector<std::string> events;
    std::vector<QMessageBox::StandardButtons> boxButtons;
    std::vector<QString> boxCaptions;

    Responder() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(10);
    }
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    // Answers each window captioned `caption` with `act`, once.
    void On(const std::string& caption, std::function<void(QWidget*)> act) {
        handlers_[caption] = std::move(act);
    }
    // From an answer: answers nothing else until `done` holds, then runs `then`.
    void Until(std::function<bool()> done, std::function<void()> then) {
        done_ = std::move(done);
        then_ = std::move(then);
    }

private:
    void Tick() {
        if (done_) {
            if (!done_())
                return;
            auto then = std::move(then_);
            done_ = nullptr;
            then();
            return;
        }
        QWidget* active = QApplication::activeWindow();
        if (!active || !active->isVisible() || active->property("answered").toBool())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(active)) {
            active->setProperty("answered", true);
            events.push_back("box: " + box->text().toStdString());
            boxButtons.push_back(box->standardButtons());
            boxCaptions.push_back(box->windowTitle());
            QMessageBox::StandardButton answer = QMessageBox::Ok;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            if (QAbstractButton* button = box->button(answer))
                QTest::mouseClick(button, Qt::LeftButton);
            else
                box->reject();
            return;
        }
        const auto handler = handlers_.find(active->windowTitle().toStdString());
        if (handler == handlers_.end())
            return;
        active->setProperty("answered", true);
        handler->second(active);
    }

    QTimer timer_;
    std::map<std::string, std::function<void(QWidget*)>> handlers_;
    std::function<bool()> done_;
    std::function<void()> then_;
};

class Script {
public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;
    using WindowAction = std::function<void(CWnd*)>;

    // A step: waits until `ready` holds, then runs `act`.
    Script& Then(std::string name, Condition ready, Action act) {
        steps_.push_back({std::move(name), std::move(ready), std::move(act)});
        return *this;
    }
    // Waits until a window captioned `caption` is shown, then acts on it.
    Script& When(const std::string& caption, WindowAction act) {
        return Then(
            "window " + caption, [caption] { return FindShown(caption) != nullptr; },
            [caption, act] { act(FindShown(caption)); });
    }
    // Waits until control `id` of the window captioned `caption` reads `text`, then acts.
    Script& WhenText(const std::string& caption, int id, const std::string& text,
                     WindowAction act) {
        return Then(
            caption + " showing \"" + text + "\"",
            [caption, id, text] {
                CWnd* window = FindShown(caption);
                return window && Text(window, id) == text;
            },
            [caption, act] { act(FindShown(caption)); });
    }
    // Waits for `ms` milliseconds after the previous step ran: time for a wrong effect (a window
    // that closes, a text that changes) to show. Never a wait for something that must happen;
    // wait for that itself.
    Script& Pause(int ms) {
        return Then(
            "pause", [this, ms] { return sinceStep_.elapsed() >= ms; }, [] {});
    }

    // Runs `show`, which shows the windows modally, while the script plays, and returns its
    // result. A script that has not finished within the time limit fails the test and ends the
    // shown dialogs, so that `show` returns.
    template <class Show> auto Run(Show&& show, int limitMs = kHangMs) {
        Watcher watcher(this);
        qApp->installEventFilter(&watcher);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [this] { Step(); });
        poll.start(5);
        clock_.start();
        sinceStep_.start();
        limitMs_ = limitMs;
        auto result = show();
        poll.stop();
        qApp->removeEventFilter(&watcher);
        if (next_ < steps_.size() && !timedOut_)
            ADD_FAILURE() << "the step \"" << steps_[next_].name << "\" never ran";
        return result;
    }

    // The captions of the windows shown while the script ran, in the order they were shown.
    const std::vector<std::string>& Shown() const { return shown_; }
    bool Finished() const { return next_ == steps_.size(); }

private:
    struct Entry {
        std::string name;
        Condition ready;
        Action act;
    };

    class Watcher : public QObject {
    public:
        explicit Watcher(Script* script) : script_(script) {}
        bool eventFilter(QObject* object, QEvent* event) override {
            if (event->type() == QEvent::Show && object->isWidgetType() &&
                static_cast<QWidget*>(object)->isWindow()) {
                script_->shown_.push_back(
                    static_cast<QWidget*>(object)->windowTitle().toStdString());
                // Checked once the window's loop runs, not in the middle of showing it.
                QTimer::singleShot(0, this, [script = script_] { script->Step(); });
            }
            return false;
        }

    private:
        Script* script_;
    };

    // Re-entrant: an action that opens a modal window runs the following steps from its loop.
    void Step() {
        if (timedOut_)
            return;
        if (clock_.elapsed() > limitMs_) {
            timedOut_ = true;
            ADD_FAILURE() << "timed out waiting for the step \""
                          << (next_ < steps_.size() ? steps_[next_].name : "") << "\"";
            EndShownDialogs();
            return;
        }
        while (next_ < steps_.size() && steps_[next_].ready()) {
            const Entry& entry = steps_[next_++];
            sinceStep_.start();
            entry.act();
        }
    }

    static void EndShownDialogs() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog =
                    dynamic_cast<CDialog*>(widget->isVisible() ? WindowOf(widget) : nullptr))
                dialog->EndDialog(-1);
        }
    }

    std::vector<Entry> steps_;
    size_t next_ = 0;
    std::vector<std::string> shown_;
    QElapsedTimer clock_;
    QElapsedTimer sinceStep_;
    int limitMs_ = 0;
    bool timedOut_ = false;
};

} // namespace modal
