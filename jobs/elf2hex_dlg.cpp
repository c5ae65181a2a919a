#include "elf2hex_dlg.h"

#include "job_workers.h"
#include "resource.h"

namespace {

const JobKind kElf2Hex{
    .templateId = IDD_ELF2HEX,
    .state = &g_elf2hexJob,
    .worker = Elf2HexThreadProc,
    .sourceMode = "rb",
    .destMode = nullptr,
    .successText = "Converted ELF/AXF to HEX successfully.",
};

} // namespace

CElf2HexDlg::CElf2HexDlg() : CElfJobDlg(kElf2Hex) {}
