/*
 * Runs the byte swap through the common conversion window, with its own flag cleared at set-up and
 * raised on Stop.
 */
#include "swap_dlg.h"

#include "job_workers.h"
#include "resource.h"

namespace {

constexpr JobKind kSwap = ConversionJobKind(Conversion::Swap, IDD_SWAP, &g_swapJob, SwapThreadProc);

} // namespace

CSwapDlg::CSwapDlg() : CConversionDlg(kSwap) {}

ResultCode CSwapDlg::PrepareJob() {
    g_swapStopRequested = false;
    return CConversionDlg::PrepareJob();
}

void CSwapDlg::RequestJobStop() {
    g_swapStopRequested = true;
}
