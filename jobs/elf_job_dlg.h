// The ELF/AXF conversions' window: the set-up reads the segment table to turn a bad file away
// before any window shows and to ask Multiple or All In One when the file has two or more program
// headers; the engine then opens the files again on the worker thread. A Multiple job's success
// names the first and last file it wrote below the success text.
#pragma once

#include "conversion_dlg.h"

class CElfJobDlg : public CConversionDlg {
public:
    using CConversionDlg::CConversionDlg;

protected:
    ResultCode PrepareJob() override;
    void ShowSuccess() override;
};
