// Drives the modal windows that the code under test shows, from a script of steps. Each step waits
// until its condition holds, then acts. The conditions are checked from inside whatever modal loop
// is running, every few milliseconds and as soon as a window is shown, so a step can answer a
// window that another window's set-up shows, and a step may itself open a modal window (the next
// steps then run inside that window's loop).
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
#include "window_host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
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
    template <class Show> auto Run(Show&& show, int limitMs = 60000) {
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
