// The pattern every job window follows: the set-up opens what the worker reads and starts it,
// timer 1 polls it every 100 ms, the completion step puts the outputs in place when the job has
// succeeded (and removes them otherwise), closes the streams and shows the outcome,
// and the Stop button requests a stop until the job has ended, then reads "Close" and closes the
// window. Success and a stop leave the window open; any other result ends it with that code.
#pragma once

#include "core/conversion_table.h"
#include "dialog.h"
#include "icon_button.h"
#include "job_state.h"
#include "static_ctrl.h"
#include "worker_thread.h"

#include <string>
#include <vector>

// What one kind of job window is made of.
struct JobKind {
    int templateId;
    JobState* state;
    AFX_THREADPROC worker;
    const char* sourceMode;  // the set-up opens the source with it
    const char* destMode;    // the destination's mode, or nullptr when the set-up opens none
    const char* successText; // the status line on success, or nullptr for a report
};

// The kind of a conversion's job window: its modes and success text are the conversion's row.
constexpr JobKind ConversionJobKind(Conversion conversion, int templateId, JobState* state,
                                    AFX_THREADPROC worker) {
    const ConversionRow& row = RowOf(conversion);
    return {templateId,
            state,
            worker,
            row.sourceMode,
            row.engineOpensFiles ? nullptr : row.destMode,
            row.successText};
}

class CJobDlg : public CDialog {
public:
    explicit CJobDlg(const JobKind& kind);
    ~CJobDlg() override;

    std::string m_sourcePath; // set by the caller before DoModal

    // The click of the Stop/Close button (1005).
    void OnStop();

    // Where and why the job failed, for the message shown below the result's text.
    const ResultDetail& Detail() const { return m_kind.state->detail; }

protected:
    JobState& State() const { return *m_kind.state; }
    const JobKind& Kind() const { return m_kind; }

    // Copies the caller's inputs into the state and opens what the worker reads; returns the code
    // that ends the window, or CONV_OK. This one opens the source.
    virtual ResultCode PrepareJob();
    // The outcome of a job that ended with CONV_OK; this one shows the kind's success text.
    virtual void ShowSuccess();
    // The Stop button's request; this one sets the stop flag the engines poll.
    virtual void RequestJobStop();
    // Closes the source the set-up opened and removes every output not put in place.
    void CloseFiles();

    void DoDataExchange(CDataExchange* exchange) override;
    bool OnInitDialog() override;
    // A job window ends only through its button.
    void OnOK() override {}
    void OnCancel() override {}
    void OnTimer(UINT_PTR id) override;
    bool OnClick(int id) override;

    CStatic m_status;
    CIconButton m_stop;
    std::vector<std::string> m_written; // the files a successful job put in place, in order

private:
    void Complete();

    const JobKind& m_kind;
};
