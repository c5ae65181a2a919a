/*
 * Binds the Elf2Hex conversion to its window, with all behaviour inherited from CElfJobDlg.
 */
#include "elf2hex_dlg.h"

#include "job_workers.h"
#include "resource.h"

namespace {

constexpr JobKind kElf2Hex =
    ConversionJobKind(Conversion::Elf2Hex, IDD_ELF2HEX, &g_elf2hexJob, Elf2HexThreadProc);

} // namespace

CElf2HexDlg::CElf2HexDlg() : CElfJobDlg(kElf2Hex) {}
