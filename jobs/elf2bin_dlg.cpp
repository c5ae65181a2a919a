/*
 * Binds the Elf2Bin conversion to its window; CElfJobDlg supplies the set-up and success text.
 */
#include "elf2bin_dlg.h"

#include "job_workers.h"
#include "resource.h"

namespace {

constexpr JobKind kElf2Bin =
    ConversionJobKind(Conversion::Elf2Bin, IDD_ELF2BIN, &g_elf2binJob, Elf2BinThreadProc);

} // namespace

CElf2BinDlg::CElf2BinDlg() : CElfJobDlg(kElf2Bin) {}
