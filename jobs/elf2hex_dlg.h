// The ELF2HEX job window (dialog 137): an ELF/AXF file into one Intel HEX file per program
// header, or one file for all.
#pragma once

#include "elf_job_dlg.h"

class CElf2HexDlg : public CElfJobDlg {
public:
    CElf2HexDlg();
};
