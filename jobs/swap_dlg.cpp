#include "swap_dlg.h"

#include "job_workers.h"
#include "resource.h"

namespace {

const JobKind kSwap{
    .templateId = IDD_SWAP,
    .state = &g_swapJob,
    .worker = SwapThreadProc,
    .sourceMode = "rb",
    .destMode = "wb",
    .successText = "Swapped endiness successfully.",
};

} // namespace

CSwapDlg::CSwapDlg() : CConversionDlg(kSwap) {}

ResultCode CSwapDlg::PrepareJob() {
    g_swapStopRequested = false;
    return CConversionDlg::PrepareJob();
}

void CSwapDlg::RequestJobStop() {
    g_swapStopRequested = true;
}
