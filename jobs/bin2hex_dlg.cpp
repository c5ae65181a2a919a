#include "bin2hex_dlg.h"

#include "job_workers.h"
#include "resource.h"

namespace {

const JobKind kBin2Hex{
    .templateId = IDD_BIN2HEX,
    .state = &g_bin2hexJob,
    .worker = Bin2HexThreadProc,
    .sourceMode = "rb",
    .destMode = "w",
    .successText = "Converted BIN to HEX successfully.",
};

} // namespace

CBin2HexDlg::CBin2HexDlg() : CConversionDlg(kBin2Hex) {}

ResultCode CBin2HexDlg::PrepareJob() {
    State().baseAddress = m_baseAddress;
    return CConversionDlg::PrepareJob();
}
