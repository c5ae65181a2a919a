/*
 * Runs a job that only reads, then swaps the status line for two value lines built from the totals
 * in the shared job state.
 */
#include "hex_info_dlg.h"

#include "conversions/info_lines.h"
#include "job_workers.h"
#include "resource.h"

namespace {

const JobKind kHexInfo{
    .templateId = IDD_HEXINFO,
    .state = &g_hexInfoJob,
    .worker = HexInfoThreadProc,
    .sourceMode = "r",
    .destMode = nullptr,
    .successText = nullptr,
};

} // namespace

CHexInfoDlg::CHexInfoDlg() : CJobDlg(kHexInfo) {}

void CHexInfoDlg::DoDataExchange(CDataExchange* exchange) {
    CJobDlg::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_TOTAL_LENGTH_LINE, m_totalLength);
    DDX_Control(exchange, IDC_BASE_ADDRESS_LINE, m_baseAddress);
}

// Runs before the worker starts; after a stop the lines stay hidden and the status line tells the
// outcome.
ResultCode CHexInfoDlg::PrepareJob() {
    m_baseAddress.ShowWindow(SW_HIDE);
    m_totalLength.ShowWindow(SW_HIDE);
    return CJobDlg::PrepareJob();
}

// The total length on the upper line, the base address on the lower one.
void CHexInfoDlg::ShowSuccess() {
    const JobState& job = State();
    // The order of the binding matters: HexInfoLines gives the length first, the base address
    // second.
    const auto [lengthLine, baseLine] = HexInfoLines(job.totalLength, job.baseAddress);
    m_baseAddress.SetWindowText(baseLine);
    m_baseAddress.ShowWindow(SW_SHOW);
    m_totalLength.SetWindowText(lengthLine);
    m_totalLength.ShowWindow(SW_SHOW);
    // Only success hides the status line, so a cancelled job can still use it.
    m_status.ShowWindow(SW_HIDE);
}
