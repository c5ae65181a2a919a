#include "elf2bin_dlg.h"

#include "job_workers.h"
#include "resource.h"

namespace {

const JobKind kElf2Bin{
    .templateId = IDD_ELF2BIN,
    .state = &g_elf2binJob,
    .worker = Elf2BinThreadProc,
    .sourceMode = "rb",
    .destMode = nullptr,
    .successText = "Converted ELF/AXF to BIN successfully.",
};

} // namespace

CElf2BinDlg::CElf2BinDlg() : CElfJobDlg(kElf2Bin) {}
