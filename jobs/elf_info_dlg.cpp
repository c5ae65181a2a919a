/*
 * Runs a job that only reads, then turns the segments in the shared job state into text for four
 * controls.
 */
#include "elf_info_dlg.h"

#include "conversions/info_lines.h"
#include "job_workers.h"
#include "resource.h"

namespace {

// CJobDlg keeps a reference to this, so it must outlive the window.
const JobKind kElfInfo{
    .templateId = IDD_ELFINFO,
    .state = &g_elfInfoJob,
    .worker = ElfInfoThreadProc,
    .sourceMode = "rb",
    .destMode = nullptr,
    .successText = nullptr,
};

constexpr int kSegmentLineIds[3] = {IDC_SEGMENT_LINE_1, IDC_SEGMENT_LINE_2, IDC_SEGMENT_LINE_3};

} // namespace

CElfInfoDlg::CElfInfoDlg() : CJobDlg(kElfInfo) {}

void CElfInfoDlg::DoDataExchange(CDataExchange* exchange) {
    CJobDlg::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_SEGMENT_NUMBER, m_segmentNumber);
    for (int i = 0; i < 3; ++i)
        DDX_Control(exchange, kSegmentLineIds[i], m_segmentLines[i]);
}

// Doesn't call the base version, which would show the kind's null success text.
void CElfInfoDlg::ShowSuccess() {
    const std::array<std::string, 4> lines = ElfInfoLines(State().segments);
    m_status.SetWindowText("Extracted information successfully!");
    m_segmentNumber.SetWindowText(lines[0]);
    for (int i = 0; i < 3; ++i)
        m_segmentLines[i].SetWindowText(lines[i + 1]);
}
