/*
 * Binds the Hex2Bin conversion to its window; CConversionDlg opens both files.
 */
#include "hex2bin_dlg.h"

#include "job_workers.h"
#include "resource.h"

namespace {

constexpr JobKind kHex2Bin =
    ConversionJobKind(Conversion::Hex2Bin, IDD_HEX2BIN, &g_hex2binJob, Hex2BinThreadProc);

} // namespace

CHex2BinDlg::CHex2BinDlg() : CConversionDlg(kHex2Bin) {}
