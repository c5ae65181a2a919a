// The program's own windows as the ui tests meet them, answered through the modal driver: the
// main window run as the application runs it, and the answers to what a request brings up.
#pragma once

#include "app.h"
#include "job_state.h"
#include "main_dlg.h"
#include "modal_driver.h"
#include "resource.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

// Runs the main window modally, as the application does, and performs steps once it is active;
// the steps end it.
inline INT_PTR RunMainWindow(CMainDlg& dlg, const std::function<void()>& steps) {
    CWinApp* app = AfxGetApp();
    app->m_pMainWnd = &dlg;
    modal::WhenActive("Morvane", [&steps](QWidget*) { steps(); });
    const INT_PTR result = dlg.DoModal();
    app->m_pMainWnd = nullptr;
    return result;
}

// Answers the modal windows a request brings up, in the order they come, and records them:
// message boxes ("box: <text>", answered with the next of `answers`, OK when none is left), the
// segment choice ("choice", answered Multiple) and job windows ("job: <caption>", closed with
// their Close button once their job has succeeded or stopped, recording "ended: <status line>"
// then; a failed job ends its window itself).
class RequestAnswers : public modal::Responder {
public:
    RequestAnswers() {
        On("ELF/AXF", [this](QWidget* window) {
            events.push_back("choice");
            modal::Click(modal::WindowOf(window), IDOK);
        });
        for (const auto& [caption, job] : kJobs)
            On(caption, [this, caption, job](QWidget* window) { Follow(caption, job, window); });
    }

private:
    void Follow(const std::string& caption, JobState* job, QWidget* window) {
        events.push_back("job: " + caption);
        QPointer<QWidget> shown(window);
        Until([shown, job] { return !shown || job->finished; },
              [this, shown, job] {
                  if (!shown || (job->result != CONV_OK && job->result != CONV_ERR_STOPPED))
                      return;
                  CWnd* w = modal::WindowOf(shown);
                  events.push_back("ended: " + modal::Text(w, IDC_STATUS));
                  modal::Click(w, IDC_STOP);
              });
    }

    inline static const std::map<std::string, JobState*> kJobs{
        {"HEX2BIN", &g_hex2binJob}, {"BIN2HEX", &g_bin2hexJob},    {"ELF2BIN", &g_elf2binJob},
        {"ELF2HEX", &g_elf2hexJob}, {"Swap Endiness", &g_swapJob}, {"HEXINFO", &g_hexInfoJob},
        {"ELFINFO", &g_elfInfoJob}};
};
