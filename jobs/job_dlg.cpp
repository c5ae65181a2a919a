#include "job_dlg.h"

#include "resource.h"

#include <cstdio>

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollPeriodMs = 100;

const ClickHandler<CJobDlg> kClicks[] = {{IDC_STOP, &CJobDlg::OnStop}};

} // namespace

CJobDlg::CJobDlg(const JobKind& kind) : CDialog(kind.templateId), m_kind(kind) {}

// Only a window ended from outside while its worker runs gets here with a thread: stop and wait
// for the worker, so that the next job of the kind never shares the state with it. The kinds'
// own stop requests are gone by now, so both flags are raised.
CJobDlg::~CJobDlg() {
    JobState& job = State();
    if (job.thread == nullptr)
        return;
    RequestStop();
    g_swapStopRequested = true;
    delete job.thread;
    job.thread = nullptr;
    CloseFiles();
}

void CJobDlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_STATUS, m_status);
    DDX_Control(exchange, IDC_STOP, m_stop);
}

bool CJobDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    JobState& job = State();
    job.result = CONV_OK;
    job.detail = {};
    job.finished = false;
    m_stop.EnableWindow(false);
    m_stop.EnableRaisedBorder(true);

    if (const ResultCode code = PrepareJob(); code != CONV_OK) {
        EndDialog(code);
        return true;
    }
    job.thread = AfxBeginThread(m_kind.worker, nullptr);
    if (job.thread == nullptr) {
        CloseFiles();
        EndDialog(CONV_ERR_INTERNAL);
        return true;
    }
    SetTimer(kPollTimer, kPollPeriodMs);
    m_stop.EnableWindow(true);
    return true;
}

// The request has refused folders, FIFOs and sockets by kind: what is opened here can't block.
ResultCode CJobDlg::PrepareJob() {
    JobState& job = State();
    job.source = std::fopen(m_sourcePath.c_str(), m_kind.sourceMode);
    return job.source ? CONV_OK : CONV_ERR_OPEN_SOURCE;
}

void CJobDlg::CloseFiles() {
    JobState& job = State();
    if (job.source != nullptr) {
        std::fclose(job.source);
        job.source = nullptr;
    }
    job.dest = nullptr; // held by the outputs
    job.outputs.AbandonAll();
}

// The user-interface thread never waits for the worker: it looks at it once per tick.
void CJobDlg::OnTimer(UINT_PTR id) {
    JobState& job = State();
    if (id != kPollTimer)
        return;
    unsigned exitCode = STILL_ACTIVE;
    if (!GetExitCodeThread(job.thread, &exitCode) || exitCode == STILL_ACTIVE)
        return;
    Complete();
}

void CJobDlg::Complete() {
    JobState& job = State();
    job.finished = true;
    // Only a job that has succeeded puts its outputs in place; a close that fails is data that
    // never reached the file.
    if (job.result == CONV_OK) {
        m_written = job.outputs.names();
        if (!job.outputs.CommitAll())
            job.result = CONV_ERR_WRITE_DEST;
    }
    CloseFiles();
    KillTimer(kPollTimer);
    m_stop.SetWindowText("Close");
    switch (job.result) {
    case CONV_OK:
        ShowSuccess();
        break;
    case CONV_ERR_STOPPED:
        m_status.SetWindowText("Operation has beeb canceled.");
        break;
    default:
        EndDialog(job.result);
        break;
    }
    delete job.thread;
    job.thread = nullptr;
}

void CJobDlg::ShowSuccess() {
    m_status.SetWindowText(m_kind.successText);
}

void CJobDlg::RequestJobStop() {
    RequestStop();
}

bool CJobDlg::OnClick(int id) {
    return RouteClick(this, kClicks, id);
}

// Before the job has ended the button only requests a stop; the window stays open until the
// completion step has run.
void CJobDlg::OnStop() {
    RequestJobStop();
    if (State().finished)
        EndDialog(0);
}
