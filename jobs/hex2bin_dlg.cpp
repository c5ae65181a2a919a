#include "hex2bin_dlg.h"

#include "job_workers.h"
#include "resource.h"

namespace {

const JobKind kHex2Bin{
    .templateId = IDD_HEX2BIN,
    .state = &g_hex2binJob,
    .worker = Hex2BinThreadProc,
    .sourceMode = "r",
    .destMode = "wb",
    .successText = "Converted HEX to BIN successfully.",
};

} // namespace

CHex2BinDlg::CHex2BinDlg() : CConversionDlg(kHex2Bin) {}
