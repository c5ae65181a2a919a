// Answers the modal windows a request brings up, in the order they come, and records them:
// message boxes ("box: <text>", answered with the next scripted button, OK when none is left),
// the segment choice ("choice", answered Multiple or All In One) and job windows ("job: <caption>",
// closed with their Close button once their job has succeeded or stopped, recording
// "ended: <status line>" then; a failed job ends its window itself).
#pragma once

#include "job_state.h"
#include "resource.h"
#include "wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <map>
#include <string>
#include <vector>

class ModalScript {
public:
    std::deque<QMessageBox::StandardButton> answers; // for the boxes, in order
    std::deque<int> choices;                         // IDOK Multiple, IDCANCEL All In One
    std::vector<std::string> events;
    std::vector<QMessageBox::StandardButtons> boxButtons;
    std::vector<QString> boxCaptions;

    ModalScript() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(10);
    }

private:
    static std::string TextOf(QWidget* window, int id) {
        CWnd* wnd = CWnd::FromHandle(reinterpret_cast<HWND>(window));
        CWnd* item = wnd ? wnd->GetDlgItem(id) : nullptr;
        return item ? item->GetWindowText() : std::string();
    }
    static void Click(QWidget* window, int id) {
        CWnd* item = CWnd::FromHandle(reinterpret_cast<HWND>(window))->GetDlgItem(id);
        QTest::mouseClick(item->Widget(), Qt::LeftButton);
    }

    void Tick() {
        if (job_) {
            if (!jobState_->finished)
                return;
            // A failed job ends its window itself; success and a stop wait for Close.
            if (jobState_->result == CONV_OK || jobState_->result == CONV_ERR_STOPPED) {
                events.push_back("ended: " + TextOf(job_, IDC_STATUS));
                Click(job_, IDC_STOP);
            }
            job_ = nullptr;
            return;
        }
        QWidget* active = QApplication::activeWindow();
        if (!active || !active->isVisible() || active->property("scripted").toBool())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(active)) {
            active->setProperty("scripted", true);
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
        const std::string caption = active->windowTitle().toStdString();
        if (caption == "ELF/AXF") {
            active->setProperty("scripted", true);
            events.push_back("choice");
            const int choice = choices.empty() ? IDOK : choices.front();
            if (!choices.empty())
                choices.pop_front();
            Click(active, choice);
            return;
        }
        const auto kind = kJobs.find(caption);
        if (kind == kJobs.end())
            return;
        active->setProperty("scripted", true);
        events.push_back("job: " + caption);
        job_ = active;
        jobState_ = kind->second;
    }

    inline static const std::map<std::string, JobState*> kJobs{
        {"HEX2BIN", &g_hex2binJob}, {"BIN2HEX", &g_bin2hexJob},    {"ELF2BIN", &g_elf2binJob},
        {"ELF2HEX", &g_elf2hexJob}, {"Swap Endiness", &g_swapJob}, {"HEXINFO", &g_hexInfoJob},
        {"ELFINFO", &g_elfInfoJob}};

    QTimer timer_;
    QPointer<QWidget> job_;
    JobState* jobState_ = nullptr;
};
