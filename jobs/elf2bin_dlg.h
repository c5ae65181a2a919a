// The ELF2BIN job window (dialog 136): an ELF/AXF file into one BIN file per program header, or
// one merged image.
#pragma once

#include "elf_job_dlg.h"

class CElf2BinDlg : public CElfJobDlg {
public:
    CElf2BinDlg();
};
