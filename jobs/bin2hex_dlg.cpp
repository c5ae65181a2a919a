/*
 * Binds the Bin2Hex conversion to its window and passes the base address on.
 */
#include "bin2hex_dlg.h"

#include "job_workers.h"
#include "resource.h"

namespace {

constexpr JobKind kBin2Hex =
    ConversionJobKind(Conversion::Bin2Hex, IDD_BIN2HEX, &g_bin2hexJob, Bin2HexThreadProc);

} // namespace

CBin2HexDlg::CBin2HexDlg() : CConversionDlg(kBin2Hex) {}

ResultCode CBin2HexDlg::PrepareJob() {
    // Must be set before the base call returns CONV_OK, as the worker starts then.
    State().baseAddress = m_baseAddress;
    return CConversionDlg::PrepareJob();
}
